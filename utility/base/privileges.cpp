/*
 * Switches one named privilege on or off in the current process's token: it opens the token, looks
 * up the privilege's LUID on the local system and adjusts it, and a step that fails ends the call.
 */
#include "utility/base/privileges.h"

#include <windows.h>

#include "utility/base/debugchannel.h"
#include "utility/base/scopeguard.h"

bool EnablePrivilege(const wchar_t* name, bool enable) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token)) {
    DEBUG_FAILURE(L"OpenProcessToken failed!");
    return false;
  }
  // Closes the token on every return below. It runs after DEBUG_FAILURE has read the error code.
  ScopeGuard closeToken([&token] {
    CloseHandle(token);
    token = nullptr;
  });

  LUID luid = {};
  if (!LookupPrivilegeValueW(nullptr, name, &luid)) {
    DEBUG_FAILURE(L"LookupPrivilegeValue failed!");
    return false;
  }
  TOKEN_PRIVILEGES request = {};
  request.PrivilegeCount = 1;
  request.Privileges[0].Luid = luid;
  request.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
  if (!AdjustTokenPrivileges(token, FALSE, &request, sizeof(request), nullptr, nullptr)) {
    DEBUG_FAILURE(L"AdjustTokenPrivileges failed!");
    return false;
  }
  return true;
}
