#include "tests/uitoolkit/uitest_support.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdlib>

namespace uitest {
namespace {
std::wstring TempFolder(const std::wstring& tag) {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"uitk-" + tag + L"\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

void WriteFile(const std::wstring& path, const std::string& text) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
}

bool PngEncoder(CLSID* clsid) {
  UINT count = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  if (size == 0) return false;
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::GetImageEncoders(count, size, codecs);
  for (UINT i = 0; i < count; ++i) {
    if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
      *clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

std::wstring OutputFolder() {
  const wchar_t* folder = _wgetenv(L"UITK_OUTPUT");
  std::wstring out = folder ? folder : L".";
  if (out.back() != L'\\') out += L'\\';
  ::CreateDirectoryW(out.c_str(), nullptr);
  return out;
}

void SavePixels(const DWORD* pixels, int width, int height, const std::wstring& path, bool alpha) {
  CLSID png;
  if (!pixels || !PngEncoder(&png)) return;
  Gdiplus::Bitmap bitmap(width, height, width * 4, alpha ? PixelFormat32bppPARGB : PixelFormat32bppRGB,
                         reinterpret_cast<BYTE*>(const_cast<DWORD*>(pixels)));
  bitmap.Save(path.c_str(), &png, nullptr);
}
}  // namespace

TestWindow::TestWindow(const std::string& skinXml, const std::wstring& tag) : m_folder(TempFolder(tag)) {
  WriteFile(m_folder + L"skin.xml", skinXml);
  CPaintManagerUI::SetResourcePath(m_folder);
}

TestWindow::~TestWindow() {
  if (GetHWND()) ::DestroyWindow(GetHWND());
}

bool TestWindow::Open() {
  if (!Create(nullptr, L"", 0x96C80000, WS_EX_WINDOWEDGE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
              CW_USEDEFAULT, nullptr)) {
    return false;
  }
  Pump(3000, [this]() { return m_pm.GetBackBufferBits() != nullptr; });
  Pump(50);
  return m_pm.GetBackBufferBits() != nullptr;
}

void TestWindow::Notify(TNotifyUI& msg) {
  notes.push_back(Note{msg.sType, msg.pSender ? msg.pSender->GetName() : L"", msg.wParam, msg.lParam});
  WindowImplBase::Notify(msg);
}

size_t TestWindow::Count(const wchar_t* type, const wchar_t* sender) const {
  size_t n = 0;
  for (const Note& note : notes) {
    if (note.type == type && (!sender || note.sender == sender)) ++n;
  }
  return n;
}

void TestWindow::OnFinalMessage(HWND hwnd) {
  destroyed = true;
  WindowImplBase::OnFinalMessage(hwnd);
}

void Pump(DWORD ms, const std::function<bool()>& done) {
  DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < ms) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!CPaintManagerUI::TranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
    if (done && done()) return;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

DWORD BackPixel(CPaintManagerUI& pm, int x, int y) {
  const DWORD* bits = pm.GetBackBufferBits();
  SIZE size = pm.GetBackBufferSize();
  if (!bits || x < 0 || y < 0 || x >= size.cx || y >= size.cy) return 0xDEADBEEF;
  return bits[y * size.cx + x];
}

DWORD ScreenPixel(HWND hwnd, int x, int y) {
  POINT pt = {x, y};
  ::ClientToScreen(hwnd, &pt);
  HDC screen = ::GetDC(nullptr);
  COLORREF c = ::GetPixel(screen, pt.x, pt.y);
  ::ReleaseDC(nullptr, screen);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

void PostMouse(HWND hwnd, UINT msg, int x, int y, WPARAM keys) {
  ::PostMessageW(hwnd, msg, keys, MAKELPARAM(x, y));
}

void SaveShots(CPaintManagerUI& pm, HWND hwnd, const std::wstring& name) {
  std::wstring folder = OutputFolder();
  SIZE size = pm.GetBackBufferSize();
  SavePixels(pm.GetBackBufferBits(), size.cx, size.cy, folder + name + L"-buffer.png", true);
  RECT rc;
  ::GetWindowRect(hwnd, &rc);
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (w <= 0 || h <= 0) return;
  void* bits = nullptr;
  HBITMAP shot = CRenderEngine::CreateDib32(w, h, &bits);
  HDC screen = ::GetDC(nullptr);
  HDC mem = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(mem, shot);
  ::BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
  ::GdiFlush();
  SavePixels(static_cast<DWORD*>(bits), w, h, folder + name + L"-screen.png", false);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::ReleaseDC(nullptr, screen);
  CRenderEngine::UnregisterTopDownDib(shot);
  ::DeleteObject(shot);
}

}  // namespace uitest
