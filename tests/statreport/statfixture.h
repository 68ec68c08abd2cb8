#pragma once
// Shared pieces of the statistics module tests: the stand-in library placed beside the
// test exe (where the module loads it from), its record file, and a scratch registry key.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stattest {

// One line of the stand-in's record: the export, the thread, then the arguments.
struct RecordLine {
  std::string name;
  DWORD thread = 0;
  std::vector<std::string> args;
};

class StatModuleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies rovstat/<variant>/rovstat.dll beside the test exe; "" removes it.
  void PlaceLibrary(const std::string& variant);
  // Sets ROVSTAT_<kind>_<export> for this test (undone in TearDown).
  void SetBehaviour(const std::string& kind, const std::string& exportName, const std::string& value);
  std::vector<RecordLine> Record() const;
  bool RecordExists() const;
  void ClearRecord() const { DeleteFileW(recordPath_.c_str()); }
  // Waits until the record holds count calls of name; false after 10 s.
  bool WaitForCalls(const std::string& name, size_t count) const;
  // Calls in the record as "name args..." with "@main"/"@worker" for the thread:
  // the test's thread, or the one other thread (a second one fails the test).
  std::vector<std::string> Described() const;
  // HKCU key for this test alone, "Software\QuorTests\<suite>\<test>[suffix]".
  std::wstring ScratchKey(const std::wstring& suffix = L"") const;

  std::wstring recordPath_;
  std::vector<std::string> behaviourVars_;
};

std::wstring ExeDir();

}  // namespace stattest
