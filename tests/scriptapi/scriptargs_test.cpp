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

// A number where text is expected is used as its text; a resource argument that reads
// as a number (a number, or a string of digits) is an id, its low 16 bits; any other
// value is a name.
TEST(ScriptArgs, NumbersAsTextAndResourceIds) {
  std::wstring work = qtest::MakeTempDir(L"argswork");
  ASSERT_TRUE(qtest::WriteFileBytes(qtest::JoinPath(work, L"12"), "twelve"));
  qtest::ResourceSet resources;
  resources[L"QTEST"][L"#249"] = "by id";
  resources[L"QTEST"][L"NAMED"] = "by name";
  qtest::RunOptions options;
  options.workDir = work;
  qtest::ScriptRun r = qtest::RunScript(
      L"argsrun",
      "local function res(name, file)\n"
      "  return Lua_ExtractResource('QTEST', name, test_dir .. '\\\\' .. file) end\n"
      "out(Lua_PathFileExists(12), Lua_PathFileExists('12'), Lua_PathFileExists())\n"
      "out(res('249', 'text.bin'), res(249, 'number.bin'), res(249 + 65536, 'wide.bin'),"
      "  res('NAMED', 'named.bin'), res('x249', 'none.bin'), res(nil, 'nil.bin'))\n",
      options, "", resources);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  const std::vector<std::string> expected = {"true\ttrue\tfalse",
                                             "true\ttrue\ttrue\ttrue\tfalse\tfalse"};
  EXPECT_EQ(expected, r.lines) << r.run.DebugText();
  for (const wchar_t* file : {L"text.bin", L"number.bin", L"wide.bin"})
    EXPECT_EQ("by id", qtest::ReadFileBytes(qtest::JoinPath(r.dir, file))) << qtest::Narrow(file);
  EXPECT_EQ("by name", qtest::ReadFileBytes(qtest::JoinPath(r.dir, L"named.bin")));
}
