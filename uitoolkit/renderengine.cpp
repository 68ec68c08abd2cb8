// CRenderEngine: colours, shapes and images.
#include "uitoolkit/renderengine.h"

#include <algorithm>

#include "uitoolkit/dibgraphics.h"
#include "uitoolkit/uimanager.h"

namespace {
inline BYTE Alpha(DWORD c) { return static_cast<BYTE>(c >> 24); }
inline BYTE Red(DWORD c) { return static_cast<BYTE>(c >> 16); }
inline BYTE Green(DWORD c) { return static_cast<BYTE>(c >> 8); }
inline BYTE Blue(DWORD c) { return static_cast<BYTE>(c); }

// The colour premultiplied, as a pixel of a 32-bit DIB (B, G, R, A in memory).
DWORD Premultiply(DWORD c) {
  DWORD a = Alpha(c);
  DWORD r = Red(c) * a / 255, g = Green(c) * a / 255, b = Blue(c) * a / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Source-over of a premultiplied pixel.
inline DWORD Over(DWORD src, DWORD dst) {
  DWORD inv = 255 - (src >> 24);
  if (inv == 0) return src;
  DWORD out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    DWORD s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    DWORD v = s + (d * inv + 127) / 255;
    out |= std::min<DWORD>(v, 255) << shift;
  }
  return out;
}

// rc inside the DC's clip box and the bitmap; false when nothing is left.
bool ClipToTarget(HDC hdc, int width, int height, RECT* rc) {
  RECT clip;
  int kind = ::GetClipBox(hdc, &clip);
  if (kind == NULLREGION) return false;
  RECT bounds = {0, 0, width, height};
  if (kind != ERROR && !::IntersectRect(&bounds, &bounds, &clip)) return false;
  return ::IntersectRect(rc, rc, &bounds) != FALSE;
}

bool IsEmptyRect(const RECT& rc) { return rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0; }

void Blend(HDC dst, const RECT& d, HDC src, const RECT& s, BYTE fade) {
  if (d.right <= d.left || d.bottom <= d.top || s.right <= s.left || s.bottom <= s.top) return;
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, fade, AC_SRC_ALPHA};
  ::GdiAlphaBlend(dst, d.left, d.top, d.right - d.left, d.bottom - d.top, src, s.left, s.top,
                  s.right - s.left, s.bottom - s.top, blend);
}

// One grid cell: stretched, or tiled along x and/or y at the source's own size.
void BlendCell(HDC dst, const RECT& d, HDC src, const RECT& s, const RECT& paint, BYTE fade,
               bool xtiled, bool ytiled) {
  RECT meet;
  if (!::IntersectRect(&meet, &d, &paint)) return;
  if (!xtiled && !ytiled) {
    Blend(dst, d, src, s, fade);
    return;
  }
  int sw = s.right - s.left, sh = s.bottom - s.top;
  if (sw <= 0 || sh <= 0) return;
  int stepX = xtiled ? sw : d.right - d.left;
  int stepY = ytiled ? sh : d.bottom - d.top;
  if (stepX <= 0 || stepY <= 0) return;
  for (int y = d.top; y < d.bottom; y += stepY) {
    for (int x = d.left; x < d.right; x += stepX) {
      RECT cell = {x, y, std::min<LONG>(x + stepX, d.right), std::min<LONG>(y + stepY, d.bottom)};
      RECT part = s;
      if (xtiled) part.right = s.left + (cell.right - cell.left);
      if (ytiled) part.bottom = s.top + (cell.bottom - cell.top);
      Blend(dst, cell, src, part, fade);
    }
  }
}
}  // namespace

void CRenderEngine::DrawColor(const CPaintSurface& surface, const RECT& rcIn, DWORD color) {
  if (Alpha(color) == 0) return;
  RECT rc = rcIn;
  if (!surface.Pixels()) {
    if (Alpha(color) == 255) {
      HBRUSH brush = ::CreateSolidBrush(RGB(Red(color), Green(color), Blue(color)));
      ::FillRect(surface.dc, &rc, brush);
      ::DeleteObject(brush);
    } else {
      DibGraphics graphics(surface);
      graphics.FillRect(rc, color);
    }
    return;
  }
  if (!ClipToTarget(surface.dc, surface.width, surface.height, &rc)) return;
  DWORD src = Premultiply(color);
  for (LONG y = rc.top; y < rc.bottom; ++y) {
    DWORD* row = surface.Row(y);
    for (LONG x = rc.left; x < rc.right; ++x) row[x] = Over(src, row[x]);
  }
}

void CRenderEngine::DrawRoundColor(const CPaintSurface& surface, const RECT& rc, int rx, int ry, DWORD color) {
  if (Alpha(color) == 0 || rc.right <= rc.left || rc.bottom <= rc.top) return;
  if (rx == 0 && ry == 0) {
    DrawColor(surface, rc, color);
    return;
  }
  DibGraphics graphics(surface);
  graphics.FillRound(rc, rx, ry, color);
}

