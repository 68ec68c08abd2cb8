#include "tests/uitoolkit/uitest_support.h"

#include <cstring>
#include <string>

#include "tests/uitoolkit/screenshot.h"
#include "utility/base/dib32.h"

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

}  // namespace

TestWindow::TestWindow(const std::string& skinXml, const std::wstring& tag) : m_folder(TempFolder(tag)) {
  WriteFile(m_folder + L"skin.xml", skinXml);
  CPaintManagerUI::SetResourcePath(m_folder);
}

void TestWindow::AddFile(const std::wstring& name, const std::string& text) { WriteFile(m_folder + name, text); }

TestWindow::~TestWindow() {
  if (GetHWND()) ::DestroyWindow(GetHWND());
}

bool TestWindow::Open(int x, int y) {
  if (!Create(nullptr, L"", 0x96C80000, WS_EX_WINDOWEDGE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
              CW_USEDEFAULT, nullptr)) {
    return false;
  }
  ::SetWindowPos(GetHWND(), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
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

void MoveCursor(HWND hwnd, int x, int y) {
  POINT pt = {x, y};
  ::ClientToScreen(hwnd, &pt);
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = ::MulDiv(pt.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = ::MulDiv(pt.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ::SendInput(1, &input, sizeof(input));
  Pump(60);
}

POINT Centre(CControlUI* control) {
  const RECT& rc = control->GetPos();
  return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void CEventProbeUI::DoEvent(TEventUI& event) {
  events.emplace_back(event.Type, event.pSender);
  CVerticalLayoutUI::DoEvent(event);
}

size_t CEventProbeUI::Count(int type, CControlUI* sender) const {
  size_t n = 0;
  for (const auto& e : events) {
    if (e.first == type && e.second == sender) ++n;
  }
  return n;
}

void CKeyProbeUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_KEYDOWN) keys.push_back(event.chKey);
  CControlUI::DoEvent(event);
}

namespace {
std::vector<std::pair<unsigned char*, size_t>>& FreedBlocks() {
  static std::vector<std::pair<unsigned char*, size_t>> blocks;
  return blocks;
}
}  // namespace

void KeepPoisoned(void* block, size_t size) {
  memset(block, 0xDD, size);
  FreedBlocks().emplace_back(static_cast<unsigned char*>(block), size);
}

bool FreedStayPoisoned() {
  for (const auto& block : FreedBlocks()) {
    for (size_t i = 0; i < block.second; ++i) {
      if (block.first[i] != 0xDD) return false;
    }
  }
  return true;
}

size_t FreedCount() { return FreedBlocks().size(); }

void SaveShots(CPaintManagerUI& pm, HWND hwnd, const std::string& name) {
  SIZE size = pm.GetBackBufferSize();
  if (const DWORD* bits = pm.GetBackBufferBits()) {
    qtest::SaveScreenshot(name + "-buffer.png", reinterpret_cast<const uint32_t*>(bits), size.cx, size.cy);
  }
  RECT rc;
  ::GetWindowRect(hwnd, &rc);
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (w <= 0 || h <= 0) return;
  void* bits = nullptr;
  HBITMAP shot = CreateDib32(w, h, &bits);
  if (!shot) return;
  HDC screen = ::GetDC(nullptr);
  HDC mem = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(mem, shot);
  ::BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
  ::GdiFlush();
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int i = 0; i < w * h; ++i) pixels[i] |= 0xFF000000u;  // the screen is opaque
  qtest::SaveScreenshot(name + "-screen.png", pixels, w, h);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::ReleaseDC(nullptr, screen);
  ::DeleteObject(shot);
}

}  // namespace uitest
