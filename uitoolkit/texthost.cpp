#include "uitoolkit/texthost.h"

#include <algorithm>

#include "utility/base/systemlibrary.h"

namespace {

// The interface ids as the system's text services know them; the library's own
// exported copies are preferred where it has them.
const IID kTextServicesId = {0x8d33f740, 0xcf58, 0x11ce, {0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};
const IID kTextHostId = {0xc5bdd8d0, 0xd26e, 0x11ce, {0xa8, 0x9e, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};

IID LibraryIid(HMODULE library, const char* name, const IID& fallback) {
  auto exported = reinterpret_cast<const IID*>(GetProcAddress(library, name));
  return exported ? *exported : fallback;
}

// The input-method context of the window, through imm32 loaded at run time.
struct ImmFunctions {
  HIMC(WINAPI* get)(HWND) = nullptr;
  BOOL(WINAPI* release)(HWND, HIMC) = nullptr;
};

const ImmFunctions& Imm() {
  static const ImmFunctions functions = [] {
    ImmFunctions f;
    if (HMODULE imm = LoadSystemLibrary(L"imm32.dll")) {
      f.get = reinterpret_cast<decltype(f.get)>(GetProcAddress(imm, "ImmGetContext"));
      f.release = reinterpret_cast<decltype(f.release)>(GetProcAddress(imm, "ImmReleaseContext"));
    }
    return f;
  }();
  return functions;
}

}  // namespace

void CharFormatFromFont(HFONT font, COLORREF color, CHARFORMAT2W* format) {
  *format = CHARFORMAT2W{};
  format->cbSize = sizeof(*format);
  format->dwMask = CFM_SIZE | CFM_OFFSET | CFM_FACE | CFM_CHARSET | CFM_COLOR | CFM_BOLD |
                   CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
  format->crTextColor = color;
  LOGFONTW lf{};
  if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  GetObjectW(font, sizeof(lf), &lf);
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Twips from the font's pixel height at the screen's resolution, which is the
  // resolution the text services turn them back into pixels with.
  format->yHeight = MulDiv(std::abs(lf.lfHeight), 1440, dpi > 0 ? dpi : 96);
  if (lf.lfWeight >= FW_BOLD) format->dwEffects |= CFE_BOLD;
  if (lf.lfItalic) format->dwEffects |= CFE_ITALIC;
  if (lf.lfUnderline) format->dwEffects |= CFE_UNDERLINE;
  if (lf.lfStrikeOut) format->dwEffects |= CFE_STRIKEOUT;
  format->bCharSet = lf.lfCharSet;
  format->bPitchAndFamily = lf.lfPitchAndFamily;
  lstrcpynW(format->szFaceName, lf.lfFaceName, LF_FACESIZE);
}

CTextHost* CTextHost::Create(HWND window, ITextHostEvents* events, const TextHostOptions& options,
                             const RECT& client, HFONT font, COLORREF textColor) {
  auto* host = new CTextHost(window, events, options);
  if (!host->Init(client, font, textColor)) {
    host->Destroy();
    return nullptr;
  }
  return host;
}

CTextHost::CTextHost(HWND window, ITextHostEvents* events, const TextHostOptions& options)
    : window_(window), events_(events), options_(options) {}

CTextHost::~CTextHost() {
  if (library_) FreeLibrary(library_);
}

bool CTextHost::Init(const RECT& client, HFONT font, COLORREF textColor) {
  client_ = client;
  CharFormatFromFont(font, textColor, &charFormat_);
  paraFormat_.cbSize = sizeof(paraFormat_);
  paraFormat_.dwMask = PFM_ALL;
  paraFormat_.wAlignment = options_.alignment;
  paraFormat_.cTabCount = 1;
  paraFormat_.rgxTabs[0] = 720;

  library_ = LoadSystemLibrary(L"msftedit.dll");
  if (!library_) return false;
  auto create = reinterpret_cast<PCreateTextServices>(GetProcAddress(library_, "CreateTextServices"));
  if (!create) return false;
  hostIid_ = LibraryIid(library_, "IID_ITextHost", kTextHostId);
  IID servicesId = LibraryIid(library_, "IID_ITextServices", kTextServicesId);
  ServicesCall call(this);
  // The services ask this host for its property bits and formats during the call.
  if (FAILED(create(nullptr, this, &inner_)) || !inner_) return false;
  if (FAILED(inner_->QueryInterface(servicesId, reinterpret_cast<void**>(&services_))) || !services_)
    return false;
  services_->OnTxInPlaceActivate(&client_);
  ForwardMessage(EM_SETEVENTMASK, 0, ENM_CHANGE);
  ForwardMessage(EM_EXLIMITTEXT, 0, options_.maxLength);
  return true;
}

void CTextHost::Destroy() {
  if (calls_ > 0) {  // the text services are on the stack: finish once they return
    events_ = nullptr;
    destroyPending_ = true;
    return;
  }
  Shutdown();
}

void CTextHost::LeaveServices() {
  if (--calls_ > 0) return;
  if (destroyPending_) {
    destroyPending_ = false;
    Shutdown();
    return;
  }
  if (changed_) {
    changed_ = false;
    if (events_) events_->OnTextChange();  // last: the owner may destroy this host
  }
}

void CTextHost::Shutdown() {
  events_ = nullptr;  // the owner is going away
  if (services_) {
    services_->OnTxInPlaceDeactivate();
    services_->Release();
    services_ = nullptr;
  }
  if (inner_) {
    inner_->Release();
    inner_ = nullptr;
  }
  Release();
}

LRESULT CTextHost::ForwardMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  ServicesCall call(this);
  LRESULT result = 0;
  HRESULT hr = services_ ? services_->TxSendMessage(message, wParam, lParam, &result) : S_FALSE;
  if (handled) *handled = hr == S_OK;
  return result;
}

void CTextHost::OnTimer(UINT id) { ForwardMessage(WM_TIMER, id, 0); }

void CTextHost::SetFocused(bool focused) {
  if (focused == focused_) return;
  ServicesCall call(this);  // the caret is reset before a change is reported
  focused_ = focused;
  ForwardMessage(focused ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
  if (!focused) {
    InvalidateCaret();
    caretShown_ = false;
  }
}

void CTextHost::SetClientRect(const RECT& client) {
  if (EqualRect(&client, &client_)) return;
  InvalidateCaret();
  client_ = client;
  ServicesCall call(this);
  if (services_) services_->OnTxPropertyBitsChange(TXTBIT_CLIENTRECTCHANGE, TRUE);
}

void CTextHost::ApplyCharFormat() {
  ForwardMessage(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&charFormat_));
}

void CTextHost::SetFont(HFONT font) {
  CharFormatFromFont(font, charFormat_.crTextColor, &charFormat_);
  ApplyCharFormat();
}

void CTextHost::SetTextColor(COLORREF color) {
  if (color == charFormat_.crTextColor) return;
  charFormat_.crTextColor = color;
  // The text services read the host's format once: later changes go as a message.
  ApplyCharFormat();
}

void CTextHost::SetReadOnly(bool readOnly) {
  options_.readOnly = readOnly;
  ServicesCall call(this);
  if (services_) services_->OnTxPropertyBitsChange(TXTBIT_READONLY, readOnly ? TXTBIT_READONLY : 0);
}

void CTextHost::SetMaxLength(LONG length) {
  options_.maxLength = length;
  ForwardMessage(EM_EXLIMITTEXT, 0, length);
}

void CTextHost::SetAlignment(WORD alignment) {
  options_.alignment = alignment;
  paraFormat_.wAlignment = alignment;
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof(pf);
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = alignment;
  ForwardMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
}

std::wstring CTextHost::GetText() const {
  if (!services_) return std::wstring();
  ServicesCall call(this);
  BSTR text = nullptr;
  if (FAILED(services_->TxGetText(&text)) || !text) return std::wstring();
  std::wstring result(text, SysStringLen(text));
  SysFreeString(text);
  return result;
}

void CTextHost::SetText(const std::wstring& text) {
  ServicesCall call(this);
  if (services_) services_->TxSetText(text.c_str());
}

void CTextHost::SetSel(long start, long end) {
  CHARRANGE range{start, end};
  ForwardMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void CTextHost::GetSel(long* start, long* end) const {
  CHARRANGE range{0, 0};
  const_cast<CTextHost*>(this)->ForwardMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  if (start) *start = range.cpMin;
  if (end) *end = range.cpMax;
}

TextCaret CTextHost::GetCaret() const {
  TextCaret caret;
  caret.rect = {caretPos_.x, caretPos_.y, caretPos_.x + std::max<LONG>(caretSize_.cx, 1),
                caretPos_.y + caretSize_.cy};
  caret.shown = caretShown_ && focused_ && caretSize_.cy > 0;
  return caret;
}

void CTextHost::InvalidateCaret() {
  if (!caretShown_ || !events_) return;
  RECT r = GetCaret().rect;
  events_->OnTextInvalidate(r);
}

void CTextHost::Draw(HDC dc, const RECT& paint) {
  if (!services_) return;
  ServicesCall call(this);
  RECT area;
  if (!IntersectRect(&area, &client_, &paint)) return;
  RECTL bounds = {client_.left, client_.top, client_.right, client_.bottom};
  services_->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, &area, nullptr, 0,
                    TXTVIEW_ACTIVE);
}

DWORD CTextHost::PropertyBits() const {
  DWORD bits = 0;
  if (options_.richText) bits |= TXTBIT_RICHTEXT;
  if (options_.multiLine) bits |= TXTBIT_MULTILINE;
  if (options_.readOnly) bits |= TXTBIT_READONLY;
  if (options_.password) bits |= TXTBIT_USEPASSWORD;
  if (options_.hideSelection) bits |= TXTBIT_HIDESELECTION;
  if (options_.wordWrap && options_.multiLine) bits |= TXTBIT_WORDWRAP;
  return bits;
}

// ITextHost ------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE CTextHost::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  // Only ITextHost: answering ITextHost2 would promise methods this host lacks.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, hostIid_) || IsEqualIID(iid, kTextHostId)) {
    *out = static_cast<ITextHost*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CTextHost::AddRef() { return ULONG(InterlockedIncrement(&refs_)); }

ULONG STDMETHODCALLTYPE CTextHost::Release() {
  LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return ULONG(left);
}

HDC CTextHost::TxGetDC() { return GetDC(window_); }
INT CTextHost::TxReleaseDC(HDC dc) { return ReleaseDC(window_, dc); }
WINBOOL CTextHost::TxShowScrollBar(INT, WINBOOL) { return FALSE; }
WINBOOL CTextHost::TxEnableScrollBar(INT, INT) { return FALSE; }
WINBOOL CTextHost::TxSetScrollRange(INT, LONG, INT, WINBOOL) { return FALSE; }
WINBOOL CTextHost::TxSetScrollPos(INT, INT, WINBOOL) { return FALSE; }

void CTextHost::TxInvalidateRect(LPCRECT rect, WINBOOL) {
  if (!events_) return;
  RECT r = client_;
  if (rect && !IntersectRect(&r, rect, &client_)) return;
  events_->OnTextInvalidate(r);
}

void CTextHost::TxViewChange(WINBOOL update) {
  if (update && events_) events_->OnTextInvalidate(client_);
}

WINBOOL CTextHost::TxCreateCaret(HBITMAP, INT width, INT height) {
  InvalidateCaret();
  caretSize_ = {width, height};
  return TRUE;
}

WINBOOL CTextHost::TxShowCaret(WINBOOL show) {
  InvalidateCaret();
  caretShown_ = show != FALSE;
  InvalidateCaret();
  return TRUE;
}

WINBOOL CTextHost::TxSetCaretPos(INT x, INT y) {
  InvalidateCaret();
  caretPos_ = {x, y};
  InvalidateCaret();
  return TRUE;
}

WINBOOL CTextHost::TxSetTimer(UINT id, UINT timeout) {
  return events_ && events_->OnTextSetTimer(id, timeout);
}

void CTextHost::TxKillTimer(UINT id) {
  if (events_) events_->OnTextKillTimer(id);
}

void CTextHost::TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) {
  if (events_) events_->OnTextInvalidate(client_);
}

