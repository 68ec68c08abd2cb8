#include "uiext/outlinetext.h"

#include <gdiplus.h>

#include <memory>

#include "uiext/textformat.h"

namespace {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

const ARGB kGlowColor = 0x64000000;  // black, alpha 100
const int kGlowThickness = 3;

// What one drawing makes, released whatever failed on the way (statuses are ignored:
// a missing object just draws nothing).
struct DrawingObjects {
  GpGraphics* graphics = nullptr;
  GpFont* font = nullptr;
  GpFontFamily* family = nullptr;
  GpStringFormat* format = nullptr;
  GpPath* path = nullptr;
  ~DrawingObjects() {
    if (path) GdipDeletePath(path);
    if (format) GdipDeleteStringFormat(format);
    if (family) GdipDeleteFontFamily(family);
    if (font) GdipDeleteFont(font);
    if (graphics) GdipDeleteGraphics(graphics);
  }
};

// The glow: the glyph outline stroked with widening translucent black pens, so the
// dark fades outwards, then the glyphs filled with the text colour on top.
void DrawGlowingPath(GpGraphics* graphics, GpPath* path, ARGB textColor) {
  // Each pen is centred on the outline, so the strokes overlap most close to it. Within 0.5 of the
  // line all three add up to about 78% black, up to 1 two give about 63%, and up to 1.5 one gives
  // 39%.
  for (int width = 1; width <= kGlowThickness; ++width) {
    GpPen* pen = nullptr;
    if (GdipCreatePen1(kGlowColor, static_cast<REAL>(width), UnitWorld, &pen) != Ok) continue;
    GdipSetPenLineJoin(pen, LineJoinRound);
    GdipDrawPath(graphics, pen, path);
    GdipDeletePen(pen);
  }
  GpSolidFill* brush = nullptr;
  if (GdipCreateSolidFill(textColor, &brush) != Ok) return;
  // The fill comes last so that it covers the half of each stroke that falls inside the glyphs.
  GdipFillPath(graphics, brush, path);
  GdipDeleteBrush(brush);
}

void ApplyStyle(GpStringFormat* format, UINT style) {
  const TextFormatStyle read = TextFormatFromStyle(style);
  if (read.endEllipsis) GdipSetStringFormatTrimming(format, StringTrimmingEllipsisCharacter);
  GdipSetStringFormatFlags(format, read.flags);
  GdipSetStringFormatAlign(format, read.align);
  GdipSetStringFormatLineAlign(format, read.lineAlign);
}

// From the font handle's logical font when it has one, else the dc's selected font.
GpFont* MakeFont(HDC dc, HFONT handle) {
  GpFont* font = nullptr;
  LOGFONTA logFont;
  if (handle && GetObjectA(handle, sizeof(logFont), &logFont) != 0)
    GdipCreateFontFromLogfontA(dc, &logFont, &font);
  else
    GdipCreateFontFromDC(dc, &font);
  // May be null when GDI+ rejects the font; the caller then keeps size 0.
  return font;
}

int Width(const RECT& rc) { return rc.right - rc.left; }

}  // namespace

std::wstring MiddleEllipsisText(const std::wstring& text, int width,
                                const OutlineTextMeasure& measure) {
  const int n = static_cast<int>(text.size());
  // Each round drops one unit on either side of the gap. With "abcdefgh" the candidates are
  // "abc...gh", "ab...h" and "a...". The loop stops at k == n, where half is 1 for an even length
  // and 0 for an odd one, so both substr calls stay in range.
  int half = n / 2;
  int k = half + 1;
  RECT measuring = {0, 0, 0, 0};
  measure(text, measuring);
  std::wstring candidate = text;
  while (k < n && Width(measuring) > width) {
    --half;
    ++k;
    candidate = text.substr(0, half) + L"..." + text.substr(k);
    measure(candidate, measuring);
  }
  // The loop also ends when candidates run out, so the last one still has to be checked.
  return Width(measuring) <= width ? candidate : text;
}

void DrawOutlineTextWith(HDC dc, const RECT& rect, const std::wstring& text, DWORD color,
                         const OutlineTextFont& font, UINT style,
                         const OutlineTextMeasure& measure) {
  if (!dc || text.empty()) return;
  DrawingObjects made;
  if (GdipCreateFromHDC(dc, &made.graphics) != Ok) return;
  GdipSetSmoothingMode(made.graphics, SmoothingModeAntiAlias);
  GdipSetInterpolationMode(made.graphics, InterpolationModeHighQualityBicubic);

  // The top byte of the colour is replaced by full opacity: 0x00112233 becomes 0xFF112233.
  const ARGB textColor = 0xFF000000u | (color & 0x00FFFFFFu);
  made.font = MakeFont(dc, font.handle);
  GdipCreateFontFamilyFromName(font.faceName.c_str(), nullptr, &made.family);
  const INT fontStyle = font.bold ? FontStyleBoldItalic : FontStyleRegular;
  REAL size = 0;
  if (made.font) GdipGetFontSize(made.font, &size);

  // GDI+ owns this shared format, so it is cloned before ApplyStyle changes it and is not deleted
  // here.
  GpStringFormat* typographic = nullptr;
  GdipStringFormatGetGenericTypographic(&typographic);
  if (typographic) GdipCloneStringFormat(typographic, &made.format);
  if (made.format) ApplyStyle(made.format, style);

  std::wstring shown = text;
  // Calling an empty std::function would throw, hence the test of measure.
  if ((style & DT_MIDELLIPSIS_UI) && measure) shown = MiddleEllipsisText(text, Width(rect), measure);

  if (!made.family || !made.format || GdipCreatePath(FillModeAlternate, &made.path) != Ok) return;
  const RectF layout(static_cast<REAL>(rect.left), static_cast<REAL>(rect.top),
                     static_cast<REAL>(Width(rect)), static_cast<REAL>(rect.bottom - rect.top));
  // The length -1 means null-terminated, and the font size loses its fraction: 12.75 becomes 12.
  GdipAddPathString(made.path, shown.c_str(), -1, made.family, fontStyle,
                    static_cast<REAL>(static_cast<int>(size)), &layout, made.format);
  DrawGlowingPath(made.graphics, made.path, textColor);
}
