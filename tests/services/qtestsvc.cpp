// Test service: qtestsvc.exe MODE. The service name comes from the service manager.
//   accept   runs and accepts stop
//   refuse   runs and accepts no control
//   pending  stays start-pending
//   fail     starts, then stops with an error after a second (a start that fails)
// Every mode ends when the event "Global\qtestsvc-quit-<name>" is set.
#include <windows.h>

#include <string>

namespace {

std::wstring g_mode;
SERVICE_STATUS_HANDLE g_handle = nullptr;
SERVICE_STATUS g_status = {};
HANDLE g_quit = nullptr;

void Report(DWORD state, DWORD accepted, DWORD hint, DWORD exitCode = NO_ERROR) {
  g_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  g_status.dwCurrentState = state;
  g_status.dwControlsAccepted = accepted;
  g_status.dwWaitHint = hint;
  g_status.dwWin32ExitCode = exitCode;
  g_status.dwServiceSpecificExitCode = exitCode == ERROR_SERVICE_SPECIFIC_ERROR ? 7 : 0;
  ++g_status.dwCheckPoint;
  SetServiceStatus(g_handle, &g_status);
}

DWORD WINAPI Control(DWORD control, DWORD, void*, void*) {
  if (control == SERVICE_CONTROL_STOP && g_mode == L"accept") {
    Report(SERVICE_STOP_PENDING, 0, 500);
    SetEvent(g_quit);
    return NO_ERROR;
  }
  if (control == SERVICE_CONTROL_INTERROGATE) return NO_ERROR;
  return ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI ServiceMain(DWORD, LPWSTR* argv) {
  const std::wstring name = argv[0];
  g_handle = RegisterServiceCtrlHandlerExW(name.c_str(), Control, nullptr);
  if (!g_handle) return;
  g_quit = CreateEventW(nullptr, TRUE, FALSE, (L"Global\\qtestsvc-quit-" + name).c_str());
  if (g_mode == L"fail") {
    Report(SERVICE_START_PENDING, 0, 200);
    Sleep(1000);
    Report(SERVICE_STOPPED, 0, 0, ERROR_SERVICE_SPECIFIC_ERROR);
    return;
  }
  if (g_mode == L"pending") {
    Report(SERVICE_START_PENDING, 0, 200);
    while (WaitForSingleObject(g_quit, 500) == WAIT_TIMEOUT) Report(SERVICE_START_PENDING, 0, 200);
  } else {
    Report(SERVICE_RUNNING, g_mode == L"accept" ? SERVICE_ACCEPT_STOP : 0, 0);
    WaitForSingleObject(g_quit, INFINITE);
  }
  Report(SERVICE_STOPPED, 0, 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  g_mode = argc > 1 ? argv[1] : L"accept";
  SERVICE_TABLE_ENTRYW table[] = {{const_cast<wchar_t*>(L""), ServiceMain}, {nullptr, nullptr}};
  return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
