#pragma once
// How DrawText's DT_ flags read as a GDI+ string format: the one reading shared by
// the toolkit's GDI+ text and the outline text.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

struct TextFormatStyle {
  INT flags = 0;  // no wrap for DT_SINGLELINE, no clip for DT_NOCLIP; nothing else
  Gdiplus::StringAlignment align = Gdiplus::StringAlignmentNear;      // DT_CENTER, DT_RIGHT
  Gdiplus::StringAlignment lineAlign = Gdiplus::StringAlignmentNear;  // DT_VCENTER, DT_BOTTOM
  bool endEllipsis = false;  // DT_END_ELLIPSIS: trimmed with an ellipsis character
};

TextFormatStyle TextFormatFromStyle(UINT style);
