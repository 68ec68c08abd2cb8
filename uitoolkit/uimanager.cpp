// CPaintManagerUI: the process-wide part, DPI, fonts, window options and caches.
#include "uitoolkit/uimanager.h"

#include <algorithm>

#include "uitoolkit/controlui.h"
#include "uitoolkit/renderengine.h"
#include "uitoolkit/skinextensions.h"
#include "uitoolkit/tooltipwnd.h"

namespace {
struct SharedState {
  HINSTANCE instance = nullptr;
  HINSTANCE resourceInstance = nullptr;
  std::wstring resourcePath;
  std::wstring zipName;
  std::wstring zipPassword;
  bool cachedZip = false;
  HZIP zip = nullptr;
  int allDPI = 96;
  std::vector<CPaintManagerUI*> managers;
  std::map<int, TFontInfo> fonts;
  TFontInfo defaultFont;
  bool defaultFontSet = false;
  std::map<std::wstring, std::wstring> defaultAttributes;
  std::map<std::wstring, std::wstring> styles;
};

SharedState& Shared() {
  static SharedState state;
  return state;
}

void DeleteFont(TFontInfo& info) {
  if (info.hFont) ::DeleteObject(info.hFont);
  info.hFont = nullptr;
}
}  // namespace

// ---- process-wide ----

void CPaintManagerUI::SetInstance(HINSTANCE instance) { Shared().instance = instance; }
HINSTANCE CPaintManagerUI::GetInstance() { return Shared().instance; }
void CPaintManagerUI::SetResourceInstance(HINSTANCE instance) { Shared().resourceInstance = instance; }
HINSTANCE CPaintManagerUI::GetResourceInstance() {
  return Shared().resourceInstance ? Shared().resourceInstance : Shared().instance;
}

void CPaintManagerUI::SetResourcePath(const std::wstring& path) {
  std::wstring& stored = Shared().resourcePath;
  stored = path;
  if (!stored.empty() && stored.back() != L'\\' && stored.back() != L'/') stored += L'\\';
}

const std::wstring& CPaintManagerUI::GetResourcePath() { return Shared().resourcePath; }

void CPaintManagerUI::SetResourceZip(const void* data, unsigned size, const wchar_t* password) {
  SharedState& s = Shared();
  if (s.zip) ZipClose(s.zip);
  s.zipPassword = password ? password : L"";
  s.zip = ZipOpenMemory(data, size, s.zipPassword.c_str());
  s.zipName = L"membuffer";
  s.cachedZip = true;
}

void CPaintManagerUI::SetResourceZip(const std::wstring& fileName, bool cached, const wchar_t* password) {
  SharedState& s = Shared();
  if (s.zip) ZipClose(s.zip);
  s.zip = nullptr;
  s.zipName = fileName;
  s.zipPassword = password ? password : L"";
  s.cachedZip = cached;
  if (cached) s.zip = ZipOpenFile(s.resourcePath + fileName, s.zipPassword.c_str());
}

void CPaintManagerUI::SetResourceZip(const wchar_t* fileName, bool cached, const wchar_t* password) {
  SetResourceZip(std::wstring(fileName ? fileName : L""), cached, password);
}

bool CPaintManagerUI::IsCachedResourceZip() { return Shared().cachedZip; }
const std::wstring& CPaintManagerUI::GetResourceZip() { return Shared().zipName; }
const std::wstring& CPaintManagerUI::GetResourceZipPassword() { return Shared().zipPassword; }
HZIP CPaintManagerUI::GetResourceZipHandle() { return Shared().zip; }

bool CPaintManagerUI::LoadSkinFile(const std::wstring& name, std::vector<unsigned char>* data) {
  return ReadSkinFile(CurrentSkinArchive(), name, data);
}

