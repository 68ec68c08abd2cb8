// GDI+ for a test program that draws through the toolkit, started before main as
// the installer starts it (the toolkit itself never does).
#include "uiext/gdiplussession.h"

namespace {
const CGdiplusSession g_gdiplus;
}  // namespace
