#pragma once
// Text drawn as a glyph outline filled with the text colour inside a soft dark glow;
// the toolkit's text drawing hands every text here when the window's "textdesigner"
// switch is on (never for DT_CALCRECT).
#include <windows.h>

#include <functional>
#include <string>

// Bit 31 of a text style: middle ellipsis.
const UINT DT_MIDELLIPSIS_UI = 0x80000000u;

// The font of the drawing, as the window manager has it for the text's font id.
struct OutlineTextFont {
  HFONT handle = nullptr;  // the font of the id; null: the font selected into the dc
  std::wstring faceName;
  bool bold = false;
};
// Measures a text into the measuring rectangle (the toolkit's text drawing with
// DT_CALCRECT); the same rectangle is handed to every measurement of one drawing.
typedef std::function<void(const std::wstring& text, RECT& measuring)> OutlineTextMeasure;

// Draws the text into the rectangle; nothing for an empty text. The colour's alpha is
// not used. measure is needed only for the middle ellipsis (bit 31 of the style).
void DrawOutlineTextWith(HDC dc, const RECT& rect, const std::wstring& text, DWORD color,
                         const OutlineTextFont& font, UINT style, const OutlineTextMeasure& measure);

// The middle-ellipsis text for a width: the text itself when it fits; else the first
// candidate that fits, each one more unit shorter on both sides of "..."; the text
// itself again when none fits.
std::wstring MiddleEllipsisText(const std::wstring& text, int width,
                                const OutlineTextMeasure& measure);
