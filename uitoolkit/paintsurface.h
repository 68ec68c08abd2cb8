#pragma once
// What painting draws into, handed down the control tree by the paint pass: a
// device context and, when the target is a 32-bit top-down DIB section (the
// window's back buffer), its premultiplied pixels, which the render engine blends
// into directly (GDI would leave their alpha 0).
#include <windows.h>

class CPaintSurface {
 public:
  // A device context with no pixels to reach: drawing and measuring go through it.
  explicit CPaintSurface(HDC dc) : dc(dc) {}
  // The top-down 32-bit DIB section selected into dc, width x height pixels at bits.
  CPaintSurface(HDC dc, void* bits, int width, int height);

  bool HasPixels() const { return bits != nullptr; }
  // The pixels once GDI's pending drawing into them is done; null when there are none.
  DWORD* Pixels() const;
  // Row y of the pixels (0 is the top); only when HasPixels().
  DWORD* Row(int y) const;

  HDC dc = nullptr;
  DWORD* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes from one row to the next
};
