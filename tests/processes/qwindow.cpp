// A small windowed process to be found, closed and killed:
//   qwindow.exe [CLASS [MODE]]   (no arguments: class QTestWnd, mode polite)
//   polite    closes on SC_CLOSE or WM_CLOSE
//   stubborn  ignores both (only termination ends it)
//   exit      makes no window, ends by itself after a second
// It appends what happens to "<its path>.log": started, ready, syscommand, close, exited.
#include <windows.h>

#include <string>

namespace {

std::wstring g_log;
std::wstring g_mode = L"polite";

void Log(const char* line) {
  HANDLE file = CreateFileW(g_log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line, static_cast<DWORD>(strlen(line)), &written, nullptr);
  WriteFile(file, "\n", 1, &written, nullptr);
  CloseHandle(file);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        Log("syscommand");
        if (g_mode == L"stubborn") return 0;
      }
      break;
    case WM_CLOSE:
      Log("close");
      if (g_mode == L"stubborn") return 0;
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  g_log = std::wstring(self) + L".log";
  const std::wstring windowClass = argc > 1 ? argv[1] : L"QTestWnd";
  if (argc > 2) g_mode = argv[2];
  Log("started");
  if (g_mode == L"exit") {
    Sleep(1000);
    Log("exited");
    return 0;
  }
  WNDCLASSW wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = windowClass.c_str();
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, windowClass.c_str(), L"qwindow", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                100, nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) {
    Log("nowindow");
    return 1;
  }
  Log("ready");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  Log("exited");
  return 0;
}
