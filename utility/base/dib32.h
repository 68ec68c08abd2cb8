#pragma once
// The one maker of 32-bit DIB sections (BI_RGB, B G R A in memory), shared by the
// toolkit and its skin extensions.
#include <windows.h>

// A width x height DIB section, all zero; *bits receives its pixels. Rows run top
// down unless bottomUp. Null (and *bits null) on failure.
HBITMAP CreateDib32(int width, int height, void** bits, bool bottomUp = false);
