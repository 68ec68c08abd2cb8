// The end of the Windows session during an install: refused while the install worker
// runs (its script may be between the payload and the uninstall entry), with a reason
// that Windows shows; a forced end then ends the run without a success notice.
#include <windows.h>

#include "quorinstaller/dlginstall/dlginstall.h"
#include "utility/base/debugchannel.h"
#include "utility/base/exitcodes.h"

namespace {

const wchar_t kBlockReason[] = L"正在安装，请等待安装完成";

// The reason calls came with Windows Vista: looked up, so that the installer still
// starts (and its script refuses the old Windows) where they are missing.
FARPROC User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? GetProcAddress(user32, name) : nullptr;
}

}  // namespace

void CDlgInstall::BlockSessionEnd() {
  typedef BOOL(WINAPI * CreateReason)(HWND, LPCWSTR);
  auto create = reinterpret_cast<CreateReason>(User32Function("ShutdownBlockReasonCreate"));
  if (create && !create(GetHWND(), kBlockReason)) DEBUG_FAILURE(L"ShutdownBlockReasonCreate failed.");
}

void CDlgInstall::UnblockSessionEnd() {
  typedef BOOL(WINAPI * DestroyReason)(HWND);
  auto destroy = reinterpret_cast<DestroyReason>(User32Function("ShutdownBlockReasonDestroy"));
  if (destroy) destroy(GetHWND());
}

bool CDlgInstall::OnSessionEndMessage(UINT message, WPARAM wParam, LRESULT& result) {
  if (!workerRunning_) return false;
  if (message == WM_QUERYENDSESSION) {
    DebugLine(L"session end refused: the install is running\r\n");
    result = FALSE;
    return true;
  }
  if (message == WM_ENDSESSION && wParam) {
    // Windows ends the process once this returns; the install did not finish.
    DebugLine(L"session ends during the install\r\n");
    ExitProcess(kExitSessionEnded);
  }
  return false;
}
