// qkeeper: holds the Wine desktop for a whole test run. Wine ends its desktop process
// when no program uses it; the next program would start it again, and one without the
// display would leave every later window without one. Ended by the run's wineserver -k.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  HWND window = CreateWindowExW(0, L"STATIC", L"qkeeper", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                                instance, nullptr);
  if (!window) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
