#include "uitoolkit/dpi.h"

#include "utility/base/systemlibrary.h"

namespace {
typedef HRESULT(WINAPI* GetDpiForMonitorFn)(HMONITOR, int, UINT*, UINT*);

GetDpiForMonitorFn DpiForMonitor() {
  static GetDpiForMonitorFn fn = []() -> GetDpiForMonitorFn {
    HMODULE shcore = LoadSystemLibrary(L"shcore.dll");  // kept loaded for the process
    return shcore ? reinterpret_cast<GetDpiForMonitorFn>(::GetProcAddress(shcore, "GetDpiForMonitor")) : nullptr;
  }();
  return fn;
}
}  // namespace

int CDPI::GetDPIOfMonitor(HMONITOR monitor) {
  if (GetDpiForMonitorFn fn = DpiForMonitor()) {
    UINT x = 0, y = 0;
    if (monitor && SUCCEEDED(fn(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)) && x > 0) {
      return static_cast<int>(x);
    }
  }
  HDC screen = ::GetDC(nullptr);
  int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int CDPI::GetDPIOfWindow(HWND hwnd) {
  HMONITOR monitor = ::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONULL);
  if (!monitor) monitor = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  return GetDPIOfMonitor(monitor);
}

int CDPI::SnapDPI(int dpi) {
  static const int kSteps[] = {192, 168, 144, 120};
  for (int step : kSteps) {
    if (dpi >= step) return step;
  }
  return 96;
}
