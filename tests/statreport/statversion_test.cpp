// Version records: this exe's own (product 2.3.4.5, file 6.7.8.9) as the module
// reports it, the installer's read back, and a module without one.
#include <windows.h>

#include <gtest/gtest.h>

#include "statreport/fileversion.h"
#include "statreport/mirelstatmodule.h"
#include "tests/harness/harness.h"
#include "tests/statreport/statfixture.h"

namespace {

using stattest::StatModuleTest;

std::string Version(DWORD ms, DWORD ls) {
  return std::to_string(HIWORD(ms)) + "." + std::to_string(LOWORD(ms)) + "." + std::to_string(HIWORD(ls)) +
         "." + std::to_string(LOWORD(ls));
}

TEST_F(StatModuleTest, ReportsProductVersionOfOwnRecord) {
  PlaceLibrary("full");
  auto module = CSingleT<MirelStatModule>::GetInstance();
  module->Init(ScratchKey(), L"stat.test.example");
  module->Uninit();
  std::string reported = "(not called)";
  for (const auto& line : Record())
    if (line.name == "stat_version_ex") {
      reported.clear();
      for (const auto& arg : line.args) reported += (reported.empty() ? "" : ".") + arg;
    }
  EXPECT_EQ(reported, "2.3.4.5");
}

TEST(FileVersion, ReadsOwnRecordThroughModuleHandle) {
  VS_FIXEDFILEINFO info = {};
  ASSERT_TRUE(ReadFixedFileVersion(GetModuleHandleW(nullptr), &info));
  EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(Version(info.dwProductVersionMS, info.dwProductVersionLS), "2.3.4.5");
  EXPECT_EQ(Version(info.dwFileVersionMS, info.dwFileVersionLS), "6.7.8.9");
}

TEST(FileVersion, InstallerCarriesItsVersionRecord) {
  VS_FIXEDFILEINFO info = {};
  ASSERT_TRUE(ReadFileFixedVersion(qtest::InstallerPath().c_str(), &info));
  EXPECT_EQ(Version(info.dwProductVersionMS, info.dwProductVersionLS), "1.0.2.0");
  EXPECT_EQ(Version(info.dwFileVersionMS, info.dwFileVersionLS), "1.0.2.0");
}

TEST(FileVersion, ModuleWithoutRecordOrFileFails) {
  std::wstring dll = qtest::Widen(ROVSTAT_DIR "\\full\\rovstat.dll");
  HMODULE library = LoadLibraryW(dll.c_str());
  ASSERT_NE(library, nullptr);
  VS_FIXEDFILEINFO info = {};
  EXPECT_FALSE(ReadFixedFileVersion(library, &info));
  FreeLibrary(library);
  EXPECT_FALSE(ReadFileFixedVersion(L"C:\\no\\such\\file.exe", &info));
}

TEST(FileVersion, ExeDirectoryIsOwnFolderWithBackslash) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir = GetExeDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), L'\\');
  EXPECT_EQ(std::wstring(path).substr(0, dir.size()), dir);
  EXPECT_EQ(std::wstring(path).find(L'\\', dir.size()), std::wstring::npos);
}

}  // namespace