void CTextHost::TxSetCapture(WINBOOL capture) {
  if (capture)
    SetCapture(window_);
  else if (GetCapture() == window_)
    ReleaseCapture();
}

void CTextHost::TxSetFocus() {
  if (events_) events_->OnTextSetFocus();
}

void CTextHost::TxSetCursor(HCURSOR cursor, WINBOOL) { SetCursor(cursor); }
WINBOOL CTextHost::TxScreenToClient(LPPOINT pt) { return ScreenToClient(window_, pt); }
WINBOOL CTextHost::TxClientToScreen(LPPOINT pt) { return ClientToScreen(window_, pt); }
HRESULT CTextHost::TxActivate(LONG* oldState) {
  if (oldState) *oldState = 0;
  return S_OK;
}
HRESULT CTextHost::TxDeactivate(LONG) { return S_OK; }

HRESULT CTextHost::TxGetClientRect(LPRECT rect) {
  *rect = client_;
  return S_OK;
}

HRESULT CTextHost::TxGetViewInset(LPRECT rect) {
  *rect = RECT{0, 0, 0, 0};
  return S_OK;
}

HRESULT CTextHost::TxGetCharFormat(const CHARFORMATW** format) {
  *format = reinterpret_cast<const CHARFORMATW*>(&charFormat_);
  return S_OK;
}

