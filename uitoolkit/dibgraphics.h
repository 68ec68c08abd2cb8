#pragma once
// A GDI+ graphics object drawing into the premultiplied pixels of a paint surface
// (so alpha comes out right), or into its DC when it has none. Clipped to the DC's
// clip box. GDI+ must be running: the process starts it once (CGdiplusSession).
#include <windows.h>

#include <memory>

#include "uitoolkit/paintsurface.h"

namespace Gdiplus {
class Bitmap;
class Graphics;
}  // namespace Gdiplus

class DibGraphics {
 public:
  explicit DibGraphics(const CPaintSurface& surface);
  ~DibGraphics();
  DibGraphics(const DibGraphics&) = delete;
  DibGraphics& operator=(const DibGraphics&) = delete;

  // Null when GDI+ could not be used.
  Gdiplus::Graphics* Get() const { return m_graphics.get(); }
  void FillRect(const RECT& rc, DWORD color);
  // The rounded background figure (see CRenderEngine::DrawRoundColor).
  void FillRound(const RECT& rc, int rx, int ry, DWORD color);
  void StrokeRound(const RECT& rc, int size, int rx, int ry, DWORD color);

 private:
  std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
  std::unique_ptr<Gdiplus::Graphics> m_graphics;
};
