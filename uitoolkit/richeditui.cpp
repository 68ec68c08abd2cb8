#include "uitoolkit/richeditui.h"

#include <windowsx.h>

#include "uiext/uiparse.h"
#include "uitoolkit/renderengine.h"
#include "uitoolkit/resourcemanager.h"
#include "uitoolkit/textalpha.h"
#include "uitoolkit/uimanager.h"

namespace {

// The control's own timer; the text services' timers keep their ids.
const UINT kCaretBlinkTimer = 0x7FFF0001u;

COLORREF ToColorRef(DWORD argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

RECT Deflate(RECT rc, const RECT& by) {
  rc.left += by.left;
  rc.top += by.top;
  rc.right -= by.right;
  rc.bottom -= by.bottom;
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

bool IsMouseButtonDown(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
         msg == WM_MBUTTONDOWN;
}

}  // namespace

CRichEditUI::CRichEditUI() : CStateImages(this) {
  // A classic rich edit until the skin says otherwise.
  m_options.multiLine = true;
  m_options.richText = true;
  m_options.autoHScroll = false;
  m_options.transparent = false;
}

CRichEditUI::~CRichEditUI() {
  if (m_pManager) {
    m_pManager->RemoveMessageFilter(this);
    m_pManager->KillTimer(this);
  }
  if (m_pHost) m_pHost->Destroy();
}

const wchar_t* CRichEditUI::GetClass() const { return L"RichEditUI"; }

LPVOID CRichEditUI::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, L"RichEdit") == 0) return this;
  return CContainerUI::GetInterface(name);
}

UINT CRichEditUI::GetControlFlags() const {
  UINT flags = UIFLAG_SETCURSOR;
  if (IsEnabled()) flags |= UIFLAG_TABSTOP;
  if (m_bWantReturn) flags |= UIFLAG_WANTRETURN;
  return flags;
}

void CRichEditUI::DoInit() {
  if (m_pHost || !m_pManager || !m_pManager->GetPaintWindow()) return;
  m_hHostFont = m_pManager->GetFont(m_iFont);
  m_iHostFontScale = m_pManager->GetDPIScale();
  m_pHost = CTextHost::Create(m_pManager->GetPaintWindow(), this, m_options, GetTextArea(), m_hHostFont,
                              ToColorRef(m_dwTextColor));
  if (!m_pHost) return;
  if (!m_sText.empty()) {
    CControlWatch self(this);
    m_pHost->SetText(m_sText);
    if (!self.Alive()) return;  // a "textchanged" handler took the field away
    m_sText = m_pHost->GetText();
  }
  m_pManager->AddMessageFilter(this);
}

// ---- properties ------------------------------------------------------------

void CRichEditUI::SetReadOnly(bool on) {
  m_options.readOnly = on;
  if (m_pHost) m_pHost->SetReadOnly(on);
}

void CRichEditUI::SetLimitText(long chars) {
  m_options.maxLength = chars;
  if (m_pHost) m_pHost->SetMaxLength(chars);
}

void CRichEditUI::SetTextAlign(WORD alignment) {
  m_options.alignment = alignment;
  if (m_pHost) m_pHost->SetAlignment(alignment);
}

void CRichEditUI::SetFont(int id) {
  m_iFont = id;
  ApplyHostFont();
  Invalidate();
}

void CRichEditUI::ApplyHostFont() {
  if (!m_pHost || !m_pManager) return;
  // The window's fonts are made again when its scale changes.
  HFONT font = m_pManager->GetFont(m_iFont);
  int scale = m_pManager->GetDPIScale();
  if (font == m_hHostFont && scale == m_iHostFontScale && m_iFont == m_iHostFontId) return;
  m_hHostFont = font;
  m_iHostFontScale = scale;
  m_iHostFontId = m_iFont;
  m_pHost->SetFont(font);
}

