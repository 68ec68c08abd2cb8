#pragma once
// All drawing of the toolkit. Targets are paint surfaces; when one has pixels (the
// window's back buffer) colours, images and text are blended into its
// premultiplied pixels with correct alpha (plain GDI would leave alpha 0).
// Colours are 0xAARRGGBB.
#include <windows.h>

#include <string>

#include "uitoolkit/paintsurface.h"

class CPaintManagerUI;
struct ImageDescriptor;
struct LoadedImage;

class CRenderEngine {
 public:
  // Fills rc with the colour (source-over), inside the surface DC's clip box.
  static void DrawColor(const CPaintSurface& surface, const RECT& rc, DWORD color);
  // The rounded background rule: alpha 0 paints nothing; radii 0,0 fill the
  // rectangle; otherwise an anti-aliased rounded rectangle from (left, top) to
  // (right - 1, bottom - 1), or the inscribed ellipse when 2*rx >= width and
  // 2*ry >= height, outlined with a 1-pixel pen and filled, both in the colour.
  static void DrawRoundColor(const CPaintSurface& surface, const RECT& rc, int rx, int ry, DWORD color);
  // Vertical (or horizontal) two-colour gradient.
  static void DrawGradient(const CPaintSurface& surface, const RECT& rc, DWORD first, DWORD second,
                           bool vertical);
  // A rectangle outline of the given width.
  static void DrawRect(const CPaintSurface& surface, const RECT& rc, int size, DWORD color);
  static void DrawRoundRect(const CPaintSurface& surface, const RECT& rc, int size, int rx, int ry,
                            DWORD color);

  // Draws the descriptor over the control: parsed descriptor and image from the
  // manager's caches, source to destination (destination relative to the control,
  // cut at its right and bottom edges, all zero = the whole control), corner nine
  // grid, fade, hole, x/y tiling, premultiplied alpha. False when nothing drawn.
  static bool DrawImage(const CPaintSurface& surface, CPaintManagerUI* manager, const RECT& control,
                        const RECT& paint, const std::wstring& descriptor, const std::wstring& modifier = L"");
  // Draws an already parsed descriptor.
  static bool DrawImage(const CPaintSurface& surface, CPaintManagerUI* manager, const RECT& control,
                        const RECT& paint, const ImageDescriptor& image);
  // Bitmap part src to dst, with the corner grid and tiling flags.
  static void DrawImage(const CPaintSurface& surface, const LoadedImage& image, const RECT& dst,
                        const RECT& paint, const RECT& src, const RECT& corner, BYTE fade, bool hole,
                        bool xtiled, bool ytiled);

  // Text in the manager's font id: GDI+ when the manager asks for GDI+ text (with
  // its rendering hint), else GDI; DrawOutlineText when its "textdesigner" is on and
  // the style lacks DT_CALCRECT. DT_CALCRECT measures into rc. Bit 31 of style is
  // the middle ellipsis.
  static void DrawText(const CPaintSurface& surface, CPaintManagerUI* manager, RECT& rc,
                       const std::wstring& text, DWORD color, int font, UINT style);
  // The text shortened with "..." in its middle until it fits rc's width (the
  // text itself when it fits or nothing shorter does).
  static std::wstring MidEllipsis(const CPaintSurface& surface, CPaintManagerUI* manager, const RECT& rc,
                                  const std::wstring& text, int font, UINT style);
};
