// The demo product's main program: one window of the class and title the installer
// looks for. It records its command line, message 3023 (an install is starting) and
// the requests to close it in MirelTarvo.record.
#include <windows.h>

#include <string>

#include "demo/common/record.h"

namespace {

const wchar_t kRecord[] = L"MirelTarvo.record";
const UINT kInstallStarting = 3023;

// A null module makes GetModuleFileNameW name the running program, so C:\x\bin\a.exe records in
// C:\x\MirelTarvo.record unless QUOR_DEMO_RECORD_DIR is set.
void Record(const std::wstring& line) { demo::AppendRecord(nullptr, kRecord, line); }

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kInstallStarting:
      Record(L"message 3023 wParam=" + std::to_wstring(wParam) + L" lParam=" +
             std::to_wstring(lParam));
      return 0;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of wParam itself, so they are masked off first: 0xF063
      // becomes 0xF060, which is SC_CLOSE. The break matters, because DefWindowProcW turns the
      // command into WM_CLOSE; a close from the system menu therefore records both lines.
      if ((wParam & 0xFFF0) == SC_CLOSE) Record(L"close requested");
      break;
    case WM_CLOSE:
      Record(L"closed");
      // DestroyWindow sends WM_DESTROY before it returns, and the quit message posted there ends
      // the loop in wWinMain.
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  Record(std::wstring(L"started ") + GetCommandLineW());
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"MirelBaseRecordWnd";
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  if (!RegisterClassW(&windowClass)) return 1;
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"MirelRecordWnd_Tarvo",
                                WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 480, 240,
                                nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, show);
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; testing for above 0 ends the loop on
  // both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