void CRichEditUI::SetTextColor(DWORD color) {
  m_dwTextColor = color;
  ApplyHostTextColor();
  Invalidate();
}

void CRichEditUI::ApplyHostTextColor() {
  if (!m_pHost) return;
  DWORD color = IsFocused() && m_dwFocusedTextColor != 0 ? m_dwFocusedTextColor : m_dwTextColor;
  m_pHost->SetTextColor(ToColorRef(color));
}

void CRichEditUI::SetText(const std::wstring& text) {
  m_sText = text;
  if (m_pHost) {
    CControlWatch self(this);
    m_pHost->SetText(text);
    if (!self.Alive()) return;  // a "textchanged" handler took the field away
    m_sText = m_pHost->GetText();  // one line keeps what comes before a line end
  }
  Invalidate();
}

void CRichEditUI::SetSel(long start, long end) {
  if (m_pHost) m_pHost->SetSel(start, end);
}

void CRichEditUI::GetSel(long* start, long* end) const {
  if (m_pHost) {
    m_pHost->GetSel(start, end);
    return;
  }
  if (start) *start = 0;
  if (end) *end = 0;
}

RECT CRichEditUI::GetTextPadding() const {
  if (m_pManager && m_bRichEditDpiTextPadding && m_bDPITextPadding)
    return m_pManager->ScaleRect(m_rcTextPadding);
  return m_rcTextPadding;
}

void CRichEditUI::SetTextPadding(RECT padding) {
  m_rcTextPadding = m_pManager ? m_pManager->ScaleRect(padding) : padding;
  if (m_pHost) m_pHost->SetClientRect(GetTextArea());
  Invalidate();
}

void CRichEditUI::SetRichEditDpiTextPadding(bool on) {
  if (m_bRichEditDpiTextPadding == on) return;
  m_bRichEditDpiTextPadding = on;
  NeedParentUpdate();
}

RECT CRichEditUI::GetTextArea() const { return Deflate(m_rcItem, GetTextPadding()); }

void CRichEditUI::SetTipValue(const std::wstring& text) {
  m_sTipValue = text;
  Invalidate();
}

void CRichEditUI::SetTipValueColor(DWORD color) {
  m_dwTipValueColor = color;
  Invalidate();
}

void CRichEditUI::SetTipValueAlign(UINT align) {
  m_uTipValueAlign = align & (DT_LEFT | DT_CENTER | DT_RIGHT);
  Invalidate();
}

void CRichEditUI::SetTipValuePadding(RECT padding) {
  m_rcTipValuePadding = padding;
  Invalidate();
}

void CRichEditUI::SetFocusShowTipValue(bool on) {
  m_bFocusShowTipValue = on;
  Invalidate();
}

RECT CRichEditUI::GetTipValueRect() const { return Deflate(GetTextArea(), m_rcTipValuePadding); }

bool CRichEditUI::IsTipValueShown() const {
  return !m_sTipValue.empty() && m_sText.empty() && (!IsFocused() || m_bFocusShowTipValue);
}

void CRichEditUI::SetEnabledAlpha(bool on) {
  m_bEnabledAlpha = on;
  Invalidate();
}

void CRichEditUI::SetCaretFollowTextColor(bool on) {
  m_bCaretFollowTextColor = on;
  Invalidate();
}

bool CRichEditUI::IsCaretPainted() const {
  if (!m_pHost || !IsFocused() || !m_bCaretBlinkOn) return false;
  TextCaret caret = m_pHost->GetCaret();
  POINT at = {caret.rect.left, caret.rect.top};
  return caret.shown && ::PtInRect(&m_rcItem, at);
}

RECT CRichEditUI::GetCaretRect() const {
  return m_pHost ? m_pHost->GetCaret().rect : RECT{0, 0, 0, 0};
}

DWORD CRichEditUI::GetCaretColor() const {
  return m_bCaretFollowTextColor ? m_dwTextColor : 0xFF000000u;
}

// ---- placement, events, painting ------------------------------------------

