// Argument readings shared by the native functions, seen through a script in the
// real installer (the path reading of Lua_PathFileExists is not expanded; a missing
// argument reads as the empty text).
#include <gtest/gtest.h>

#include "tests/harness/harness.h"

TEST(ScriptRun, ScriptCodeRunsInsideTheInstallerAndReportsBack) {
  qtest::ScriptRun r = qtest::RunScript(L"args", "out('hello', 12, nil, true)\nout(type(Lua_UnCompress7z))");
  ASSERT_TRUE(r.run.started);
  EXPECT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ("hello\t12\tnil\ttrue", r.lines[0]);
  EXPECT_EQ("function", r.lines[1]);
}
