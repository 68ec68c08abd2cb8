#include "uitoolkit/textalpha.h"

#include <algorithm>
#include <vector>

#include "utility/base/dib32.h"

namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A 32-bit bitmap selected into a memory DC.
struct Scratch {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
  int width, height;

  Scratch(int width, int height, bool topDown) : width(width), height(height) {
    void* p = nullptr;
    bitmap = CreateDib32(width, height, &p, !topDown);
    if (!bitmap) return;
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
    bits = static_cast<uint32_t*>(p);
  }
  ~Scratch() {
    if (dc) {
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    if (bitmap) DeleteObject(bitmap);
  }
  bool ok() const { return bits != nullptr; }
  // The scratch's size of `from` at `at`'s top left copied in, ready to be read.
  void CopyIn(HDC from, const RECT& at) {
    BitBlt(dc, 0, 0, width, height, from, at.left, at.top, SRCCOPY);
    GdiFlush();
  }
  void CopyOut(HDC to, const RECT& at) const { BitBlt(to, at.left, at.top, width, height, dc, 0, 0, SRCCOPY); }
};

inline uint32_t Alpha(uint32_t p) { return p >> 24; }

// Straight colour of a premultiplied pixel, made opaque.
uint32_t Unpremultiply(uint32_t p) {
  uint32_t a = Alpha(p);
  if (a == 255) return p;
  auto c = [&](int shift) { return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a); };
  return 0xFF000000u | (c(16) << 16) | (c(8) << 8) | c(0);
}

uint32_t Premultiply(uint32_t rgb, uint32_t a) {
  auto c = [&](int shift) { return (((rgb >> shift) & 0xFF) * a + 127) / 255; };
  return (a << 24) | (c(16) << 16) | (c(8) << 8) | c(0);
}

// How much of the text colour a drawn pixel holds over the fill it was drawn on:
// the largest channel change over the largest possible one.
uint32_t Coverage(uint32_t drawn, uint32_t fill, uint32_t text) {
  int best = 0, span = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int d = int((drawn >> shift) & 0xFF), f = int((fill >> shift) & 0xFF), t = int((text >> shift) & 0xFF);
    int s = std::abs(t - f);
    if (s > span) {
      span = s;
      best = std::abs(d - f);
    }
  }
  if (span == 0) return 255;
  return uint32_t(std::min(255, best * 255 / span));
}

// COLORREF (0x00BBGGRR) as a pixel (0xAARRGGBB).
uint32_t PixelOf(COLORREF c) {
  return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// What the text is drawn over: each pixel's straight colour, opaque; `fill` where
// nothing was.
void MakeOpaque(const uint32_t* original, uint32_t* out, size_t count, uint32_t fill) {
  for (size_t i = 0; i < count; ++i) out[i] = Alpha(original[i]) == 0 ? fill : Unpremultiply(original[i]);
}

// Back to premultiplied pixels: what GDI drew on (alpha 0 now) takes the alpha it
// was drawn over, or the text's coverage where that was none; the rest is left.
void MergeDrawn(const uint32_t* original, uint32_t* drawn, size_t count, uint32_t fill, uint32_t text) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t a = Alpha(original[i]);
    if (Alpha(drawn[i]) != 0)
      drawn[i] = original[i];
    else if (a != 0)
      drawn[i] = Premultiply(drawn[i], a);
    else
      drawn[i] = Premultiply(text, Coverage(drawn[i], fill, text));
  }
}

}  // namespace

