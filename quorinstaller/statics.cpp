// Process-wide objects made before wWinMain, in this order; nothing reads the
// references afterwards, they only force the creation.
#include <windows.h>

#include <gdiplus.h>

#include "quorinstaller/dlginstall/dlginstall.h"
#include "statreport/mirelstatmodule.h"
#include "utility/base/envhelper.h"
#include "utility/quorscriptengine/quorscriptengine.h"

namespace {

struct GdiplusStartupHolder {
  ULONG_PTR token = 0;
  GdiplusStartupHolder() {
    Gdiplus::GdiplusStartupInput input;  // version 1, no callback, nothing suppressed
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
  }
  ~GdiplusStartupHolder() { Gdiplus::GdiplusShutdown(token); }
};

GdiplusStartupHolder& GdiplusInitializer() {
  static GdiplusStartupHolder holder;
  return holder;
}

QuorScriptEngine& MakeEngine() {
  try {
    return QuorScriptEngine::GetInstance();
  } catch (...) {
    ExitProcess(static_cast<UINT>(E_FAIL));  // no state: nothing can run
  }
}

GdiplusStartupHolder& g_gdiplus = GdiplusInitializer();
QuorScriptEngine& g_engine = MakeEngine();
const bool g_statExitHook = CSingleT<MirelStatModule>::RegisterExitHook();
const bool g_notifyMap = CDlgInstall::BuildNotifyMap();
EnvHelper& g_envHelper = EnvHelper::GetInstance();

}  // namespace