void CRichEditUI::SetPos(RECT rc, bool invalidate) {
  CContainerUI::SetPos(rc, invalidate);
  if (!m_pHost) return;
  ApplyHostFont();
  m_pHost->SetClientRect(GetTextArea());
}

void CRichEditUI::SetEnabled(bool enabled) {
  CContainerUI::SetEnabled(enabled);
  if (!enabled && IsFocused() && m_pManager) m_pManager->SetFocus(nullptr);
}

void CRichEditUI::RestartCaretBlink() {
  if (!m_pManager) return;
  m_pManager->KillTimer(this, kCaretBlinkTimer);
  m_bCaretBlinkOn = true;
  UINT blink = ::GetCaretBlinkTime();
  if (IsFocused() && blink != 0 && blink != INFINITE) m_pManager->SetTimer(this, kCaretBlinkTimer, blink);
  if (m_pHost) m_pManager->Invalidate(GetCaretRect());
}

void CRichEditUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_SETCURSOR: {
      RECT area = GetTextArea();
      if (m_pHost && IsEnabled() && ::PtInRect(&area, event.ptMouse)) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
        return;
      }
      break;
    }
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      if (m_pHost) m_pHost->SetFocused(true);
      ApplyHostTextColor();
      if (m_bAutoSelAll) SetSelAll();
      RestartCaretBlink();
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      if (m_pHost) m_pHost->SetFocused(false);
      ApplyHostTextColor();
      if (m_pManager) m_pManager->KillTimer(this, kCaretBlinkTimer);
      Invalidate();
      return;
    case UIEVENT_TIMER:
      if (event.wParam == kCaretBlinkTimer) {
        m_bCaretBlinkOn = !m_bCaretBlinkOn;
        if (m_pManager && m_pHost) m_pManager->Invalidate(GetCaretRect());
      } else if (m_pHost) {
        m_pHost->OnTimer(UINT(event.wParam));
      }
      return;
    default:
      TrackHot(event);
      break;
  }
  CContainerUI::DoEvent(event);
}

void CRichEditUI::PaintBkColor(const CPaintSurface& surface) {
  if (IsFocused() && m_dwFocusedBkColor != 0) {
    PaintColor(surface, m_dwFocusedBkColor);
    return;
  }
  CContainerUI::PaintBkColor(surface);
}

void CRichEditUI::PaintStatusImage(const CPaintSurface& surface) {
  const std::wstring* image = &m_sNormalImage;
  if (!IsEnabled()) {
    if (!m_sDisabledImage.empty()) image = &m_sDisabledImage;
  } else if (IsFocused()) {
    if (!m_sFocusedImage.empty()) image = &m_sFocusedImage;
  } else if (m_bHot) {
    if (!m_sHotImage.empty()) image = &m_sHotImage;
  }
  if (!image->empty()) DrawImage(surface, *image);
}

void CRichEditUI::PaintText(const CPaintSurface& surface) {
  if (IsTipValueShown()) {
    RECT rc = GetTipValueRect();
    UINT style = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | m_uTipValueAlign;
    if (m_bTipValueEndEllipsis) style |= DT_END_ELLIPSIS;
    CRenderEngine::DrawText(surface, m_pManager, rc, m_sTipValue, m_dwTipValueColor, m_iFont, style);
  }
  if (m_pHost) {
    if (m_bEnabledAlpha) {
      m_pHost->Draw(surface.dc, m_rcPaint);
      RestoreTextAlpha(surface.dc, GetTextArea());
    } else {
      RECT area;
      if (::IntersectRect(&area, &m_pHost->GetClientRect(), &m_rcPaint)) {
        DrawKeepingTextAlpha(surface.dc, area, m_pHost->GetTextColor(),
                             [&] { m_pHost->Draw(surface.dc, area); });
      }
    }
  }
  if (IsCaretPainted()) CRenderEngine::DrawColor(surface, GetCaretRect(), GetCaretColor());
}

