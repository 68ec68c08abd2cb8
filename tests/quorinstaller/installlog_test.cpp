// The install log on a folder of its own: which files the start removes, the dated
// file's name, the line pattern, the level and the flush after every line.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "utility/base/mirelbaselog.h"
#include "spdlog/spdlog.h"
#include "tests/harness/harness.h"

namespace {

std::wstring TodaysName(const wchar_t* base) {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  wchar_t name[MAX_PATH];
  swprintf(name, MAX_PATH, L"%ls_%04d-%02d-%02d.log", base, now.wYear, now.wMonth, now.wDay);
  return name;
}

// "[YYYY-MM-DD HH:MM:SS.mmm] [level] [thread] message\r\n", with today's date.
bool MatchesPattern(const std::string& line, const std::string& level, const std::string& message) {
  const std::string today = qtest::Narrow(TodaysName(L"")).substr(1, 10);
  const std::string shape = "[dddd-dd-dd dd:dd:dd.ddd] ";
  if (line.size() < shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == 'd' ? !isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i]) return false;
  }
  const std::string rest = "[" + level + "] [" + std::to_string(GetCurrentThreadId()) + "] " + message + "\r\n";
  return line.compare(1, 10, today) == 0 && line.substr(shape.size()) == rest;
}

TEST(InstallLog, StartRemovesOlderLogsThenAppendsFlushedLinesToTheDatedFile) {
  const std::wstring dir = qtest::MakeTempDir(L"installlog");
  const std::wstring today = TodaysName(L"MirelTarvoInstall");
  struct Entry {
    std::wstring name;
    bool kept;
  };
  // The folder is case-insensitive: every name differs in more than letter case.
  const std::vector<Entry> entries = {
      {L"MirelTarvoInstall_2020-01-01.log", false},
      {L"MirelTarvoInstall_anything.txt", false},
      {L"MirelTarvoInstall_", false},
      {L"MirelTarvoInstall", false},
      {L"MirelTarvoInstall.log", true},  // the undated name is start-up's business
      {L"mireltarvoinstall_2020-01-02.log", true},
      {L"MirelTarvoInstallX_2020-01-01.log", true},
      {L"xMirelTarvoInstall_2020-01-01.log", true},
      {L"Other_2020-01-01.log", true},
      {today, true},
  };
  for (const Entry& e : entries) ASSERT_TRUE(qtest::WriteFileBytes(qtest::JoinPath(dir, e.name), e.name == today ? "earlier\r\n" : "x"));
  CreateDirectoryW(qtest::JoinPath(dir, L"MirelTarvoInstall_folder").c_str(), nullptr);

  CMirelBaseLog& log = CMirelBaseLog::GetInstance();
  // A folder that cannot be made (a file holds its name), and a path too long for the
  // buffers: no log.
  log.InitLogger(qtest::Narrow(qtest::JoinPath(dir, L"Other_2020-01-01.log\\MirelTarvoInstall.log")).c_str());
  EXPECT_EQ(nullptr, log.logger);
  log.InitLogger((qtest::Narrow(dir) + "\\" + std::string(300, 'a') + "\\MirelTarvoInstall.log").c_str());
  EXPECT_EQ(nullptr, log.logger);
  for (const Entry& e : entries) ASSERT_TRUE(qtest::FileExists(qtest::JoinPath(dir, e.name)));

  log.InitLogger(qtest::Narrow(qtest::JoinPath(dir, L"MirelTarvoInstall.log")).c_str());
  ASSERT_NE(nullptr, log.logger);
  EXPECT_EQ(log.logger, spdlog::get("both"));
  for (const Entry& e : entries)
    EXPECT_EQ(e.kept, qtest::FileExists(qtest::JoinPath(dir, e.name))) << qtest::Narrow(e.name);
  EXPECT_TRUE(qtest::FileExists(qtest::JoinPath(dir, L"MirelTarvoInstall_folder")));

  log.logger->info("hello {} 米瑞", 42);
  log.logger->debug("below the level");
  log.logger->error("bad");
  // No flush call: every line of level info or higher is already on disk.
  const std::string text = qtest::ReadFileBytes(qtest::JoinPath(dir, today));
  ASSERT_EQ(0u, text.rfind("earlier\r\n", 0)) << text;  // appended, not truncated
  std::vector<std::string> lines;
  for (size_t at = 9, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end + 2 - at));
  ASSERT_EQ(2u, lines.size()) << text;
  EXPECT_TRUE(MatchesPattern(lines[0], "info", "hello 42 米瑞")) << lines[0];
  EXPECT_TRUE(MatchesPattern(lines[1], "error", "bad")) << lines[1];
}

TEST(InstallLog, AFolderThatCannotBeSearchedDeletesNothing) {
  DeleteOldLogs("Z:\\no\\such\\folder", "MirelTarvoInstall");  // nothing to see but no fault
  const std::wstring dir = qtest::MakeTempDir(L"installlog-none");
  const std::wstring old = qtest::JoinPath(dir, L"MirelTarvoInstall_2020-01-01.log");
  ASSERT_TRUE(qtest::WriteFileBytes(old, "x"));
  DeleteOldLogs((qtest::Narrow(dir) + "\\missing").c_str(), "MirelTarvoInstall");
  EXPECT_TRUE(qtest::FileExists(old));
  DeleteOldLogs(qtest::Narrow(dir).c_str(), "MirelTarvoInstall");
  EXPECT_FALSE(qtest::FileExists(old));
}

}  // namespace
