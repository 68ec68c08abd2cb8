// Lua_ExitWindows up to the call that would end the session: the call is replaced
// here, so the machine stays up.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "lua.h"
#include "utility/base/privileges.h"
#include "utility/quorscriptengine/quorscriptengine.h"
#include "utility/quorscriptengine/shutdownseam.h"

namespace {

struct Seen {
  int calls = 0;
  UINT flags = 0;
  DWORD reason = 0;
  bool privilegeEnabled = false;
} g_seen;

bool ShutdownPrivilegeEnabled() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  LUID luid = {};
  LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &luid);
  PRIVILEGE_SET set = {};
  set.PrivilegeCount = 1;
  set.Control = PRIVILEGE_SET_ALL_NECESSARY;
  set.Privilege[0].Luid = luid;
  BOOL enabled = FALSE;
  PrivilegeCheck(token, &set, &enabled);
  CloseHandle(token);
  return enabled != FALSE;
}

BOOL WINAPI RecordExit(UINT flags, DWORD reason) {
  ++g_seen.calls;
  g_seen.flags = flags;
  g_seen.reason = reason;
  g_seen.privilegeEnabled = ShutdownPrivilegeEnabled();
  return g_seen.calls == 1;  // the first request "succeeds", the second fails
}

bool ScriptResult(const char* code) {
  QuorScriptEngine& engine = QuorScriptEngine::GetInstance();
  EXPECT_TRUE(engine.RunScriptBuffer(code, strlen(code), "exitwindows"));
  lua_getglobal(engine.state, "result");
  bool value = lua_toboolean(engine.state, -1) != 0;
  lua_settop(engine.state, 0);
  return value;
}

}  // namespace

TEST(ExitWindows, EnablesTheShutdownPrivilegeThenPassesFlagsAndReason) {
  const ExitWindowsCall previous = SetExitWindowsCall(RecordExit);
  ASSERT_TRUE(EnablePrivilege(L"SeShutdownPrivilege", false));
  ASSERT_FALSE(ShutdownPrivilegeEnabled());

  EXPECT_TRUE(ScriptResult("result = Lua_ExitWindows(0x12, 0x80020003)"));
  EXPECT_EQ(1, g_seen.calls);
  EXPECT_EQ(0x12u, g_seen.flags);  // EWX_REBOOT | EWX_FORCEIFHUNG, unchanged
  EXPECT_EQ(0x80020003u, g_seen.reason);
  EXPECT_TRUE(g_seen.privilegeEnabled);

  EXPECT_FALSE(ScriptResult("result = Lua_ExitWindows(1, 0)"));  // the call's failure
  EXPECT_EQ(2, g_seen.calls);
  SetExitWindowsCall(previous);
}