// ---- window messages -------------------------------------------------------

LRESULT CRichEditUI::MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
  if (!m_pHost || !m_pManager || !IsVisible() || !IsEnabled()) return 0;
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL && msg != WM_MOUSEHWHEEL) {
    // The toolkit still routes the mouse (hover, focus, click notifications).
    HandleMouse(msg, wParam, lParam);
    return 0;
  }
  if (msg == WM_CONTEXTMENU) {
    POINT screen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    POINT client = screen;
    if (lParam == -1) {  // from the keyboard: at the caret of the focused field
      if (!IsFocused()) return 0;
      RECT caret = GetCaretRect();
      client = {caret.left, caret.bottom};
      screen = client;
      ::ClientToScreen(m_pManager->GetPaintWindow(), &screen);
    } else {
      ::ScreenToClient(m_pManager->GetPaintWindow(), &client);
      if (!::PtInRect(&m_rcItem, client) || m_pManager->FindControl(client) != this) return 0;
    }
    if (!m_bWantMenu) return 0;  // left to the window
    handled = true;
    ShowEditMenu(screen);
    return 0;
  }
  if (!IsFocused()) return 0;
  if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR) return HandleKey(msg, wParam, lParam, handled);
  if ((msg >= WM_IME_STARTCOMPOSITION && msg <= WM_IME_KEYLAST) || msg == WM_IME_CHAR ||
      msg == WM_IME_REQUEST || msg == WM_IME_NOTIFY || msg == WM_IME_SETCONTEXT) {
    bool taken = false;
    LRESULT result = m_pHost->ForwardMessage(msg, wParam, lParam, &taken);
    handled = taken;
    return result;
  }
  return 0;
}

bool CRichEditUI::HandleMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (IsMouseButtonDown(msg)) {
    if (!::PtInRect(&m_rcItem, pt) || m_pManager->FindControl(pt) != this) return false;
    // A press that gives an autoselall field the focus selects the whole text;
    // that click is kept from the text services, which would place the caret.
    if (m_bAutoSelAll && !IsFocused() && (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN))
      m_bSelAllClick = true;
    if (m_bSelAllClick) return true;
    // Handlers of the focus and text notifications may take the field away.
    CControlWatch self(this);
    if (!IsFocused()) SetFocus();
    if (!self.Alive()) return true;
    m_pHost->ForwardMessage(msg, wParam, lParam);
    if (!self.Alive()) return true;
    m_bMouseTracking = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK;
    RestartCaretBlink();
    return true;
  }
  if (msg == WM_LBUTTONUP && m_bSelAllClick) {
    m_bSelAllClick = false;
    return true;
  }
  if (m_bSelAllClick) return true;
  if (msg == WM_LBUTTONUP) {
    if (!m_bMouseTracking) return false;
    m_bMouseTracking = false;
    m_pHost->ForwardMessage(msg, wParam, lParam);
    return true;
  }
  if (msg == WM_MOUSEMOVE && m_bMouseTracking) {  // drag selection
    m_pHost->ForwardMessage(msg, wParam, lParam);
    return true;
  }
  if (msg == WM_RBUTTONUP && ::PtInRect(&m_rcItem, pt) && m_pManager->FindControl(pt) == this) {
    m_pHost->ForwardMessage(msg, wParam, lParam);
    return true;
  }
  return false;
}

LRESULT CRichEditUI::HandleKey(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
  if (msg != WM_CHAR) {
    if (wParam == VK_PACKET) return 0;  // its character follows as WM_CHAR
    bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    if (wParam == VK_TAB && !m_bWantTab) return 0;  // the window's Tab
    if (wParam == VK_RETURN && !(ctrl ? m_bWantCtrlReturn : m_bWantReturn)) return 0;
    if (wParam == VK_ESCAPE) return 0;
  } else {
    if (wParam == L'\t' && !m_bWantTab) return 0;
    if (wParam == L'\r' && !m_bWantReturn) return 0;
    if (wParam == L'\n' && !m_bWantCtrlReturn) return 0;  // Ctrl+Return
    if (wParam == 27) return 0;
  }
  CControlWatch self(this);
  LRESULT result = m_pHost->ForwardMessage(msg, wParam, lParam);
  handled = true;
  if (self.Alive() && msg != WM_KEYUP) RestartCaretBlink();  // unless "textchanged" took it away
  return result;
}

