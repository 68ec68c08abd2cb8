#pragma once
// Text drawn by GDI into a 32-bit premultiplied buffer (a layered window's back
// buffer), where GDI leaves every pixel it touches with alpha 0: the repairs that
// give such text its alpha. Each keeps the pixels of its own road (the toolkit's
// GDI text, the rich edit's text services, the EnabledAlpha option) as they are.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "uitoolkit/paintsurface.h"

// GDI text in `color` (0xAARRGGBB) over the surface's pixels (which it must have):
// drawn white on black into a scratch bitmap, whose channels are the coverage with
// which the colour is blended in. `style` takes DrawText's DT_ flags.
void BlendGdiText(const CPaintSurface& surface, HFONT font, const RECT& rc, const std::wstring& text,
                  DWORD color, UINT style);

// Runs `draw`, which draws with GDI into `area` of `dc` (clipped to it), so that
// what it drew keeps the alpha of the pixels it was drawn over, or where those
// were fully transparent, gets the coverage of `textColor` (COLORREF) as alpha.
void DrawKeepingTextAlpha(HDC dc, const RECT& area, COLORREF textColor, const std::function<void()>& draw);

// The alpha of text drawn with alpha 0, as the EnabledAlpha option repairs it: in
// `pixels` (0xAARRGGBB), every pixel with alpha 0 and some colour gets the alpha
// max(a0, m * 255), a0 the alpha of the first pixel, m the largest of its red,
// green and blue as a fraction of 255 (rounded to float, the product truncated).
void RestoreTextAlpha(uint32_t* pixels, size_t count);
// The same over `area` of `dc` (copied out into a bottom-up 32-bit bitmap and back).
void RestoreTextAlpha(HDC dc, const RECT& area);