void CPaintManagerUI::MessageLoop() {
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

bool CPaintManagerUI::TranslateMessage(const MSG* msg) {
  std::vector<CPaintManagerUI*> managers = Shared().managers;
  for (CPaintManagerUI* manager : managers) {
    HWND hwnd = manager->GetPaintWindow();
    if (!hwnd || (msg->hwnd != hwnd && !::IsChild(hwnd, msg->hwnd))) continue;
    LRESULT result = 0;
    if (manager->PreMessageHandler(msg->message, msg->wParam, msg->lParam, result)) return true;
  }
  return false;
}

void CPaintManagerUI::Term() {
  SharedState& s = Shared();
  if (s.zip) ZipClose(s.zip);
  s.zip = nullptr;
  s.zipName.clear();
  s.zipPassword.clear();
  s.cachedZip = false;
  for (auto& font : s.fonts) DeleteFont(font.second);
  s.fonts.clear();
  DeleteFont(s.defaultFont);
  s.defaultFontSet = false;
  s.defaultAttributes.clear();
  s.styles.clear();
}

void CPaintManagerUI::SetAllDPI(int dpi) {
  SharedState& s = Shared();
  s.allDPI = dpi;
  for (auto& font : s.fonts) {
    DeleteFont(font.second);
  }
  for (CPaintManagerUI* manager : s.managers) manager->SetDPI(dpi);
}

int CPaintManagerUI::GetAllDPI() { return Shared().allDPI; }

// ---- per window ----

CPaintManagerUI::CPaintManagerUI() = default;

CPaintManagerUI::~CPaintManagerUI() {
  DetachWindow();
  CControlUI* root = m_pRoot;
  m_pRoot = nullptr;
  delete root;
  for (CControlWatch* watch : m_watches) {  // a handler destroyed the whole window
    watch->m_pControl = nullptr;
    watch->m_pManager = nullptr;
  }
  m_watches.clear();
  RemoveAllImages();
  m_descriptors.clear();
  for (auto& font : m_fonts) DeleteFont(font.second);
  DeleteFont(m_defaultFont);
  ReleaseOffscreen();
}

void CPaintManagerUI::Init(HWND hwnd) {
  m_hWndPaint = hwnd;
  m_hDcPaint = ::GetDC(hwnd);
  SharedState& s = Shared();
  if (std::find(s.managers.begin(), s.managers.end(), this) == s.managers.end()) {
    s.managers.push_back(this);
  }
}

void CPaintManagerUI::DetachWindow() {
  SharedState& s = Shared();
  s.managers.erase(std::remove(s.managers.begin(), s.managers.end(), this), s.managers.end());
  for (TimerInfo& timer : m_timers) {
    if (m_hWndPaint) ::KillTimer(m_hWndPaint, timer.winId);
  }
  m_timers.clear();
  delete m_pTooltip;
  m_pTooltip = nullptr;
  m_pTooltipOwner = nullptr;
  if (m_hDcPaint && m_hWndPaint) ::ReleaseDC(m_hWndPaint, m_hDcPaint);
  m_hDcPaint = nullptr;
  m_hWndPaint = nullptr;
  m_pEventClick = nullptr;
  m_pEventHover = nullptr;
  m_bMouseCapture = false;
}

SIZE CPaintManagerUI::GetClientSize() const {
  RECT rc = {0, 0, 0, 0};
  if (m_hWndPaint) ::GetClientRect(m_hWndPaint, &rc);
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

void CPaintManagerUI::SetDPI(int dpi) {
  if (dpi <= 0) return;
  m_nDPI = dpi;
  m_nScale = ::MulDiv(dpi, 100, 96);
  RebuildFonts();
  RemoveAllImageDescriptors();
  RemoveAllImages();
  if (m_hWndPaint && m_szInitSize.cx > 0 && m_szInitSize.cy > 0) {
    SIZE size = GetInitSize();
    ::SetWindowPos(m_hWndPaint, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  }
  NeedUpdate();
}

int CPaintManagerUI::ScaleValue(int value) const { return ::MulDiv(value, m_nScale, 100); }

int CPaintManagerUI::UnscaleValue(int value) const {
  return m_nScale > 0 ? ::MulDiv(value, 100, m_nScale) : value;
}

RECT CPaintManagerUI::ScaleRect(const RECT& rc) const { return ScaleSkinRect(rc, m_nScale); }

SIZE CPaintManagerUI::ScaleSize(SIZE size) const { return SIZE{ScaleValue(size.cx), ScaleValue(size.cy)}; }

HFONT CPaintManagerUI::MakeFont(TFontInfo& info) {
  DeleteFont(info);
  LOGFONTW lf = {};
  lstrcpynW(lf.lfFaceName, info.sFontName.c_str(), LF_FACESIZE);
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = -ScaleValue(info.iSize);
  lf.lfWeight = info.bBold ? FW_BOLD : FW_NORMAL;
  lf.lfUnderline = info.bUnderline ? TRUE : FALSE;
  lf.lfItalic = info.bItalic ? TRUE : FALSE;
  lf.lfQuality = ANTIALIASED_QUALITY;
  info.hFont = ::CreateFontIndirectW(&lf);
  HDC hdc = m_hDcPaint ? m_hDcPaint : ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(hdc, info.hFont);
  ::GetTextMetricsW(hdc, &info.tm);
  ::SelectObject(hdc, old);
  if (!m_hDcPaint) ::ReleaseDC(nullptr, hdc);
  return info.hFont;
}

void CPaintManagerUI::RebuildFonts() {
  for (auto& font : m_fonts) MakeFont(font.second);
  if (m_bDefaultFontSet) MakeFont(m_defaultFont);
  SharedState& s = Shared();
  for (auto& font : s.fonts) {
    if (!font.second.hFont) MakeFont(font.second);
  }
  if (s.defaultFontSet && !s.defaultFont.hFont) MakeFont(s.defaultFont);
}

HFONT CPaintManagerUI::AddFont(int id, const std::wstring& face, int size, bool bold, bool underline,
                               bool italic, bool shared) {
  TFontInfo& info = shared ? Shared().fonts[id] : m_fonts[id];
  info.sFontName = face;
  info.iSize = size;
  info.bBold = bold;
  info.bUnderline = underline;
  info.bItalic = italic;
  return MakeFont(info);
}

TFontInfo* CPaintManagerUI::GetFontInfo(int id) {
  auto own = m_fonts.find(id);
  if (own != m_fonts.end()) return &own->second;
  auto shared = Shared().fonts.find(id);
  if (shared != Shared().fonts.end()) {
    if (!shared->second.hFont) MakeFont(shared->second);
    return &shared->second;
  }
  return GetDefaultFontInfo();
}

HFONT CPaintManagerUI::GetFont(int id) { return GetFontInfo(id)->hFont; }

TFontInfo* CPaintManagerUI::GetDefaultFontInfo() {
  if (m_bDefaultFontSet) return &m_defaultFont;
  SharedState& s = Shared();
  if (s.defaultFontSet) {
    if (!s.defaultFont.hFont) MakeFont(s.defaultFont);
    return &s.defaultFont;
  }
  LOGFONTW lf = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  m_defaultFont.sFontName = lf.lfFaceName;
  m_defaultFont.iSize = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight ? lf.lfHeight : 12);
  m_defaultFont.bBold = lf.lfWeight >= FW_BOLD;
  m_defaultFont.bUnderline = lf.lfUnderline != 0;
  m_defaultFont.bItalic = lf.lfItalic != 0;
  MakeFont(m_defaultFont);
  m_bDefaultFontSet = true;
  return &m_defaultFont;
}

void CPaintManagerUI::SetDefaultFont(const std::wstring& face, int size, bool bold, bool underline,
                                     bool italic, bool shared) {
  TFontInfo& info = shared ? Shared().defaultFont : m_defaultFont;
  info.sFontName = face;
  info.iSize = size;
  info.bBold = bold;
  info.bUnderline = underline;
  info.bItalic = italic;
  MakeFont(info);
  if (shared) {
    Shared().defaultFontSet = true;
  } else {
    m_bDefaultFontSet = true;
  }
}

void CPaintManagerUI::SetLayered(bool on) {
  m_bLayered = on;
  if (!m_hWndPaint) return;
  LONG_PTR ex = ::GetWindowLongPtrW(m_hWndPaint, GWL_EXSTYLE);
  LONG_PTR want = on ? (ex | WS_EX_LAYERED) : (ex & ~WS_EX_LAYERED);
  if (want != ex) ::SetWindowLongPtrW(m_hWndPaint, GWL_EXSTYLE, want);
  Invalidate();
}

RECT CPaintManagerUI::GetCaptionRect() const { return ScaleRect(m_rcCaption); }
RECT CPaintManagerUI::GetSizeBox() const { return ScaleRect(m_rcSizeBox); }
RECT CPaintManagerUI::GetSizeBoxInset() const { return ScaleRect(m_rcSizeBoxInset); }
SIZE CPaintManagerUI::GetInitSize() const { return ScaleSize(m_szInitSize); }
SIZE CPaintManagerUI::GetMinInfo() const { return ScaleSize(m_szMinInfo); }
SIZE CPaintManagerUI::GetMaxInfo() const { return ScaleSize(m_szMaxInfo); }
void CPaintManagerUI::SetMinInfo(int cx, int cy) { m_szMinInfo = SIZE{cx, cy}; }
void CPaintManagerUI::SetMaxInfo(int cx, int cy) { m_szMaxInfo = SIZE{cx, cy}; }

void CPaintManagerUI::SetInitSize(int cx, int cy) {
  m_szInitSize = SIZE{cx, cy};
  if (m_hWndPaint && cx > 0 && cy > 0) {
    SIZE size = GetInitSize();
    ::SetWindowPos(m_hWndPaint, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  }
}

void CPaintManagerUI::AddDefaultAttributeList(const std::wstring& name, const std::wstring& list,
                                              bool shared) {
  (shared ? Shared().defaultAttributes : m_defaultAttributes)[name] = list;
}

std::wstring CPaintManagerUI::GetDefaultAttributeList(const std::wstring& name) const {
  auto own = m_defaultAttributes.find(name);
  if (own != m_defaultAttributes.end()) return own->second;
  auto shared = Shared().defaultAttributes.find(name);
  return shared != Shared().defaultAttributes.end() ? shared->second : std::wstring();
}

void CPaintManagerUI::AddStyle(const std::wstring& name, const std::wstring& list, bool shared) {
  (shared ? Shared().styles : m_styles)[name] = list;
}

const std::wstring* CPaintManagerUI::GetStyle(const std::wstring& name) const {
  if (name.empty()) return nullptr;
  auto own = m_styles.find(name);
  if (own != m_styles.end()) return &own->second;
  auto shared = Shared().styles.find(name);
  return shared != Shared().styles.end() ? &shared->second : nullptr;
}

void CPaintManagerUI::AddWindowCustomAttribute(const std::wstring& name, const std::wstring& value) {
  m_windowCustomAttributes[name] = value;
}

std::wstring CPaintManagerUI::GetWindowCustomAttribute(const std::wstring& name) const {
  auto it = m_windowCustomAttributes.find(name);
  return it == m_windowCustomAttributes.end() ? std::wstring() : it->second;
}

const ImageDescriptor* CPaintManagerUI::GetImageDescriptor(const std::wstring& descriptor,
                                                           const std::wstring& modifier) {
  auto key = std::make_pair(descriptor, modifier);
  auto it = m_descriptors.find(key);
  if (it != m_descriptors.end()) return it->second.get();
  std::unique_ptr<ImageDescriptor> parsed(new ImageDescriptor());
  parsed->Parse(descriptor, modifier, ImageParseContextOf(this));
  const ImageDescriptor* result = parsed.get();
  m_descriptors[key] = std::move(parsed);
  return result;
}

void CPaintManagerUI::RemoveAllImageDescriptors() { m_descriptors.clear(); }

const LoadedImage* CPaintManagerUI::GetImageEx(const std::wstring& name, const std::wstring& resourceType,
                                               DWORD mask, bool hsl) {
  if (name.empty()) return nullptr;
  auto it = m_images.find(name);
  if (it != m_images.end()) return it->second;
  LoadedImage* image = nullptr;
  try {
    if (resourceType.empty()) {
      image = LoadSkinImage(name.c_str(), nullptr, mask, nullptr);
    } else if (name[0] >= L'0' && name[0] <= L'9') {
      image = LoadSkinImage(MAKEINTRESOURCEW(_wtoi(name.c_str())), resourceType.c_str(), mask, nullptr);
    }
  } catch (...) {
    image = nullptr;  // a loader that throws has failed like any other
  }
  if (image) {
    image->hsl = hsl;
    image->resourceType = resourceType;
    image->mask = mask;
  }
  m_images[name] = image;  // a failure is kept too, so a missing image costs one try
  return image;
}

void CPaintManagerUI::RemoveAllImages() {
  for (auto& image : m_images) {
    if (image.second) FreeLoadedImage(image.second);
  }
  m_images.clear();
}
