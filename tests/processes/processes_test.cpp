// Processes started, found, closed politely and killed, through the scripts of the
// real installer. Each test copies the window stand-in under names of its own.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <string>

#include "tests/harness/harness.h"

namespace {

std::wstring TestBin() {
  wchar_t buffer[MAX_PATH] = {};
  GetEnvironmentVariableW(L"QUOR_TESTBIN", buffer, MAX_PATH);
  return buffer;
}

// Names of this test process's stand-ins end in "-<pid>.exe".
std::wstring Suffix() { return L"-" + std::to_wstring(GetCurrentProcessId()) + L".exe"; }

// Ends every stand-in of this run that a failed expectation may have left behind.
void EndLeftovers() {
  const std::wstring suffix = Suffix();
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    std::wstring name = entry.szExeFile;
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      if (HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID)) {
        TerminateProcess(p, 1);
        CloseHandle(p);
      }
    }
  }
  CloseHandle(snapshot);
}

// Script helpers: copies of the stand-in, waits (the scripts have no sleep), the log.
std::string Helpers() {
  return "bin = " + qtest::LuaString(TestBin()) + "\n"
         "U = " + qtest::LuaString(Suffix()) + "\n"
         "function copy(from, to)\n"
         "  local f = assert(io.open(from, 'rb')) local d = f:read('*a') f:close()\n"
         "  local g = assert(io.open(to, 'wb')) g:write(d) g:close()\n"
         "end\n"
         "function stand_in(name) local p = test_dir .. '\\\\' .. name .. U copy(bin .. '\\\\qwindow.exe', p) return p end\n"
         "function pause(s) local t = os.clock() while os.clock() - t < s do end end\n"
         "function count(name) local r = {Lua_GetProcessId(name .. U)} if r[1] == -1 then return 0 end return #r end\n"
         "function wait_count(name, n) for i = 1, 300 do if count(name) == n then return true end pause(0.05) end return false end\n"
         "function log(name) local f = io.open(test_dir .. '\\\\' .. name .. U .. '.log', 'rb') if not f then return '' end local d = f:read('*a') f:close() return d end\n"
         "function wait_log(name, word) for i = 1, 300 do if log(name):find(word, 1, true) then return true end pause(0.05) end return false end\n";
}

class Processes : public ::testing::Test {
 protected:
  void TearDown() override { EndLeftovers(); }
};

}  // namespace

