#include "tests/statreport/statfixture.h"

#include <fstream>
#include <sstream>

#include "statreport/fileversion.h"
#include "tests/harness/harness.h"

namespace stattest {

std::wstring ExeDir() { return GetExeDirectory(); }

void StatModuleTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::wstring tag = qtest::Widen(std::string(info->test_suite_name()) + "_" + info->name());
  for (auto& c : tag)
    if (c == L'/') c = L'_';
  recordPath_ = qtest::JoinPath(qtest::MakeTempDir(L"rovstat_" + tag), L"record.txt");
  SetEnvironmentVariableW(L"ROVSTAT_RECORD", recordPath_.c_str());
  RegDeleteTreeW(HKEY_CURRENT_USER, ScratchKey().c_str());
  PlaceLibrary("");
}

void StatModuleTest::TearDown() {
  for (const auto& name : behaviourVars_) SetEnvironmentVariableA(name.c_str(), nullptr);
  SetEnvironmentVariableW(L"ROVSTAT_RECORD", nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, ScratchKey().c_str());
  PlaceLibrary("");
}

void StatModuleTest::PlaceLibrary(const std::string& variant) {
  std::wstring target = ExeDir() + L"rovstat.dll";
  if (variant.empty()) {
    DeleteFileW(target.c_str());
    ASSERT_FALSE(qtest::FileExists(target)) << "rovstat.dll still loaded?";
    return;
  }
  std::wstring source = qtest::Widen(ROVSTAT_DIR "\\" + variant + "\\rovstat.dll");
  ASSERT_TRUE(CopyFileW(source.c_str(), target.c_str(), FALSE)) << qtest::Narrow(source);
}

void StatModuleTest::SetBehaviour(const std::string& kind, const std::string& exportName,
                                  const std::string& value) {
  std::string name = "ROVSTAT_" + kind + "_" + exportName;
  SetEnvironmentVariableA(name.c_str(), value.c_str());
  behaviourVars_.push_back(name);
}

bool StatModuleTest::RecordExists() const { return qtest::FileExists(recordPath_); }

std::vector<RecordLine> StatModuleTest::Record() const {
  std::vector<RecordLine> lines;
  std::istringstream in(qtest::ReadFileBytes(recordPath_));
  std::string text;
  while (std::getline(in, text)) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty()) continue;
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
      size_t tab = text.find('\t', start);
      fields.push_back(text.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    RecordLine line;
    line.name = fields[0];
    if (fields.size() > 1) line.thread = std::stoul(fields[1]);
    line.args.assign(fields.begin() + std::min<size_t>(2, fields.size()), fields.end());
    lines.push_back(line);
  }
  return lines;
}

bool StatModuleTest::WaitForCalls(const std::string& name, size_t count) const {
  for (int i = 0; i < 1000; ++i) {
    size_t n = 0;
    for (const auto& line : Record()) n += line.name == name;
    if (n >= count) return true;
    Sleep(10);
  }
  return false;
}

std::vector<std::string> StatModuleTest::Described() const {
  std::vector<std::string> out;
  DWORD worker = 0;
  for (const auto& line : Record()) {
    std::string thread = "@main";
    if (line.thread != GetCurrentThreadId()) {
      if (worker == 0) worker = line.thread;
      EXPECT_EQ(line.thread, worker) << line.name << " ran on a second other thread";
      thread = "@worker";
    }
    std::string text = line.name + " " + thread;
    for (const auto& arg : line.args) text += " " + arg;
    out.push_back(text);
  }
  return out;
}

std::wstring StatModuleTest::ScratchKey(const std::wstring& suffix) const {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::wstring name = qtest::Widen(std::string(info->test_suite_name()) + "\\" + info->name());
  for (auto& c : name)
    if (c == L'/') c = L'_';
  return L"Software\\QuorTests\\" + name + suffix;
}

}  // namespace stattest