HRESULT CTextHost::TxGetParaFormat(const PARAFORMAT** format) {
  *format = &paraFormat_;
  return S_OK;
}

COLORREF CTextHost::TxGetSysColor(int index) { return GetSysColor(index); }

HRESULT CTextHost::TxGetBackStyle(TXTBACKSTYLE* style) {
  *style = options_.transparent ? TXTBACK_TRANSPARENT : TXTBACK_OPAQUE;
  return S_OK;
}

HRESULT CTextHost::TxGetMaxLength(DWORD* length) {
  *length = DWORD(options_.maxLength);
  return S_OK;
}

HRESULT CTextHost::TxGetScrollBars(DWORD* scrollBars) {
  DWORD s = 0;
  if (options_.autoHScroll) s |= ES_AUTOHSCROLL;
  if (options_.autoVScroll && options_.multiLine) s |= ES_AUTOVSCROLL;
  *scrollBars = s;
  return S_OK;
}

HRESULT CTextHost::TxGetPasswordChar(TCHAR* ch) {
  *ch = options_.passwordChar;
  return S_OK;
}

HRESULT CTextHost::TxGetAcceleratorPos(LONG* pos) {
  *pos = -1;
  return S_OK;
}

HRESULT CTextHost::TxGetExtent(LPSIZEL) { return E_NOTIMPL; }
HRESULT CTextHost::OnTxCharFormatChange(const CHARFORMATW*) { return S_OK; }
HRESULT CTextHost::OnTxParaFormatChange(const PARAFORMAT*) { return S_OK; }

HRESULT CTextHost::TxGetPropertyBits(DWORD mask, DWORD* bits) {
  *bits = PropertyBits() & mask;
  return S_OK;
}

HRESULT CTextHost::TxNotify(DWORD notify, void*) {
  if (notify == EN_CHANGE) changed_ = true;  // reported when the services return
  return S_OK;
}

HIMC CTextHost::TxImmGetContext() { return Imm().get ? Imm().get(window_) : nullptr; }

void CTextHost::TxImmReleaseContext(HIMC context) {
  if (Imm().release) Imm().release(window_, context);
}

HRESULT CTextHost::TxGetSelectionBarWidth(LONG* width) {
  *width = 0;
  return S_OK;
}
