#include "uitoolkit/buttonui.h"

#include "uiext/uiparse.h"
#include "uitoolkit/uimanager.h"

CButtonUI::CButtonUI() : CStateImages(this) { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

const wchar_t* CButtonUI::GetClass() const { return L"ButtonUI"; }

LPVOID CButtonUI::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, L"Button") == 0) return this;
  return CLabelUI::GetInterface(name);
}

UINT CButtonUI::GetControlFlags() const {
  return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0);
}

bool CButtonUI::Activate() {
  if (!CLabelUI::Activate()) return false;
  if (m_pManager) m_pManager->SendNotify(this, L"click");
  return true;
}

void CButtonUI::SetPushedImage(const std::wstring& image) { m_sPushedImage = image; Invalidate(); }

void CButtonUI::SetEnabled(bool enabled) {
  CLabelUI::SetEnabled(enabled);
  if (!enabled) m_uButtonState &= ~(UISTATE_HOT | UISTATE_PUSHED | UISTATE_CAPTURED);
}

void CButtonUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      m_uButtonState |= UISTATE_FOCUSED;
      break;
    case UIEVENT_KILLFOCUS:
      m_uButtonState &= ~UISTATE_FOCUSED;
      break;
    case UIEVENT_KEYDOWN:
      if (IsKeyboardEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
        Activate();
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        if (::PtInRect(&m_rcItem, event.ptMouse)) {
          m_uButtonState |= UISTATE_PUSHED;
        } else {
          m_uButtonState &= ~UISTATE_PUSHED;
        }
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        if (::PtInRect(&m_rcItem, event.ptMouse)) Activate();
      }
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
        // Its handler may take the button away.
        if (!SendNotify(L"mouseenter", event.wParam, event.lParam)) return;
      }
      break;
    case UIEVENT_MOUSELEAVE:
      if (IsEnabled()) {
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
        if (!SendNotify(L"mouseleave")) return;
      }
      break;
    case UIEVENT_SETCURSOR:
      ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
      return;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

void CButtonUI::PaintBkColor(const CPaintSurface& surface) {
  DWORD color = 0;
  if (!IsEnabled()) {
    color = m_dwDisabledBkColor;
  } else if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    color = m_dwPushedBkColor;
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    color = m_dwHotBkColor;
  }
  if (color != 0) {
    PaintColor(surface, color);
  } else {
    CLabelUI::PaintBkColor(surface);
  }
}

void CButtonUI::PaintStatusImage(const CPaintSurface& surface) {
  const std::wstring* image = nullptr;
  if (!IsEnabled()) {
    image = &m_sDisabledImage;
  } else if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    image = m_sPushedImage.empty() ? &m_sHotImage : &m_sPushedImage;
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    image = &m_sHotImage;
  } else if ((m_uButtonState & UISTATE_FOCUSED) != 0) {
    image = &m_sFocusedImage;
  }
  if (image && !image->empty() && DrawImage(surface, *image)) return;
  if (!m_sNormalImage.empty()) DrawImage(surface, m_sNormalImage);
}

void CButtonUI::PaintText(const CPaintSurface& surface) {
  DWORD color = m_dwTextColor;
  int font = m_iFont;
  if (!IsEnabled()) {
    if (m_dwDisabledTextColor != 0) color = m_dwDisabledTextColor;
  } else if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    if (m_dwPushedTextColor != 0) color = m_dwPushedTextColor;
    if (m_iPushedFont >= 0) font = m_iPushedFont;
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    if (m_dwHotTextColor != 0) color = m_dwHotTextColor;
    if (m_iHotFont >= 0) font = m_iHotFont;
  } else if ((m_uButtonState & UISTATE_FOCUSED) != 0) {
    if (m_dwFocusedTextColor != 0) color = m_dwFocusedTextColor;
  }
  PaintTextWith(surface, color, font);
}

void CButtonUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (SetStateImageAttribute(name, value)) return;
  if (name == L"pushedimage") {
    SetPushedImage(value);
  } else if (name == L"hottextcolor") {
    SetHotTextColor(ParseColor(value));
  } else if (name == L"pushedtextcolor") {
    SetPushedTextColor(ParseColor(value));
  } else if (name == L"focusedtextcolor") {
    SetFocusedTextColor(ParseColor(value));
  } else if (name == L"hotbkcolor") {
    SetHotBkColor(ParseColor(value));
  } else if (name == L"pushedbkcolor") {
    SetPushedBkColor(ParseColor(value));
  } else if (name == L"disabledbkcolor") {
    SetDisabledBkColor(ParseColor(value));
  } else if (name == L"hotfont") {
    SetHotFont(ParseInt(value));
  } else if (name == L"pushedfont") {
    SetPushedFont(ParseInt(value));
  } else {
    CLabelUI::SetAttribute(name, value);
  }
}