void BlendGdiText(const CPaintSurface& surface, HFONT font, const RECT& rc, const std::wstring& text,
                  DWORD color, UINT style) {
  DWORD* pixels = surface.Pixels();
  if (!pixels) return;
  RECT area = (style & DT_NOCLIP) != 0 ? RECT{0, 0, surface.width, surface.height} : rc;
  RECT clip;
  int kind = ::GetClipBox(surface.dc, &clip);
  if (kind == NULLREGION) return;
  RECT bounds = {0, 0, surface.width, surface.height};
  if (kind != ERROR) ::IntersectRect(&bounds, &bounds, &clip);
  if (!::IntersectRect(&area, &area, &bounds)) return;
  const int w = area.right - area.left, h = area.bottom - area.top;

  Scratch scratch(w, h, true);
  if (!scratch.ok()) return;
  HGDIOBJ oldFont = ::SelectObject(scratch.dc, font);
  ::SetBkMode(scratch.dc, TRANSPARENT);
  ::SetTextColor(scratch.dc, RGB(255, 255, 255));
  ::SetViewportOrgEx(scratch.dc, -area.left, -area.top, nullptr);
  RECT r = rc;
  ::DrawTextW(scratch.dc, text.c_str(), static_cast<int>(text.size()), &r, style);
  ::GdiFlush();

  const DWORD ca = color >> 24;
  const DWORD cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
  const uint32_t* cover = scratch.bits;
  for (int y = 0; y < h; ++y) {
    DWORD* row = surface.Row(area.top + y);
    for (int x = 0; x < w; ++x) {
      DWORD c = cover[y * w + x];
      if ((c & 0xFFFFFF) == 0) continue;
      DWORD kb = (c & 0xFF) * ca / 255, kg = ((c >> 8) & 0xFF) * ca / 255, kr = ((c >> 16) & 0xFF) * ca / 255;
      DWORD ka = std::max(kb, std::max(kg, kr));
      DWORD d = row[area.left + x];
      DWORD db = d & 0xFF, dg = (d >> 8) & 0xFF, dr = (d >> 16) & 0xFF, da = d >> 24;
      DWORD ob = (cb * kb + db * (255 - kb)) / 255;
      DWORD og = (cg * kg + dg * (255 - kg)) / 255;
      DWORD orr = (cr * kr + dr * (255 - kr)) / 255;
      DWORD oa = ka + da * (255 - ka) / 255;
      oa = std::max(oa, std::max(ob, std::max(og, orr)));
      row[area.left + x] = (oa << 24) | (orr << 16) | (og << 8) | ob;
    }
  }
  ::SelectObject(scratch.dc, oldFont);
}

void DrawKeepingTextAlpha(HDC dc, const RECT& area, COLORREF textColor, const std::function<void()>& draw) {
  if (Empty(area)) return;
  int w = area.right - area.left, h = area.bottom - area.top;
  Scratch scratch(w, h, true);
  if (!scratch.ok()) return;
  scratch.CopyIn(dc, area);
  size_t count = size_t(w) * h;
  std::vector<uint32_t> original(scratch.bits, scratch.bits + count);
  // GDI draws with alpha 0 over an opaque background: the text goes onto the
  // straight colours; a fully transparent pixel gets the opposite of the text's
  // brightness, so the text's coverage can be read back from the change.
  uint32_t text = PixelOf(textColor);
  int luma = (((text >> 16) & 0xFF) * 3 + ((text >> 8) & 0xFF) * 6 + (text & 0xFF)) / 10;
  uint32_t fill = luma < 128 ? 0xFFFFFFFFu : 0xFF000000u;
  MakeOpaque(original.data(), scratch.bits, count, fill);
  scratch.CopyOut(dc, area);
  // Drawn in place: the text services' selection drawing goes wrong in a DC whose
  // origin was moved.
  int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  draw();
  RestoreDC(dc, saved);
  scratch.CopyIn(dc, area);
  MergeDrawn(original.data(), scratch.bits, count, fill, text);
  scratch.CopyOut(dc, area);
}

void RestoreTextAlpha(uint32_t* pixels, size_t count) {
  if (count == 0) return;
  uint32_t a0 = Alpha(pixels[0]);
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = pixels[i];
    if (Alpha(p) != 0 || (p & 0xFFFFFF) == 0) continue;
    double r = ((p >> 16) & 0xFF) / 255.0, g = ((p >> 8) & 0xFF) / 255.0, b = (p & 0xFF) / 255.0;
    float m = float(std::max(r, std::max(g, b)));
    uint32_t a = uint32_t(m * 255.0f);
    pixels[i] = (std::max(a0, a) << 24) | (p & 0xFFFFFF);
  }
}

void RestoreTextAlpha(HDC dc, const RECT& area) {
  if (Empty(area)) return;
  int w = area.right - area.left, h = area.bottom - area.top;
  Scratch copy(w, h, false);
  if (!copy.ok()) return;
  copy.CopyIn(dc, area);
  RestoreTextAlpha(copy.bits, size_t(w) * h);
  copy.CopyOut(dc, area);
}
