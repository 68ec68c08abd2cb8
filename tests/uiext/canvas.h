#pragma once
// A white 32-bit DIB to draw text on, read back pixel by pixel.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/uitoolkit/screenshot.h"
#include "uitoolkit/paintsurface.h"

namespace skintest {

// A white 32-bit canvas to draw on, and the pixels afterwards.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    std::fill(bits_, bits_ + width * height, 0xFFFFFFFFu);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  CPaintSurface surface() const { return CPaintSurface(dc_, bits_, width_, height_); }
  int width() const { return width_; }
  int height() const { return height_; }
  // 0x00RRGGBB (alpha ignored: GDI+ on a device context treats it as opaque).
  DWORD At(int x, int y) const {
    GdiFlush();
    return bits_[y * width_ + x] & 0xFFFFFF;
  }
  // Where the pixel equals the colour: bounding box, count, and per row the mean x.
  struct Found {
    int count = 0;
    RECT box = {0x7FFF, 0x7FFF, -1, -1};
  };
  Found Find(DWORD rgb) const {
    Found f;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (At(x, y) == rgb) {
          ++f.count;
          f.box.left = std::min<LONG>(f.box.left, x);
          f.box.top = std::min<LONG>(f.box.top, y);
          f.box.right = std::max<LONG>(f.box.right, x + 1);
          f.box.bottom = std::max<LONG>(f.box.bottom, y + 1);
        }
    return f;
  }
  // Leaves the picture in the test output folder.
  void Save(const std::string& name) const {
    GdiFlush();
    std::vector<uint32_t> opaque(bits_, bits_ + width_ * height_);
    for (uint32_t& p : opaque) p |= 0xFF000000u;
    qtest::SaveScreenshot(name, opaque.data(), width_, height_);
  }
  double MeanX(DWORD rgb, int top, int bottom) const {
    double sum = 0;
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < width_; ++x)
        if (At(x, y) == rgb) {
          sum += x;
          ++n;
        }
    return n ? sum / n : -1;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  DWORD* bits_ = nullptr;
};

// Pixels of neutral grey darker than light grey: what a black glow leaves on white
// (coloured text blends towards its own colour instead).
inline int CountGlow(const Canvas& canvas) {
  int grey = 0;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      DWORD c = canvas.At(x, y);
      BYTE r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (r == g && g == b && r < 200) ++grey;
    }
  return grey;
}

}  // namespace skintest
