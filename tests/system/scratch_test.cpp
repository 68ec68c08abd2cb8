// Queries whose answers are machine-wide Wine settings (the reported Windows version,
// the drives), run by scratch_prefix.sh in a prefix of their own; the expectation
// comes from that script. Run without it, each test skips.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/harness/harness.h"

namespace {

std::string Expected(const char* name) {
  char value[64] = {};
  GetEnvironmentVariableA(name, value, sizeof(value));
  return value;
}

qtest::ScriptRun RunQuiet(const std::wstring& tag, const std::string& code) {
  qtest::RunOptions options;
  options.listener = false;  // the scratch prefix has no display
  options.args = L"/InstallSlience true";
  return qtest::RunScript(tag, code, options);
}

}  // namespace

TEST(ScratchPrefix, OsVersion) {
  const std::string expected = Expected("QUOR_EXPECT_OSVERSION");
  if (expected.empty()) GTEST_SKIP() << "run by scratch_prefix.sh";
  qtest::ScriptRun run = RunQuiet(L"osver", "out(Lua_GetOSVersion())");
  ASSERT_EQ(1u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ(expected, run.lines[0]);
}

TEST(ScratchPrefix, DriverInstallPath) {
  const std::string drive = Expected("QUOR_EXPECT_DRIVE");
  if (drive.empty()) GTEST_SKIP() << "run by scratch_prefix.sh";
  qtest::ScriptRun run = RunQuiet(L"drvpath", "out(Lua_GetDriverInstallPath())");
  ASSERT_EQ(1u, run.lines.size()) << run.run.DebugText();
  wchar_t programFiles[MAX_PATH] = {};
  ExpandEnvironmentStringsW(L"%ProgramFiles%\\", programFiles, MAX_PATH);
  std::string expected = qtest::Narrow(programFiles);
  expected[0] = drive[0];
  EXPECT_EQ(expected, run.lines[0]);
}
