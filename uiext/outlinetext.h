#pragma once
// Text drawn as a glyph outline filled with the text colour inside a soft dark glow;
// the toolkit's text drawing hands every text here when the window's "textdesigner"
// switch is on (never for DT_CALCRECT).
#include <windows.h>

class CPaintManagerUI;

// Bit 31 of a text style: middle ellipsis.
const UINT DT_MIDELLIPSIS_UI = 0x80000000u;

void DrawOutlineText(HDC dc, CPaintManagerUI* manager, RECT& rect, const wchar_t* text, int length,
                     DWORD color, int font, UINT style);
