#include "tests/harness/windowdriver.h"

#include <objidl.h>
#include <gdiplus.h>
#include <shlobj.h>

#include <vector>

#include "tests/harness/harness.h"
#include "utility/base/dib32.h"

namespace qtest {

namespace {

struct Search {
  DWORD pid;
  const wchar_t* className;
  std::wstring textContains;
  HWND found = nullptr;
};

BOOL CALLBACK FindTop(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->pid || !IsWindowVisible(window)) return TRUE;
  wchar_t cls[64] = {};
  GetClassNameW(window, cls, 64);
  if (wcscmp(cls, search->className) != 0) return TRUE;
  if (!search->textContains.empty() &&
      DialogText(window).find(search->textContains) == std::wstring::npos)
    return TRUE;
  search->found = window;
  return FALSE;
}

HWND WaitForTop(Search search, DWORD timeoutMs) {
  WaitFor([&] {
    EnumWindows(FindTop, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  }, timeoutMs);
  return search.found;
}

void SendMouse(DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

void SendKey(WORD key, WORD scan, DWORD flags) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = scan;
  input.ki.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

bool PngEncoder(CLSID* clsid) {
  UINT count = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  if (!size) return false;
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

}  // namespace

HWND WaitForWindow(DWORD pid, const wchar_t* className, DWORD timeoutMs) {
  return WaitForTop({pid, className, L""}, timeoutMs);
}

HWND WaitForBox(DWORD pid, const std::wstring& textContains, DWORD timeoutMs) {
  return WaitForTop({pid, L"#32770", textContains}, timeoutMs);
}

bool WaitForWindowGone(HWND window, DWORD timeoutMs) {
  return WaitFor([&] { return !IsWindow(window); }, timeoutMs);
}

int ScreenScale() {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  int snapped = 96;
  for (int step : {120, 144, 168, 192})
    if (dpi >= step) snapped = step;
  return MulDiv(snapped, 100, 96);
}

RECT ScaleRect(const RECT& rect, int scale) {
  RECT out;
  out.left = MulDiv(rect.left, scale, 100);
  out.top = MulDiv(rect.top, scale, 100);
  out.right = out.left + MulDiv(rect.right - rect.left, scale, 100);
  out.bottom = out.top + MulDiv(rect.bottom - rect.top, scale, 100);
  return out;
}

POINT ScreenPointOf(HWND window, const RECT& rect, int scale) {
  RECT scaled = ScaleRect(rect, scale);
  POINT point = {(scaled.left + scaled.right) / 2, (scaled.top + scaled.bottom) / 2};
  ClientToScreen(window, &point);
  return point;
}

void ClickAt(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  Sleep(30);
  SendMouse(MOUSEEVENTF_MOVE);  // a move first, so the control is hot when pressed
  Sleep(30);
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  Sleep(30);
  SendMouse(MOUSEEVENTF_LEFTUP);
  Sleep(30);
}

void TypeText(const std::wstring& text) {
  for (wchar_t c : text) {
    SendKey(0, c, KEYEVENTF_UNICODE);
    SendKey(0, c, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP);
    Sleep(10);
  }
}

void PressKey(WORD key, WORD modifier) {
  if (modifier) SendKey(modifier, 0, 0);
  SendKey(key, 0, 0);
  SendKey(key, 0, KEYEVENTF_KEYUP);
  if (modifier) SendKey(modifier, 0, KEYEVENTF_KEYUP);
  Sleep(30);
}

bool SaveScreenshot(HWND window, const std::wstring& path) {
  RECT rect = {};
  if (!GetWindowRect(window, &rect)) return false;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
  bool saved = false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  SelectObject(memory, old);
  {
    Gdiplus::Bitmap image(bitmap, nullptr);
    CLSID png;
    if (PngEncoder(&png)) saved = image.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
  }
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  Gdiplus::GdiplusShutdown(token);
  return saved;
}

COLORREF ScreenPixel(POINT screen) {
  HDC dc = GetDC(nullptr);
  COLORREF color = GetPixel(dc, screen.x, screen.y);
  ReleaseDC(nullptr, dc);
  return RGB(GetBValue(color), GetGValue(color), GetRValue(color));
}

std::vector<COLORREF> ScreenPixels(HWND window, const RECT& rect) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  std::vector<COLORREF> pixels;
  if (width <= 0 || height <= 0) return pixels;
  POINT origin = {rect.left, rect.top};
  ClientToScreen(window, &origin);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDib32(width, height, &bits);
  if (!bitmap) return pixels;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
  GdiFlush();
  const DWORD* row = static_cast<const DWORD*>(bits);
  for (int i = 0; i < width * height; ++i) pixels.push_back(row[i] & 0xFFFFFF);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

std::wstring TestOutputDir() {
  wchar_t folder[MAX_PATH * 2] = {};
  if (!GetEnvironmentVariableW(L"QUOR_TEST_OUTPUT", folder, MAX_PATH * 2))
    GetTempPathW(MAX_PATH, folder);
  SHCreateDirectoryExW(nullptr, folder, nullptr);
  return folder;
}

}  // namespace qtest
