// The install manager's lock: events never overlap, and an event may raise another
// on its own thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "lauxlib.h"
#include "quorinstaller/installmgr.h"
#include "utility/quorscriptengine/quorscriptengine.h"

namespace {

// Has no lock of its own: the manager's lock keeps the two threads' events apart, and the test
// reads the list only after joining the worker.
std::vector<std::string> g_marks;
HANDLE g_started = nullptr;

// The mark is stored before the event is set, so a thread woken by g_started finds "OnInstall
// start" already in the list.
int Mark(lua_State* L) {
  std::string what = luaL_checkstring(L, 1);
  g_marks.push_back(what);
  if (what == "OnInstall start") SetEvent(g_started);
  return 0;
}

// Enters the manager again on the thread that is already inside an event. A lock its owner cannot
// take twice would not let this call return.
int RaiseNested(lua_State*) {
  CInstallMgr::GetInstance().AfterComplete();
  return 0;
}

// The engine is one instance for the process, so functions from earlier tests stay defined until a
// chunk replaces them. ASSERT_TRUE leaves only this helper; the calling test goes on.
void RunChunk(const char* code) {
  QuorScriptEngine& engine = QuorScriptEngine::GetInstance();
  ASSERT_TRUE(engine.RunScriptBuffer(code, strlen(code), "test"));
}

TEST(InstallMgr, EventFromSecondThreadWaitsForTheRunningOne) {
  lua_register(QuorScriptEngine::GetInstance().state, "mark", Mark);
  g_started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_marks.clear();
  // The 0.4 second spin after the first mark holds a window open in which an unlocked
  // BeforeComplete would put its mark between the two.
  RunChunk("function QUORSE_OnInstall()\n"
      "  mark('OnInstall start')\n"
      "  local t = os.clock() while os.clock() - t < 0.4 do end\n"
      "  mark('OnInstall end')\n"
      "end\n"
      "function QUORSE_BeforeComplete() mark('BeforeComplete') end\n");
  std::thread worker([] { CInstallMgr::GetInstance().OnInstall(); });
  // Without this wait BeforeComplete could get the lock first, and the order of marks would say
  // nothing about blocking.
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(g_started, 10000));
  CInstallMgr::GetInstance().BeforeComplete();  // blocks until OnInstall has returned
  worker.join();
  std::vector<std::string> expected = {"OnInstall start", "OnInstall end", "BeforeComplete"};
  EXPECT_EQ(expected, g_marks);
  CloseHandle(g_started);
}

TEST(InstallMgr, EventRaisedInsideAnEventOnTheSameThreadRuns) {
  lua_State* L = QuorScriptEngine::GetInstance().state;
  lua_register(L, "mark", Mark);
  lua_register(L, "raise_nested", RaiseNested);
  g_marks.clear();
  RunChunk("function QUORSE_BeforeInstall() mark('outer') raise_nested() mark('outer end') end\n"
      "function QUORSE_AfterComplete() mark('nested') end\n");
  CInstallMgr::GetInstance().BeforeInstall();
  std::vector<std::string> expected = {"outer", "nested", "outer end"};
  EXPECT_EQ(expected, g_marks);
}

TEST(InstallMgr, MissingEventsLeaveTheStackAsItWas) {
  lua_State* L = QuorScriptEngine::GetInstance().state;
  // Covers an absent event and one that is a number. A value fetched for the type check and not
  // popped would show as a higher top.
  RunChunk("QUORSE_BeforeInit = nil QUORSE_OnInstall = 42");
  int top = lua_gettop(L);
  CInstallMgr::GetInstance().BeforeInit();
  CInstallMgr::GetInstance().OnInstall();
  EXPECT_EQ(top, lua_gettop(L));
}

}  // namespace
