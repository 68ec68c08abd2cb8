// Environment, system queries, message boxes and the log line, from the scripts of
// the real installer in the build's prefix.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "tests/harness/harness.h"

namespace {

std::wstring SpecialFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE);
  return path;
}

std::wstring TempPath() {
  wchar_t path[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, path);
  return path;
}

}  // namespace

TEST(System, CommandLineArgvSplitsTheInstallersCommandLine) {
  qtest::RunOptions options;
  options.args = L"-path:C:\\x \"two words\" /InstallSlience true";
  qtest::ScriptRun run = qtest::RunScript(L"argv",
      "local t = Lua_GetCommandLineArgv()\n"
      "for i = 1, 5 do out(t[i]) end\n"
      "out(#t)\n",
      options);
  ASSERT_EQ(6u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ(0, lstrcmpiW(qtest::JoinPath(run.dir, L"~installer.exe").c_str(),
                         qtest::Widen(run.lines[0]).c_str())) << run.lines[0];
  EXPECT_EQ("-path:C:\\x", run.lines[1]);
  EXPECT_EQ("two words", run.lines[2]);  // quotes removed
  EXPECT_EQ("/InstallSlience", run.lines[3]);
  EXPECT_EQ("true", run.lines[4]);
  EXPECT_EQ("7", run.lines[5]);  // and the listener switch the harness appends
}

TEST(System, TempFileNamesAreUniqueAndCreated) {
  qtest::ScriptRun run = qtest::RunScript(L"tempname",
      "local a = Lua_GetTempFileName(test_dir, 'qt')\n"
      "local b = Lua_GetTempFileName(test_dir, 'qt')\n"
      "out(a) out(b) out(a ~= b)\n"
      "out(Lua_GetTempFileName(test_dir .. '\\\\no\\\\such', 'qt'))\n"
      "out(Lua_GetTempPath())\n");
  ASSERT_EQ(5u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ("true", run.lines[2]);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(0u, run.lines[i].find(qtest::Narrow(run.dir) + "\\qt")) << run.lines[i];
    EXPECT_TRUE(qtest::FileExists(qtest::Widen(run.lines[i])));
  }
  EXPECT_EQ("nil", run.lines[3]);
  EXPECT_EQ(qtest::Narrow(TempPath()), run.lines[4]);
}

// A variable set from a special folder expands in later path arguments and texts.
TEST(System, VariablesFromSpecialFoldersExpandLater) {
  qtest::ScriptRun run = qtest::RunScript(L"csidl",
      "out(Lua_RegVarByCSIDL('COMMPROGRAMS', 0x17))\n"
      "out(Lua_ExpandEnv('%COMMPROGRAMS%\\\\Product'))\n"
      "out(Lua_RegVarByCSIDL('QTNOPE', 0x7F))\n"
      "out(Lua_ExpandEnv('%QTNOPE%'))\n"
      "out(Lua_ExpandEnv('no variables here'))\n"
      "out(Lua_ExpandEnv('%COMMPROGRAMS%', 'x%QTNOPE%y'))\n"  // the last argument counts
      "out(type(Lua_ExpandEnv()), Lua_ExpandEnv())\n"
      "out(Lua_CreateShortcut(test_dir .. '\\\\~installer.exe', '%COMMPROGRAMS%\\\\QuorTest\\\\' .. "
      "test_dir:match('[^\\\\]+$') .. '.lnk'))\n");
  ASSERT_EQ(8u, run.lines.size()) << run.run.DebugText();
  const std::string programs = qtest::Narrow(SpecialFolder(CSIDL_COMMON_PROGRAMS));
  EXPECT_EQ("true", run.lines[0]);
  EXPECT_EQ(programs + "\\Product", run.lines[1]);
  EXPECT_EQ("false", run.lines[2]);
  EXPECT_TRUE(run.run.HasDebug("SHGetSpecialFolderPathW csidl=127 failed!"));
  EXPECT_TRUE(run.run.HasDebug("zq zq err:"));
  EXPECT_EQ("%QTNOPE%", run.lines[3]);  // nothing was defined
  EXPECT_EQ("no variables here", run.lines[4]);
  EXPECT_EQ("x%QTNOPE%y", run.lines[5]);
  EXPECT_EQ("string\t", run.lines[6]);
  EXPECT_EQ("true", run.lines[7]);
  const std::wstring dirName = run.dir.substr(run.dir.find_last_of(L'\\') + 1);
  const std::wstring link = SpecialFolder(CSIDL_COMMON_PROGRAMS) + L"\\QuorTest\\" + dirName + L".lnk";
  EXPECT_TRUE(qtest::FileExists(link));
  DeleteFileW(link.c_str());
}

TEST(System, ModuleFileNameAndWow64) {
  qtest::ScriptRun run = qtest::RunScript(L"module",
      "out(Lua_GetModuleFileName())\n"
      "out(Lua_GetModuleFileName('qtnosuch.dll'))\n"
      "out(Lua_GetModuleFileName('kernel32.dll'))\n"
      "out(Lua_IsWow64(), type(Lua_GetOSVersion()))\n");
  ASSERT_EQ(4u, run.lines.size()) << run.run.DebugText();
  const std::wstring self = qtest::JoinPath(run.dir, L"~installer.exe");
  EXPECT_EQ(0, lstrcmpiW(self.c_str(), qtest::Widen(run.lines[0]).c_str())) << run.lines[0];
  EXPECT_EQ(run.lines[0], run.lines[1]);  // not loaded: the installer itself
  wchar_t kernel[MAX_PATH] = {};
  GetModuleFileNameW(GetModuleHandleW(L"kernel32.dll"), kernel, MAX_PATH);
  EXPECT_EQ(0, lstrcmpiW(kernel, qtest::Widen(run.lines[2]).c_str())) << run.lines[2];
  EXPECT_EQ("false\tnumber", run.lines[3]);  // a 32-bit prefix
}

// What the argument count selects, answered under Xvfb.
TEST(System, MessageBoxesAreShownAndAnswered) {
  qtest::RunOptions options;
  options.boxRules = {{L"yes or no", IDNO}};
  qtest::ScriptRun run = qtest::RunScript(L"msgbox",
      "out(Lua_MsgBox('one argument'))\n"
      "out(Lua_MsgBox('yes or no', 'The caption', 4))\n"
      "out(Lua_MsgBox('four', 'arguments', 4, 'x'))\n",
      options);
  ASSERT_EQ(3u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ("1", run.lines[0]);  // IDOK
  EXPECT_EQ("7", run.lines[1]);  // IDNO
  EXPECT_EQ("1", run.lines[2]);
  ASSERT_EQ(3u, run.run.boxes.size());
  EXPECT_EQ(L"", run.run.boxes[0].caption);
  EXPECT_NE(std::wstring::npos, run.run.boxes[0].text.find(L"one argument"));
  EXPECT_EQ(L"The caption", run.run.boxes[1].caption);
  EXPECT_EQ(L"", run.run.boxes[2].caption);  // more than three: an empty box
  EXPECT_EQ(std::wstring::npos, run.run.boxes[2].text.find(L"four"));
}

// The text goes to the debug channel and, as an argument of the line's format, to the
// install log: braces in it stay as they are.
TEST(System, LogoutWritesTheDebugChannelAndTheInstallLog) {
  const std::string text = "Lua_Logout check {braces} {} {0} " + std::to_string(GetTickCount());
  qtest::ScriptRun run = qtest::RunScript(L"logout", "Lua_Logout(" + qtest::LuaString(text) + ")\n");
  EXPECT_EQ(0u, run.run.exitCode);
  EXPECT_TRUE(run.run.HasDebug("zq " + text)) << run.run.DebugText();
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t name[64] = {};
  wsprintfW(name, L"MirelTarvoInstall_%d-%02d-%02d.log", now.wYear, now.wMonth, now.wDay);
  const std::wstring logFile = TempPath() + name;
  ASSERT_TRUE(qtest::FileExists(logFile)) << qtest::Narrow(logFile);
  const std::string log = qtest::ReadFileBytes(logFile);
  const size_t at = log.find("log:" + text);
  ASSERT_NE(std::string::npos, at) << log;
  const size_t lineStart = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
  const std::string line = log.substr(lineStart, log.find('\n', at) - lineStart);
  EXPECT_NE(std::string::npos, line.find("[info]")) << line;
  EXPECT_NE(std::string::npos, line.find("] [quorscriptengine.cpp Lua_Logout: 1645] log:" + text)) << line;
}
