// Lua_SCM on Wine's service manager, with test services installed and removed here,
// and the privilege function on the installer's own token.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace {

std::wstring TestBin() {
  wchar_t buffer[MAX_PATH] = {};
  GetEnvironmentVariableW(L"QUOR_TESTBIN", buffer, MAX_PATH);
  return buffer;
}

// Installs qtestsvc in one mode for the life of the object; removes it afterwards.
class TestService {
 public:
  TestService(const std::wstring& mode)
      : name_(L"qtestsvc-" + mode + L"-" + std::to_wstring(GetCurrentProcessId())) {
    manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    const std::wstring binary = L"\"" + qtest::JoinPath(TestBin(), L"qtestsvc.exe") + L"\" " + mode;
    service_ = CreateServiceW(manager_, name_.c_str(), name_.c_str(), SERVICE_ALL_ACCESS,
                              SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                              binary.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  ~TestService() {
    if (HANDLE quit = OpenEventW(EVENT_MODIFY_STATE, FALSE, (L"Global\\qtestsvc-quit-" + name_).c_str())) {
      SetEvent(quit);
      CloseHandle(quit);
    }
    for (int i = 0; i < 100 && State() != SERVICE_STOPPED; ++i) Sleep(100);
    if (service_) {
      DeleteService(service_);
      CloseServiceHandle(service_);
    }
    if (manager_) CloseServiceHandle(manager_);
  }
  bool Installed() const { return service_ != nullptr; }
  const std::wstring& Name() const { return name_; }
  DWORD State() const {
    SERVICE_STATUS status = {};
    return service_ && QueryServiceStatus(service_, &status) ? status.dwCurrentState : 0;
  }

 private:
  std::wstring name_;
  SC_HANDLE manager_ = nullptr;
  SC_HANDLE service_ = nullptr;
};

}  // namespace

TEST(Services, StartAndStopReachTheirStates) {
  TestService accept(L"accept");
  TestService refuse(L"refuse");
  ASSERT_TRUE(accept.Installed());
  ASSERT_TRUE(refuse.Installed());
  const std::string a = qtest::LuaString(accept.Name()), r = qtest::LuaString(refuse.Name());
  qtest::ScriptRun run = qtest::RunScript(L"scm",
      "out(Lua_SCM('qtestsvc-none', 'start'), Lua_SCM('qtestsvc-none', 'bogus'))\n"
      "out(Lua_SCM(" + a + ", 'START'))\n"
      "out(Lua_SCM(" + a + ", 'start'))\n"   // already running
      "out(Lua_SCM(" + a + ", 'Stop'))\n"
      "out(Lua_SCM(" + a + ", 'stop'))\n"    // already stopped
      "out(Lua_SCM(" + a + ", 'restart'))\n"
      "out(Lua_SCM(" + r + ", 'start'))\n"
      "out(Lua_SCM(" + r + ", 'stop'))\n");
  ASSERT_EQ(8u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ("true\ttrue", run.lines[0]);  // no such service: nothing to do
  EXPECT_EQ("true", run.lines[1]);
  EXPECT_EQ("true", run.lines[2]);
  EXPECT_EQ("true", run.lines[3]);
  EXPECT_EQ("true", run.lines[4]);
  EXPECT_EQ("false", run.lines[5]);
  EXPECT_TRUE(run.run.HasDebug("Unknow Error in fun:Lua_SCM"));
  EXPECT_EQ(static_cast<DWORD>(SERVICE_STOPPED), accept.State());
  EXPECT_EQ("true", run.lines[6]);
  EXPECT_EQ("false", run.lines[7]);  // the service accepts no stop
  EXPECT_EQ(3u, run.run.CountDebug("StopService failed!zq "));
  EXPECT_EQ(static_cast<DWORD>(SERVICE_RUNNING), refuse.State());
}

// A service that never reaches the state asked for gives false instead of holding
// the script (and the install lock) for ever.
TEST(Services, WaitForAServiceThatNeverGetsThereIsBounded) {
  TestService pending(L"pending");
  TestService fail(L"fail");
  ASSERT_TRUE(pending.Installed());
  ASSERT_TRUE(fail.Installed());
  qtest::RunOptions options;
  options.timeoutMs = 120000;
  qtest::ScriptRun run = qtest::RunScript(L"scmwait",
      "local t = os.time()\n"
      "out(Lua_SCM(" + qtest::LuaString(fail.Name()) + ", 'start'), os.time() - t)\n"
      "t = os.time()\n"
      "out(Lua_SCM(" + qtest::LuaString(pending.Name()) + ", 'start'), os.time() - t)\n",
      options);
  ASSERT_EQ(2u, run.lines.size()) << run.run.DebugText();
  // A start that fails ends the wait as soon as the service is seen stopped again.
  EXPECT_EQ(0u, run.lines[0].find("false\t")) << run.lines[0];
  EXPECT_LE(std::stoi(run.lines[0].substr(6)), 5);
  EXPECT_TRUE(run.run.HasDebug("stopped while starting")) << run.run.DebugText();
  // One that stays pending ends at the deadline.
  EXPECT_EQ(0u, run.lines[1].find("false\t")) << run.lines[1];
  const int waited = std::stoi(run.lines[1].substr(6));
  EXPECT_GE(waited, 28);
  EXPECT_LE(waited, 40);
  EXPECT_TRUE(run.run.HasDebug("did not reach state 4"));
  EXPECT_EQ(static_cast<DWORD>(SERVICE_START_PENDING), pending.State());
}

// Privilege names: known and held, unknown, and known but not held by the token
// (Wine's administrator token lacks SeCreateTokenPrivilege). Arguments are read
// from the top of the stack.
TEST(Privileges, EnableReportsUnknownNamesOnly) {
  qtest::ScriptRun run = qtest::RunScript(L"priv",
      "out(Lua_EnablePrivilege('SeShutdownPrivilege', true))\n"
      "out(Lua_EnablePrivilege('SeShutdownPrivilege', false))\n"
      "out(Lua_EnablePrivilege('ignored', 'SeDebugPrivilege', 1))\n"
      "out(Lua_EnablePrivilege('SeNoSuchPrivilege', true))\n"
      "out(Lua_EnablePrivilege('SeCreateTokenPrivilege', true))\n"
      "out(Lua_EnablePrivilege(true))\n"
      "out(Lua_EnablePrivilege())\n");
  ASSERT_EQ(7u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ("true", run.lines[0]);
  EXPECT_EQ("true", run.lines[1]);
  EXPECT_EQ("true", run.lines[2]);
  EXPECT_EQ("false", run.lines[3]);
  EXPECT_EQ("true", run.lines[4]);  // not held: not reported
  EXPECT_EQ("false", run.lines[5]); // no name
  EXPECT_EQ("false", run.lines[6]);
  EXPECT_EQ(9u, run.run.CountDebug("LookupPrivilegeValue failed!zq "));
}
