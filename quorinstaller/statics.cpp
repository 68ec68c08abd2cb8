// Process-wide objects made before wWinMain, in this order; nothing reads the
// references afterwards, they only force the creation.
#include <windows.h>

#include "quorinstaller/dlginstall/dlginstall.h"
#include "statreport/mirelstatmodule.h"
#include "uiext/gdiplussession.h"
#include "utility/base/envhelper.h"
#include "utility/quorscriptengine/quorscriptengine.h"

namespace {

CGdiplusSession& GdiplusInitializer() {
  static CGdiplusSession session;
  return session;
}

QuorScriptEngine& MakeEngine() {
  try {
    return QuorScriptEngine::GetInstance();
  } catch (...) {
    ExitProcess(static_cast<UINT>(E_FAIL));  // no state: nothing can run
  }
}

CGdiplusSession& g_gdiplus = GdiplusInitializer();
QuorScriptEngine& g_engine = MakeEngine();
const bool g_statExitHook = CSingleT<MirelStatModule>::RegisterExitHook();
const bool g_notifyMap = CDlgInstall::BuildNotifyMap();
EnvHelper& g_envHelper = EnvHelper::GetInstance();

}  // namespace
