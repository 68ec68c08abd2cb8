// Services, privileges and shutdown.
#include <windows.h>

#include <string>

#include "utility/base/debugchannel.h"
#include "utility/base/privileges.h"
#include "utility/base/scopeguard.h"
#include "utility/quorscriptengine/apimessages.h"
#include "utility/quorscriptengine/natives.h"
#include "utility/quorscriptengine/scriptargs.h"
#include "utility/quorscriptengine/shutdownseam.h"

namespace {

// A service that has not reached its state within this time never will for our
// purpose: the caller gets false instead of waiting for ever under the install lock.
const DWORD kServiceDeadlineMs = 30000;
// Each sleep follows the service's wait hint, kept within these bounds (a hint of 0
// would spin, a large one would overshoot the deadline).
const DWORD kMinSleepMs = 50;
const DWORD kMaxSleepMs = 1000;

ExitWindowsCall g_exitWindows = ExitWindowsEx;

int UnknownError(lua_State* L) {
  DEBUG_UNKNOWN_ERROR(L"Lua_SCM");  // the error is read before the first line
  return PushBool(L, false);
}

DWORD ClampSleep(DWORD hint) {
  if (hint < kMinSleepMs) return kMinSleepMs;
  if (hint > kMaxSleepMs) return kMaxSleepMs;
  return hint;
}

}  // namespace

ExitWindowsCall SetExitWindowsCall(ExitWindowsCall call) {
  ExitWindowsCall previous = g_exitWindows;
  g_exitWindows = call;
  return previous;
}

int Lua_SCM(lua_State* L) {
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, GENERIC_EXECUTE);
  if (!manager) {
    DEBUG_FAILURE(L"OpenSCManager failed!");
    return PushBool(L, false);
  }
  ScopeGuard closeManager([&manager] {
    CloseServiceHandle(manager);
    manager = nullptr;
  });

  const std::wstring name = ArgText(L, 1);
  SC_HANDLE service =
      OpenServiceW(manager, name.c_str(), SERVICE_QUERY_STATUS | SERVICE_START | SERVICE_STOP);
  if (!service) {
    if (GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST) return PushBool(L, true);  // nothing to do
    DEBUG_FAILURE(L"OpenService failed!");
    return PushBool(L, false);
  }
  ScopeGuard closeService([&service] {
    CloseServiceHandle(service);
    service = nullptr;
  });

  SERVICE_STATUS status = {};
  if (!QueryServiceStatus(service, &status)) {
    DEBUG_FAILURE(L"QueryServiceStatus failed!");
    return PushBool(L, false);
  }

  const std::wstring command = ArgText(L, 2);
  DWORD target = 0;
  bool startRequested = false;
  if (_wcsicmp(command.c_str(), L"start") == 0) {
    target = SERVICE_RUNNING;
    if (status.dwCurrentState == SERVICE_STOPPED) {
      if (!StartServiceW(service, 0, nullptr)) {
        DEBUG_FAILURE(L"StartService failed!");
        return PushBool(L, false);
      }
      startRequested = true;
    }
  } else if (_wcsicmp(command.c_str(), L"stop") == 0) {
    target = SERVICE_STOPPED;
    if (status.dwCurrentState == SERVICE_RUNNING &&
        !ControlService(service, SERVICE_CONTROL_STOP, &status)) {
      DEBUG_FAILURE(L"StopService failed!");
      return PushBool(L, false);
    }
  } else {
    return UnknownError(L);
  }

  // The state tested after each sleep is the one queried before it.
  const DWORD started = GetTickCount();
  if (!QueryServiceStatus(service, &status)) return UnknownError(L);
  for (;;) {
    Sleep(ClampSleep(status.dwWaitHint));
    if (status.dwCurrentState == target) return PushBool(L, true);
    if (startRequested && status.dwCurrentState == SERVICE_STOPPED) {
      // Started, then stopped again: it failed to start and will not run.
      DebugLine(L"Lua_SCM: service %s stopped while starting, exit code %lu\r\n", name.c_str(),
                status.dwWin32ExitCode);
      return PushBool(L, false);
    }
    if (GetTickCount() - started >= kServiceDeadlineMs) {
      DebugLine(L"Lua_SCM: service %s did not reach state %lu in %lu ms (state %lu)\r\n",
                name.c_str(), target, kServiceDeadlineMs, status.dwCurrentState);
      return PushBool(L, false);
    }
    if (!QueryServiceStatus(service, &status)) return UnknownError(L);
  }
}

int Lua_EnablePrivilege(lua_State* L) {
  // The last two arguments: the name before last, the flag last.
  const int top = lua_gettop(L);
  const std::wstring name = top >= 2 ? ArgText(L, top - 1) : std::wstring();
  const bool enable = top >= 1 && ArgFlag(L, top);
  return PushBool(L, EnablePrivilege(name.c_str(), enable));
}

int Lua_ExitWindows(lua_State* L) {
  EnablePrivilege(L"SeShutdownPrivilege", true);  // held but possibly disabled
  const DWORD reason = static_cast<DWORD>(ArgInt(L, 2));
  const UINT flags = static_cast<UINT>(ArgInt(L, 1));
  return PushBool(L, g_exitWindows(flags, reason) != FALSE);
}
