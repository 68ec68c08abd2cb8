#include "uitoolkit/paintsurface.h"

CPaintSurface::CPaintSurface(HDC dc, void* bits, int width, int height)
    : dc(dc), bits(static_cast<DWORD*>(bits)), width(width), height(height), stride(width * 4) {
  if (!this->bits) this->width = this->height = this->stride = 0;
}

DWORD* CPaintSurface::Pixels() const {
  if (!bits) return nullptr;
  ::GdiFlush();
  return bits;
}

DWORD* CPaintSurface::Row(int y) const {
  return reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(bits) + static_cast<ptrdiff_t>(y) * stride);
}