TEST_F(Processes, StartedProcessesAreFoundByNameAndImagePath) {
  qtest::RunOptions options;
  options.timeoutMs = 120000;
  qtest::ScriptRun run = qtest::RunScript(L"procfind", Helpers() +
      "local a = stand_in('pa')\n"
      "out(Lua_Exec(a, 'open', 'QTW-a polite'))\n"
      "out(wait_count('pa', 1))\n"
      "local pid = Lua_GetProcessId('PA' .. U)\n"
      "out(Lua_GetImagePathByPid(pid))\n"
      "out(Lua_GetProcessId('ignored', 'pa' .. U) == pid)\n"  // the last argument counts
      "out(Lua_GetProcessId('nosuch' .. U))\n"
      "out(select('#', Lua_GetImagePathByPid(0)))\n"
      "local m = stand_in('pm')\n"
      "for i = 1, 24 do Lua_ShellExec(m, 'QTW-m polite') end\n"
      "out(wait_count('pm', 24), count('pm'))\n"
      "Lua_TaskKill(pid)\n"
      "out(wait_count('pa', 0))\n",
      options);
  ASSERT_EQ(8u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ("true", run.lines[0]);
  EXPECT_EQ("true", run.lines[1]);
  const std::wstring image = qtest::JoinPath(run.dir, L"pa" + Suffix());
  EXPECT_EQ(0, lstrcmpiW(image.c_str(), qtest::Widen(run.lines[2]).c_str())) << run.lines[2];
  EXPECT_EQ("true", run.lines[3]);
  EXPECT_EQ("-1", run.lines[4]);
  EXPECT_EQ("0", run.lines[5]);
  EXPECT_EQ("true\t24", run.lines[6]);  // more results than the stack's usual free slots
  EXPECT_EQ("true", run.lines[7]);
}

TEST_F(Processes, ProcessesAreClosedPolitelyOrKilled) {
  qtest::RunOptions options;
  options.timeoutMs = 120000;
  qtest::ScriptRun run = qtest::RunScript(L"prockill", Helpers() +
      // A window that closes when asked: ended without termination.
      "Lua_ShellExec(stand_in('pp'), 'QTW-p polite') wait_log('pp', 'ready')\n"
      "out(Lua_TaskKill('pp' .. U), count('pp'), log('pp'):find('exited', 1, true) ~= nil)\n"
      // One that refuses: terminated after the first wait.
      "Lua_ShellExec(stand_in('ps'), 'QTW-s stubborn') wait_log('ps', 'ready')\n"
      "local t = os.time()\n"
      "out(Lua_KillAllTaskByName('ps' .. U), count('ps'), log('ps'):find('exited', 1, true) ~= nil, os.time() - t >= 2)\n"
      // Two of one name: only the first in the snapshot is ended.
      "local d = stand_in('pd') Lua_ShellExec(d, 'QTW-d1 polite') Lua_ShellExec(d, 'QTW-d2 polite')\n"
      "wait_count('pd', 2) pause(0.5)\n"
      "local first = Lua_GetProcessId('pd' .. U)\n"
      "out(Lua_KillAllTaskByName('pd' .. U), count('pd'), Lua_GetProcessId('pd' .. U) ~= first)\n"
      // A window class with no process name: the message is posted, nothing is killed.
      "Lua_ShellExec(stand_in('pc'), 'QTW-c1' .. U .. ' polite') wait_log('pc', 'ready')\n"
      "out(Lua_TaskKill('nosuch' .. U, 'QTW-c1' .. U), wait_count('pc', 0))\n"
      "out(log('pc'):find('syscommand', 1, true) ~= nil)\n"
      "Lua_ShellExec(stand_in('pw'), 'QTW-c2' .. U .. ' polite') wait_log('pw', 'ready')\n"
      "out(Lua_TaskKill('nosuch' .. U, 'QTW-c2' .. U, 16, 0, 0), wait_count('pw', 0))\n"
      "out(log('pw'):find('syscommand', 1, true) ~= nil, log('pw'):find('close', 1, true) ~= nil)\n"
      // The text of a number is a process id.
      "Lua_ShellExec(stand_in('pn'), 'QTW-n polite') wait_count('pn', 1) wait_log('pn', 'ready')\n"
      "out(Lua_TaskKill(tostring(Lua_GetProcessId('pn' .. U))), count('pn'))\n"
      "out(Lua_TaskKill('nosuch' .. U), Lua_KillAllTaskByName('nosuch' .. U), Lua_TaskKill(0))\n",
      options);
  ASSERT_EQ(9u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ("true\t0\ttrue", run.lines[0]);
  EXPECT_EQ("true\t0\tfalse\ttrue", run.lines[1]);
  EXPECT_EQ("true\t1\ttrue", run.lines[2]);
  EXPECT_EQ("true\ttrue", run.lines[3]);
  EXPECT_EQ("true", run.lines[4]);         // SC_CLOSE by default
  EXPECT_EQ("true\ttrue", run.lines[5]);
  EXPECT_EQ("false\ttrue", run.lines[6]);  // WM_CLOSE (16) as asked, no SC_CLOSE
  EXPECT_EQ("true\t0", run.lines[7]);
  EXPECT_EQ("true\ttrue\ttrue", run.lines[8]);
}

// The start roads of Lua_Exec, and Explorer taken from the system, not from the
// installer's folder (which holds a program named explorer.exe here).
TEST_F(Processes, ExecRoads) {
  qtest::RunOptions options;
  options.timeoutMs = 120000;
  qtest::ScriptRun run = qtest::RunScript(L"procexec", Helpers() +
      "copy(bin .. '\\\\qmarker.exe', test_dir .. '\\\\explorer.exe')\n"
      "local missing = test_dir .. '\\\\missing.exe'\n"
      "out(Lua_Exec(missing, 'taskbarunpin'), Lua_Exec(missing, 'StartUnpin'), Lua_Exec(missing, 'open'))\n"
      "local note = test_dir .. '\\\\note.qtestnoassoc' local f = io.open(note, 'wb') f:write('text') f:close()\n"
      "out(Lua_Exec(note, 'Startpin'), Lua_Exec(note, 'open'))\n"
      // Waiting: the default action, hidden; returns once the process has ended.
      "local w = stand_in('pwait')\n"
      "out(Lua_Exec(w, 'bogusverb', 'QTW-w exit', true), log('pwait'):find('exited', 1, true) ~= nil)\n"
      // Explorer level wins over waiting.
      "out(Lua_Exec(stand_in('pe'), 'open', 'ignored', true, true), wait_count('pe', 1))\n"
      "out(Lua_ExplorerExec(stand_in('px'), ''), wait_count('px', 1))\n"
      "out(Lua_ShellExec(missing, ''))\n"
      "Lua_TaskKill('pe' .. U) Lua_TaskKill('px' .. U)\n",
      options);
  ASSERT_EQ(6u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ("true\ttrue\tfalse", run.lines[0]);
  EXPECT_EQ(1u, run.run.CountDebug("Fun:Lua_Exec, Description:" + qtest::Narrow(run.dir) +
                                   "\\missing.exe it's not exists!"));
  EXPECT_EQ("true\tfalse", run.lines[1]);  // pin verbs are true whatever the shell says
  EXPECT_EQ("true\ttrue", run.lines[2]);
  EXPECT_EQ("true\ttrue", run.lines[3]);
  EXPECT_EQ("true\ttrue", run.lines[4]);
  EXPECT_EQ("false", run.lines[5]);
  EXPECT_FALSE(qtest::FileExists(qtest::JoinPath(run.dir, L"explorer.exe.ran")));
}

// Both Explorer-level roads start a program from a folder whose name Wine's ANSI code
// page (1252 here) cannot hold.
TEST_F(Processes, ExplorerRoadsStartFromAFolderOfAnyName) {
  const std::wstring folder = qtest::JoinPath(qtest::MakeTempDir(L"procfar"), L"米瑞 한글");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  for (const wchar_t* name : {L"pfx", L"pfe"}) {
    const std::wstring copy = qtest::JoinPath(folder, name + Suffix());
    ASSERT_TRUE(CopyFileW(qtest::JoinPath(TestBin(), L"qwindow.exe").c_str(), copy.c_str(), FALSE));
  }
  qtest::RunOptions options;
  options.timeoutMs = 120000;
  qtest::ScriptRun run = qtest::RunScript(L"procfar", Helpers() +
      "local far = " + qtest::LuaString(folder) + "\n"
      "out(Lua_ExplorerExec(far .. '\\\\pfx' .. U, ''), wait_count('pfx', 1))\n"
      "out(Lua_Exec(far .. '\\\\pfe' .. U, 'open', '', false, true), wait_count('pfe', 1))\n"
      "Lua_TaskKill('pfx' .. U) Lua_TaskKill('pfe' .. U)\n",
      options);
  ASSERT_EQ(2u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ("true\ttrue", run.lines[0]);
  EXPECT_EQ("true\ttrue", run.lines[1]);
}