void CRenderEngine::DrawGradient(const CPaintSurface& surface, const RECT& rc, DWORD first, DWORD second,
                                 bool vertical) {
  int steps = vertical ? rc.bottom - rc.top : rc.right - rc.left;
  if (steps <= 0) return;
  for (int i = 0; i < steps; ++i) {
    DWORD mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      int a = (first >> shift) & 0xFF, b = (second >> shift) & 0xFF;
      mixed |= static_cast<DWORD>(a + (b - a) * i / std::max(1, steps - 1)) << shift;
    }
    RECT line = vertical ? RECT{rc.left, rc.top + i, rc.right, rc.top + i + 1}
                         : RECT{rc.left + i, rc.top, rc.left + i + 1, rc.bottom};
    DrawColor(surface, line, mixed);
  }
}

void CRenderEngine::DrawRect(const CPaintSurface& surface, const RECT& rc, int size, DWORD color) {
  DrawColor(surface, RECT{rc.left, rc.top, rc.right, rc.top + size}, color);
  DrawColor(surface, RECT{rc.left, rc.bottom - size, rc.right, rc.bottom}, color);
  DrawColor(surface, RECT{rc.left, rc.top + size, rc.left + size, rc.bottom - size}, color);
  DrawColor(surface, RECT{rc.right - size, rc.top + size, rc.right, rc.bottom - size}, color);
}

void CRenderEngine::DrawRoundRect(const CPaintSurface& surface, const RECT& rc, int size, int rx, int ry,
                                  DWORD color) {
  if (Alpha(color) == 0) return;
  DibGraphics graphics(surface);
  graphics.StrokeRound(rc, size, rx, ry, color);
}

bool CRenderEngine::DrawImage(const CPaintSurface& surface, CPaintManagerUI* manager, const RECT& control,
                              const RECT& paint, const std::wstring& descriptor,
                              const std::wstring& modifier) {
  if (!manager || descriptor.empty()) return false;
  const ImageDescriptor* parsed = manager->GetImageDescriptor(descriptor, modifier);
  return parsed && DrawImage(surface, manager, control, paint, *parsed);
}

bool CRenderEngine::DrawImage(const CPaintSurface& surface, CPaintManagerUI* manager, const RECT& control,
                              const RECT& paint, const ImageDescriptor& image) {
  if (!manager) return false;
  const LoadedImage* loaded = manager->GetImageEx(image.name, image.resourceType, image.mask, image.hsl);
  if (!loaded || !loaded->bitmap) return false;
  RECT dst = control;
  if (!IsEmptyRect(image.dest)) {
    dst = RECT{control.left + image.dest.left, control.top + image.dest.top,
               control.left + image.dest.right, control.top + image.dest.bottom};
    dst.right = std::min(dst.right, control.right);
    dst.bottom = std::min(dst.bottom, control.bottom);
  }
  RECT src = image.source;
  RECT whole = {0, 0, loaded->width, loaded->height};
  if (IsEmptyRect(src)) {
    src = whole;
  } else {
    src.right = std::min(src.right, whole.right);
    src.bottom = std::min(src.bottom, whole.bottom);
  }
  DrawImage(surface, *loaded, dst, paint, src, image.corner, image.fade, image.hole, image.xtiled,
            image.ytiled);
  return true;
}

void CRenderEngine::DrawImage(const CPaintSurface& surface, const LoadedImage& image, const RECT& dst,
                              const RECT& paint, const RECT& src, const RECT& corner, BYTE fade, bool hole,
                              bool xtiled, bool ytiled) {
  RECT meet;
  if (!::IntersectRect(&meet, &dst, &paint) || fade == 0) return;
  HDC mem = ::CreateCompatibleDC(surface.dc);
  HGDIOBJ old = ::SelectObject(mem, image.bitmap);
  // Column and row edges of the nine cells, destination and source.
  const LONG dx[4] = {dst.left, dst.left + corner.left, dst.right - corner.right, dst.right};
  const LONG dy[4] = {dst.top, dst.top + corner.top, dst.bottom - corner.bottom, dst.bottom};
  const LONG sx[4] = {src.left, src.left + corner.left, src.right - corner.right, src.right};
  const LONG sy[4] = {src.top, src.top + corner.top, src.bottom - corner.bottom, src.bottom};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      bool middle = row == 1 && col == 1;
      if (middle && hole) continue;
      RECT d = {dx[col], dy[row], dx[col + 1], dy[row + 1]};
      RECT s = {sx[col], sy[row], sx[col + 1], sy[row + 1]};
      BlendCell(surface.dc, d, mem, s, paint, fade, middle && xtiled, middle && ytiled);
    }
  }
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
}
