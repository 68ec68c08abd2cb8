#include "uiext/textformat.h"

TextFormatStyle TextFormatFromStyle(UINT style) {
  TextFormatStyle format;
  if ((style & DT_SINGLELINE) != 0) format.flags |= Gdiplus::StringFormatFlagsNoWrap;
  if ((style & DT_NOCLIP) != 0) format.flags |= Gdiplus::StringFormatFlagsNoClip;
  if ((style & DT_CENTER) != 0) {
    format.align = Gdiplus::StringAlignmentCenter;
  } else if ((style & DT_RIGHT) != 0) {
    format.align = Gdiplus::StringAlignmentFar;
  }
  if ((style & DT_VCENTER) != 0) {
    format.lineAlign = Gdiplus::StringAlignmentCenter;
  } else if ((style & DT_BOTTOM) != 0) {
    format.lineAlign = Gdiplus::StringAlignmentFar;
  }
  format.endEllipsis = (style & DT_END_ELLIPSIS) != 0;
  return format;
}
