// CRenderEngine: text, GDI or GDI+, with its alpha kept in a 32-bit buffer.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "uiext/outlinetext.h"
#include "uiext/textformat.h"
#include "uitoolkit/dibgraphics.h"
#include "uitoolkit/renderengine.h"
#include "uitoolkit/skinextensions.h"
#include "uitoolkit/textalpha.h"
#include "uitoolkit/uimanager.h"

namespace {
const UINT kMidEllipsis = DT_MIDELLIPSIS_UI;

void DrawTextGdi(const CPaintSurface& surface, HFONT font, RECT& rc, const std::wstring& text, DWORD color,
                 UINT style) {
  HDC hdc = surface.dc;
  if ((style & DT_CALCRECT) != 0) {
    HGDIOBJ old = ::SelectObject(hdc, font);
    ::DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, style & ~kMidEllipsis);
    ::SelectObject(hdc, old);
    return;
  }
  if (surface.HasPixels()) {
    BlendGdiText(surface, font, rc, text, color, style & ~kMidEllipsis);
    return;
  }
  HGDIOBJ old = ::SelectObject(hdc, font);
  int mode = ::SetBkMode(hdc, TRANSPARENT);
  COLORREF oldColor = ::SetTextColor(hdc, RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
  ::DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, style & ~kMidEllipsis);
  ::SetTextColor(hdc, oldColor);
  ::SetBkMode(hdc, mode);
  ::SelectObject(hdc, old);
}

void SetFormat(Gdiplus::StringFormat& format, UINT style) {
  const TextFormatStyle read = TextFormatFromStyle(style);
  format.SetFormatFlags(read.flags);
  if (read.endEllipsis) format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
  format.SetAlignment(read.align);
  format.SetLineAlignment(read.lineAlign);
}

void DrawTextGdiplus(const CPaintSurface& surface, CPaintManagerUI* manager, HFONT hfont, RECT& rc,
                     const std::wstring& text, DWORD color, UINT style) {
  HDC hdc = surface.dc;
  // From the wide LOGFONT: the HFONT constructor goes through the ANSI form, which
  // loses a CJK face name.
  LOGFONTW logfont = {};
  ::GetObjectW(hfont, sizeof(logfont), &logfont);
  Gdiplus::Font font(hdc, &logfont);
  // The typographic format: no extra padding around the text, so a text measured
  // to fit a width is drawn whole in it.
  const Gdiplus::StringFormat* typographic = Gdiplus::StringFormat::GenericTypographic();
  if (!typographic) return;  // GDI+ is not running
  std::unique_ptr<Gdiplus::StringFormat> format(typographic->Clone());
  if (!format) return;
  SetFormat(*format, style);
  const int length = static_cast<int>(text.size());
  if ((style & DT_CALCRECT) != 0) {
    Gdiplus::Graphics graphics(hdc);
    graphics.SetTextRenderingHint(
        static_cast<Gdiplus::TextRenderingHint>(manager->GetGdiplusTextRenderingHint()));
    Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rc.left), static_cast<Gdiplus::REAL>(rc.top),
                          static_cast<Gdiplus::REAL>(std::max<LONG>(rc.right - rc.left, 1)),
                          static_cast<Gdiplus::REAL>(std::max<LONG>(rc.bottom - rc.top, 1)));
    Gdiplus::RectF bounds;
    graphics.MeasureString(text.c_str(), length, &font, layout, format.get(), &bounds);
    rc.right = rc.left + static_cast<LONG>(std::ceil(bounds.Width));
    rc.bottom = rc.top + static_cast<LONG>(std::ceil(bounds.Height));
    return;
  }
  DibGraphics target(surface);
  Gdiplus::Graphics* graphics = target.Get();
  if (!graphics) return;
  graphics->SetTextRenderingHint(
      static_cast<Gdiplus::TextRenderingHint>(manager->GetGdiplusTextRenderingHint()));
  Gdiplus::SolidBrush brush(Gdiplus::Color(static_cast<BYTE>(color >> 24), static_cast<BYTE>(color >> 16),
                                           static_cast<BYTE>(color >> 8), static_cast<BYTE>(color)));
  Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rc.left), static_cast<Gdiplus::REAL>(rc.top),
                        static_cast<Gdiplus::REAL>(rc.right - rc.left),
                        static_cast<Gdiplus::REAL>(rc.bottom - rc.top));
  graphics->DrawString(text.c_str(), length, &font, layout, format.get(), &brush);
}
}  // namespace

std::wstring CRenderEngine::MidEllipsis(const CPaintSurface& surface, CPaintManagerUI* manager, const RECT& rc,
                                        const std::wstring& text, int font, UINT style) {
  const UINT measureStyle = (style & ~kMidEllipsis) | DT_CALCRECT;
  return MiddleEllipsisText(text, rc.right - rc.left, [&](const std::wstring& candidate, RECT& measuring) {
    DrawText(surface, manager, measuring, candidate, 0, font, measureStyle);
  });
}

void CRenderEngine::DrawText(const CPaintSurface& surface, CPaintManagerUI* manager, RECT& rc,
                             const std::wstring& text, DWORD color, int font, UINT style) {
  HDC hdc = surface.dc;
  if (!manager || !hdc) return;
  if (text.empty()) {
    if ((style & DT_CALCRECT) != 0) {
      rc.right = rc.left;
      rc.bottom = rc.top;
    }
    return;
  }
  HFONT hfont = manager->GetFont(font);
  const bool measuring = (style & DT_CALCRECT) != 0;
  if (manager->IsTextDesigner() && !measuring) {
    HGDIOBJ old = ::SelectObject(hdc, hfont);
    DrawOutlineText(hdc, manager, rc, text.c_str(), static_cast<int>(text.size()), color, font, style);
    ::SelectObject(hdc, old);
    return;
  }
  if ((style & kMidEllipsis) != 0 && !measuring) {
    std::wstring shortened = MidEllipsis(surface, manager, rc, text, font, style);
    DrawText(surface, manager, rc, shortened, color, font, style & ~kMidEllipsis);
    return;
  }
  if (manager->IsUseGdiplusText()) {
    DrawTextGdiplus(surface, manager, hfont, rc, text, color, style);
  } else {
    DrawTextGdi(surface, hfont, rc, text, color, style);
  }
}
