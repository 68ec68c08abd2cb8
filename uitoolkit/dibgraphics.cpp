#include "uitoolkit/dibgraphics.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>

namespace {
Gdiplus::Color ToColor(DWORD c) {
  return Gdiplus::Color(static_cast<BYTE>(c >> 24), static_cast<BYTE>(c >> 16),
                        static_cast<BYTE>(c >> 8), static_cast<BYTE>(c));
}

// The figure over (left, top) .. (right - 1, bottom - 1): quarter-ellipse corners,
// or the inscribed ellipse when the radii take the whole width and height. Radii
// are clamped to the rectangle (a negative one to 0, a larger one to half its
// side), so the figure never leaves it.
void AddRoundFigure(Gdiplus::GraphicsPath& path, const RECT& rc, int rx, int ry) {
  Gdiplus::REAL x = static_cast<Gdiplus::REAL>(rc.left), y = static_cast<Gdiplus::REAL>(rc.top);
  Gdiplus::REAL w = static_cast<Gdiplus::REAL>(rc.right - 1 - rc.left);
  Gdiplus::REAL h = static_cast<Gdiplus::REAL>(rc.bottom - 1 - rc.top);
  long long width = static_cast<long long>(rc.right) - rc.left;
  long long height = static_cast<long long>(rc.bottom) - rc.top;
  if (2LL * rx < width || 2LL * ry < height) {
    Gdiplus::REAL dx = static_cast<Gdiplus::REAL>(std::min<long long>(std::max(0, rx), width) * 2);
    Gdiplus::REAL dy = static_cast<Gdiplus::REAL>(std::min<long long>(std::max(0, ry), height) * 2);
    dx = std::min(dx, w);
    dy = std::min(dy, h);
    if (dx <= 0 || dy <= 0) {  // a corner without rounding in one direction is square
      path.AddRectangle(Gdiplus::RectF(x, y, w, h));
      return;
    }
    path.AddArc(x, y, dx, dy, 180, 90);
    path.AddArc(x + w - dx, y, dx, dy, 270, 90);
    path.AddArc(x + w - dx, y + h - dy, dx, dy, 0, 90);
    path.AddArc(x, y + h - dy, dx, dy, 90, 90);
    path.CloseFigure();
  } else {
    path.AddEllipse(x, y, w, h);
  }
}
}  // namespace

DibGraphics::DibGraphics(const CPaintSurface& surface) {
  if (DWORD* pixels = surface.Pixels()) {
    m_bitmap.reset(new Gdiplus::Bitmap(surface.width, surface.height, surface.stride, PixelFormat32bppPARGB,
                                       reinterpret_cast<BYTE*>(pixels)));
    m_graphics.reset(new Gdiplus::Graphics(m_bitmap.get()));
    RECT clip;
    if (::GetClipBox(surface.dc, &clip) != ERROR) {
      m_graphics->SetClip(Gdiplus::Rect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    }
  } else {
    m_graphics.reset(new Gdiplus::Graphics(surface.dc));
  }
  if (m_graphics->GetLastStatus() != Gdiplus::Ok) m_graphics.reset();
}

DibGraphics::~DibGraphics() {
  m_graphics.reset();
  m_bitmap.reset();
}

void DibGraphics::FillRect(const RECT& rc, DWORD color) {
  if (!m_graphics) return;
  Gdiplus::SolidBrush brush(ToColor(color));
  m_graphics->FillRectangle(&brush, static_cast<INT>(rc.left), static_cast<INT>(rc.top),
                            static_cast<INT>(rc.right - rc.left), static_cast<INT>(rc.bottom - rc.top));
}

void DibGraphics::FillRound(const RECT& rc, int rx, int ry, DWORD color) {
  if (!m_graphics) return;
  m_graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::GraphicsPath path;
  AddRoundFigure(path, rc, rx, ry);
  Gdiplus::SolidBrush brush(ToColor(color));
  Gdiplus::Pen pen(ToColor(color), 1);
  m_graphics->FillPath(&brush, &path);
  m_graphics->DrawPath(&pen, &path);
}

void DibGraphics::StrokeRound(const RECT& rc, int size, int rx, int ry, DWORD color) {
  if (!m_graphics) return;
  m_graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::GraphicsPath path;
  AddRoundFigure(path, rc, rx, ry);
  Gdiplus::Pen pen(ToColor(color), static_cast<Gdiplus::REAL>(size));
  m_graphics->DrawPath(&pen, &path);
}