// ---- edit menu -------------------------------------------------------------

bool CRichEditUI::ShowEditMenu(POINT screen) {
  enum { kUndo = 1, kRedo, kCut, kCopy, kPaste, kClear, kSelectAll };
  long start = 0, end = 0;
  GetSel(&start, &end);
  bool selection = end > start, writable = !m_options.readOnly, secret = m_options.password;
  bool canUndo = m_pHost->ForwardMessage(EM_CANUNDO, 0, 0) != 0;
  bool canRedo = m_pHost->ForwardMessage(EM_CANREDO, 0, 0) != 0;
  bool canPaste = m_pHost->ForwardMessage(EM_CANPASTE, 0, 0) != 0;
  auto state = [](bool on) { return UINT(MF_STRING | (on ? MF_ENABLED : MF_GRAYED)); };
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return false;
  const EditMenuTexts& texts = m_pManager->GetEditMenuTexts();
  ::AppendMenuW(menu, state(canUndo && writable), kUndo, texts.undo.c_str());
  ::AppendMenuW(menu, state(canRedo && writable), kRedo, texts.redo.c_str());
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(menu, state(selection && writable && !secret), kCut, texts.cut.c_str());
  ::AppendMenuW(menu, state(selection && !secret), kCopy, texts.copy.c_str());
  ::AppendMenuW(menu, state(canPaste && writable), kPaste, texts.paste.c_str());
  ::AppendMenuW(menu, state(selection && writable), kClear, texts.clear.c_str());
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(menu, state(!m_sText.empty()), kSelectAll, texts.selectAll.c_str());
  HWND window = m_pManager->GetPaintWindow();
  CControlWatch self(this);  // the menu's loop runs the window's handlers
  UINT command = UINT(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON,
                                       screen.x, screen.y, 0, window, nullptr));
  ::DestroyMenu(menu);
  if (!self.Alive()) return false;
  switch (command) {
    case kUndo: m_pHost->ForwardMessage(EM_UNDO, 0, 0); break;
    case kRedo: m_pHost->ForwardMessage(EM_REDO, 0, 0); break;
    case kCut: m_pHost->ForwardMessage(WM_CUT, 0, 0); break;
    case kCopy: m_pHost->ForwardMessage(WM_COPY, 0, 0); break;
    case kPaste: m_pHost->ForwardMessage(WM_PASTE, 0, 0); break;
    case kClear: m_pHost->ForwardMessage(WM_CLEAR, 0, 0); break;
    case kSelectAll: SetSelAll(); break;
    default: return false;
  }
  return true;
}

// ---- text services ---------------------------------------------------------

void CRichEditUI::OnTextInvalidate(const RECT& rect) {
  if (m_pManager) m_pManager->Invalidate(rect);
}

bool CRichEditUI::OnTextSetTimer(UINT id, UINT elapse) {
  return m_pManager && m_pManager->SetTimer(this, id, elapse);
}

void CRichEditUI::OnTextKillTimer(UINT id) {
  if (m_pManager) m_pManager->KillTimer(this, id);
}

void CRichEditUI::OnTextChange() {
  if (!m_pHost) return;
  m_sText = m_pHost->GetText();
  Invalidate();  // the tip value comes and goes with the text
  if (m_pManager) m_pManager->SendNotify(this, L"textchanged");
}

void CRichEditUI::OnTextSetFocus() {
  if (!IsFocused()) SetFocus();
}
