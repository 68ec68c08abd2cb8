// The debug channel read back by a debugger: the tag, wide formatting, the cut at the
// line's 1024 units, and the failure triple.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"

namespace {

TEST(DebugChannel, LinesAsADebuggerReadsThem) {
  const char* bin = getenv("QUOR_TESTBIN");
  ASSERT_NE(nullptr, bin);
  qtest::RunOptions options;
  options.exe = qtest::JoinPath(qtest::Widen(bin), L"debugprobe.exe");
  options.listener = false;
  qtest::RunResult r = qtest::RunInstaller(options);
  ASSERT_TRUE(r.started);
  ASSERT_EQ(9u, r.debug.size()) << r.DebugText();

  // Wine hands wide debug text to the debugger in the ANSI code page: ASCII only here.
  EXPECT_EQ("zq wide|7|end\r\n", r.debug[0]);
  EXPECT_EQ("zq " + std::string(1020, 'x'), r.debug[1]);  // 1024 units with the terminator
  EXPECT_EQ("zq 100% literal", r.debug[2]);

  const std::string file = "zq Probe failed.zq file:";
  EXPECT_EQ(0u, r.debug[3].rfind(file, 0)) << r.debug[3];
  EXPECT_NE(std::string::npos, r.debug[3].find("debugprobe.cpp\r\n")) << r.debug[3];
  EXPECT_EQ(0u, r.debug[4].rfind("zq Probe failed.zq line:", 0)) << r.debug[4];
  EXPECT_EQ("zq Probe failed.zq err:5\r\n", r.debug[5]);
  EXPECT_EQ(0u, r.debug[6].rfind("zq zq file:", 0)) << r.debug[6];
  EXPECT_EQ(0u, r.debug[7].rfind("zq zq line:", 0)) << r.debug[7];
  EXPECT_EQ("zq zq err:2\r\n", r.debug[8]);
}

}  // namespace
