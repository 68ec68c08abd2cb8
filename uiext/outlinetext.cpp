#include "uiext/outlinetext.h"

#include <gdiplus.h>

#include <memory>

namespace {

const Gdiplus::ARGB kGlowColor = 0x64000000;  // black, alpha 100
const int kGlowThickness = 3;

// The glow: the glyph outline stroked with widening translucent black pens, so the
// dark fades outwards, then the glyphs filled with the text colour on top.
void DrawGlowingPath(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& path,
                     Gdiplus::ARGB textColor) {
  for (int width = 1; width <= kGlowThickness; ++width) {
    Gdiplus::Pen pen(Gdiplus::Color(kGlowColor), static_cast<Gdiplus::REAL>(width));
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    graphics.DrawPath(&pen, &path);
  }
  Gdiplus::SolidBrush brush{Gdiplus::Color(textColor)};
  graphics.FillPath(&brush, &path);
}

void ApplyStyle(Gdiplus::StringFormat& format, UINT style) {
  if (style & DT_END_ELLIPSIS) format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
  INT flags = 0;
  if (style & DT_NOCLIP) flags |= Gdiplus::StringFormatFlagsNoClip;
  if (style & DT_SINGLELINE) flags |= Gdiplus::StringFormatFlagsNoWrap;
  format.SetFormatFlags(flags);
  if (style & DT_CENTER)
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
  else if (style & DT_RIGHT)
    format.SetAlignment(Gdiplus::StringAlignmentFar);
  else
    format.SetAlignment(Gdiplus::StringAlignmentNear);
  if (style & DT_VCENTER)
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  else if (style & DT_BOTTOM)
    format.SetLineAlignment(Gdiplus::StringAlignmentFar);
  else
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
}

std::unique_ptr<Gdiplus::Font> MakeFont(HDC dc, HFONT handle) {
  LOGFONTA logFont;
  if (handle && GetObjectA(handle, sizeof(logFont), &logFont) != 0)
    return std::unique_ptr<Gdiplus::Font>(new Gdiplus::Font(dc, &logFont));
  return std::unique_ptr<Gdiplus::Font>(new Gdiplus::Font(dc));
}

int Width(const RECT& rc) { return rc.right - rc.left; }

}  // namespace

std::wstring MiddleEllipsisText(const std::wstring& text, int width,
                                const OutlineTextMeasure& measure) {
  const int n = static_cast<int>(text.size());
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
  return Width(measuring) <= width ? candidate : text;
}

void DrawOutlineTextWith(HDC dc, const RECT& rect, const std::wstring& text, DWORD color,
                         const OutlineTextFont& font, UINT style,
                         const OutlineTextMeasure& measure) {
  if (!dc || text.empty()) return;
  Gdiplus::Graphics graphics(dc);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);

  const Gdiplus::ARGB textColor = 0xFF000000u | (color & 0x00FFFFFFu);
  std::unique_ptr<Gdiplus::Font> gdiFont = MakeFont(dc, font.handle);
  Gdiplus::FontFamily family(font.faceName.c_str());
  const INT fontStyle = font.bold ? Gdiplus::FontStyleBoldItalic : Gdiplus::FontStyleRegular;
  const int size = static_cast<int>(gdiFont->GetSize());

  Gdiplus::StringFormat format(Gdiplus::StringFormat::GenericTypographic());
  ApplyStyle(format, style);

  std::wstring shown = text;
  if ((style & DT_MIDELLIPSIS_UI) && measure) shown = MiddleEllipsisText(text, Width(rect), measure);

  Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                        static_cast<Gdiplus::REAL>(Width(rect)),
                        static_cast<Gdiplus::REAL>(rect.bottom - rect.top));
  Gdiplus::GraphicsPath path;
  path.AddString(shown.c_str(), -1, &family, fontStyle, static_cast<Gdiplus::REAL>(size), layout,
                 &format);
  DrawGlowingPath(graphics, path, textColor);
}
