#pragma once
// DPI of monitors and windows, and the snapping of a DPI to the toolkit's scales.
#include <windows.h>

class CDPI {
 public:
  // GetDpiForMonitor (shcore, loaded from the system folder), else LOGPIXELSX of the screen.
  static int GetDPIOfMonitor(HMONITOR monitor);
  // The DPI of the window's monitor (the primary monitor when it is on none).
  static int GetDPIOfWindow(HWND hwnd);
  // Down to 96, 120, 144, 168 or 192; below 96 gives 96.
  static int SnapDPI(int dpi);
};
