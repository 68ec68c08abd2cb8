#pragma once
// Driving a window of another process the way a user would: finding it, real mouse
// and keyboard input at its controls, its message boxes, and pictures of the screen.
#include <windows.h>

#include <string>
#include <vector>

namespace qtest {

// The first visible top-level window of class in process pid, waited for up to
// timeoutMs; null when none came.
HWND WaitForWindow(DWORD pid, const wchar_t* className, DWORD timeoutMs);
// A visible dialog (class "#32770") of pid whose text contains textContains (any
// when empty), waited for up to timeoutMs.
HWND WaitForBox(DWORD pid, const std::wstring& textContains, DWORD timeoutMs);
// Waits until window is gone (true) or timeoutMs passed (false).
bool WaitForWindowGone(HWND window, DWORD timeoutMs);
// Waits until condition() holds, polling every 50 ms; false after timeoutMs.
template <typename F>
bool WaitFor(F condition, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(50);
  }
}

// The installer window's scale in percent for this screen: its DPI (LOGPIXELSX)
// snapped down to 96, 120, 144, 168 or 192.
int ScreenScale();

// A rectangle in the window's 100 % units scaled to its scale in percent, left and
// top as positions, width and height as sizes.
RECT ScaleRect(const RECT& rect, int scale);
// The screen point at the centre of rect (100 % units of the window's client area).
POINT ScreenPointOf(HWND window, const RECT& rect, int scale);

// A left click at a screen point: the cursor moves there, then a press and a release
// through SendInput.
void ClickAt(POINT screen);
// Types text as Unicode key input (VK_PACKET and WM_CHAR in the receiving window).
void TypeText(const std::wstring& text);
// One key with modifiers held (e.g. VK_CONTROL + 'A'); modifier 0 for none.
void PressKey(WORD key, WORD modifier = 0);

// Saves what the screen shows of window (its window rectangle) as a PNG file.
bool SaveScreenshot(HWND window, const std::wstring& path);
// The colour the screen shows at a point (0xRRGGBB).
COLORREF ScreenPixel(POINT screen);
// The colours the screen shows of rect (client coordinates of window), row by row,
// each 0xRRGGBB.
std::vector<COLORREF> ScreenPixels(HWND window, const RECT& rect);
// The folder for test output such as screenshots (environment QUOR_TEST_OUTPUT, made
// when missing); the temporary folder when unset.
std::wstring TestOutputDir();

}  // namespace qtest
