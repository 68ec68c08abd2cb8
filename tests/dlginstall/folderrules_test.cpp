// The path rules of the installer window: what a folder pick becomes, where the picker
// opens, the install folder checks, and the window's per-user folder and own name.
#include <gtest/gtest.h>
#include <shlobj.h>

#include "quorinstaller/dlginstall/folderchoice.h"
#include "quorinstaller/dlginstall/installrules.h"
#include "quorinstaller/dlginstall/userfolders.h"
#include "tests/harness/harness.h"

namespace {

struct PickCase {
  const wchar_t* picked;
  const wchar_t* base;
  bool sameLast;
  const wchar_t* folder;
};

TEST(FolderPick, BaseAppendedUnlessTheLastComponentIsIt) {
  const PickCase cases[] = {
      {L"D:\\Tools", L"MirelTarvo", false, L"D:\\Tools\\MirelTarvo"},
      {L"D:\\Tools\\MirelTarvo", L"MirelTarvo", true, L"D:\\Tools\\MirelTarvo"},
      {L"D:\\Tools\\mireltarvo", L"MirelTarvo", false, L"D:\\Tools\\mireltarvo\\MirelTarvo"},
      {L"D:/Tools/MirelTarvo", L"MirelTarvo", true, L"D:/Tools/MirelTarvo"},
      {L"D:\\Tools/MirelTarvo", L"MirelTarvo", true, L"D:\\Tools/MirelTarvo"},
      {L"D:/Tools\\MirelTarvo", L"MirelTarvo", true, L"D:/Tools\\MirelTarvo"},
      {L"MirelTarvo", L"MirelTarvo", true, L"MirelTarvo"},
      // The shipped base has two components: never the last one, always appended.
      {L"D:\\Tools\\Ombrel\\MirelTarvo", L"Ombrel\\MirelTarvo", false,
       L"D:\\Tools\\Ombrel\\MirelTarvo\\Ombrel\\MirelTarvo"},
      {L"D:\\", L"Ombrel\\MirelTarvo", false, L"D:\\Ombrel\\MirelTarvo"},
      {L"D:/", L"MirelTarvo", false, L"D:/MirelTarvo"},
      // No base: a trailing backslash only, and a drive root comes back unchanged.
      {L"D:\\Tools", L"", false, L"D:\\Tools\\"},
      {L"D:\\", L"", true, L"D:\\"},
      {L"C:\\用户 文件\\米瑞", L"米瑞", true, L"C:\\用户 文件\\米瑞"},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(qtest::Narrow(c.picked) + " + " + qtest::Narrow(c.base));
    EXPECT_EQ(CheckDir(c.picked, c.base), c.sameLast);
    EXPECT_EQ(InstallFolderFromPick(c.picked, c.base), c.folder);
  }
}

std::wstring ProgramFiles() {
  wchar_t path[MAX_PATH] = {};
  SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES, FALSE);
  return path;
}

TEST(FolderPick, PickerOpensAtTheFieldFolderOrItsParentOrProgramFiles) {
  std::wstring apps = qtest::MakeTempDir(L"pickstart");
  ASSERT_FALSE(apps.empty());
  std::wstring missing = qtest::JoinPath(apps, L"MirelTarvo");
  EXPECT_EQ(PickerStartFolder(apps), apps);
  EXPECT_EQ(PickerStartFolder(missing), apps);
  EXPECT_EQ(PickerStartFolder(qtest::JoinPath(missing, L"deeper")), ProgramFiles());
  EXPECT_EQ(PickerStartFolder(L""), ProgramFiles());  // the placeholder names nothing
  EXPECT_EQ(PickerStartFolder(L"$global_install_path$"), ProgramFiles());
}

TEST(InstallFolder, NeedsADriveLetterAndAFolderThatCanBeMade) {
  std::wstring root = qtest::MakeTempDir(L"usable");
  std::wstring nested = qtest::JoinPath(root, L"a b\\c\\d");
  EXPECT_TRUE(PrepareInstallFolder(nested, 0));
  EXPECT_TRUE(qtest::FileExists(nested));
  EXPECT_TRUE(PrepareInstallFolder(root, 0));  // already there
  EXPECT_FALSE(PrepareInstallFolder(L"Apps\\MirelTarvo", 0));
  EXPECT_FALSE(PrepareInstallFolder(L"\\\\server\\share\\MirelTarvo", 0));
  EXPECT_FALSE(PrepareInstallFolder(L"", 0));
  // A file where the folder should be.
  std::wstring file = qtest::JoinPath(root, L"file");
  ASSERT_TRUE(qtest::WriteFileBytes(file, "x"));
  EXPECT_FALSE(PrepareInstallFolder(qtest::JoinPath(file, L"sub"), 0));
}

// Every refused folder, and none of them leaves a folder behind: each would be made
// below fresh. The payload's longest name here has 14 characters.
TEST(InstallFolder, RefusedFoldersLeaveNothingBehind) {
  const size_t kLongest = 14;
  std::wstring root = qtest::MakeTempDir(L"refused");
  ASSERT_FALSE(root.empty());
  std::wstring fresh = qtest::JoinPath(root, L"fresh");
  std::wstring file = qtest::JoinPath(root, L"file");
  ASSERT_TRUE(qtest::WriteFileBytes(file, "x"));
  // root\fresh\ppp... of length characters.
  auto folderOfLength = [&](size_t length) {
    return fresh + L"\\" + std::wstring(length - fresh.size() - 1, L'p');
  };
  ASSERT_TRUE(qtest::FileExists(L"Z:\\proc\\self"));  // the machine's /proc, through Wine
  const std::wstring refused[] = {
      fresh + L"\\x ", fresh + L"\\x.", fresh + L"\\x\\..", fresh + L"\\.\\x", fresh + L"\\a \\x",
      fresh + L"\\a|b", fresh + L"\\a/b", fresh + L"\\a:b", fresh + L"\\a\"b", fresh + L"\\a*b",
      fresh + L"\\a?b", fresh + L"\\a<b>", fresh + L"\\a\tb", fresh + L"\\\\x",
      L"\\\\?\\" + fresh, fresh.substr(0, 2) + fresh.substr(3),  // drive-relative
      L"C:", L"C:\\", L"c:\\", L"C:x", L"1:\\x", L"CC:\\x", L"\\" + fresh.substr(3),
      file, file + L"\\sub",
      L"Z:\\proc",  // a folder in which nobody may create a file
      folderOfLength(MAX_PATH - 1 - kLongest),  // folder\entry would have 260 characters
      std::wstring(MAX_PATH + 20, L'p'),
  };
  for (const std::wstring& folder : refused) {
    SCOPED_TRACE(qtest::Narrow(folder));
    EXPECT_FALSE(PrepareInstallFolder(folder, kLongest));
    EXPECT_FALSE(qtest::FileExists(fresh));
  }
  EXPECT_TRUE(qtest::FileExists(file));

  // The longest folder that leaves room for the payload's longest name, made; the probe
  // file is gone again.
  std::wstring longest = folderOfLength(MAX_PATH - 2 - kLongest);
  EXPECT_FALSE(PrepareInstallFolder(longest, kLongest + 1));
  EXPECT_FALSE(qtest::FileExists(fresh));
  EXPECT_TRUE(PrepareInstallFolder(longest, kLongest));
  EXPECT_TRUE(qtest::FileExists(longest));
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((longest + L"\\*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  int entries = 0;
  do ++entries; while (FindNextFileW(search, &found));
  FindClose(search);
  EXPECT_EQ(entries, 2);  // "." and ".." alone
}

TEST(InstallFolder, TextExpandedWithoutOneTrailingBackslash) {
  std::wstring root = qtest::MakeTempDir(L"expanded");
  SetEnvironmentVariableW(L"QUOR_RULES_ROOT", root.c_str());
  EXPECT_EQ(InstallFolderOfText(L"%QUOR_RULES_ROOT%\\x\\"), root + L"\\x");
  EXPECT_EQ(InstallFolderOfText(L"D:\\Apps\\"), L"D:\\Apps");
  EXPECT_EQ(InstallFolderOfText(L"D:\\"), L"D:\\");
  EXPECT_EQ(InstallFolderOfText(L"%QUOR_RULES_NONE%\\x"), L"%QUOR_RULES_NONE%\\x");
  EXPECT_EQ(InstallFolderOfText(L"C:\\" + std::wstring(300, L'x')), L"");  // never cut short
  SetEnvironmentVariableW(L"QUOR_RULES_ROOT", nullptr);
}

TEST(InstallFolder, OneTrailingBackslashGoesADriveRootKeepsIt) {
  EXPECT_EQ(WithoutTrailingBackslash(L"D:\\Apps\\"), L"D:\\Apps");
  EXPECT_EQ(WithoutTrailingBackslash(L"D:\\Apps"), L"D:\\Apps");
  EXPECT_EQ(WithoutTrailingBackslash(L"D:\\"), L"D:\\");
  EXPECT_EQ(WithoutTrailingBackslash(L"D:\\Apps\\\\"), L"D:\\Apps\\");
}

TEST(OwnName, PartAfterTheLastBackslash) {
  EXPECT_EQ(FileNamePart(L"C:\\dir\\setup@ung.exe"), L"setup@ung.exe");
  EXPECT_EQ(FileNamePart(L"C:\\setup.exe"), L"setup.exe");
  EXPECT_EQ(FileNamePart(L"setup.exe"), L"");
  EXPECT_EQ(FileNamePart(L"\\setup.exe"), L"");
  EXPECT_EQ(FileNamePart(L"C:\\dir\\"), L"");
  EXPECT_EQ(GetOwnFileName(), L"folderrules_test.exe");
}

TEST(UserData, LocalAppDataWithSubPathEndingInABackslashAndCreated) {
  wchar_t local[MAX_PATH] = {};
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, local, CSIDL_LOCAL_APPDATA, FALSE));
  std::wstring sub = L"QuorTest\\UserData" + std::to_wstring(GetCurrentProcessId());
  std::wstring folder = GetUserDataDir(sub);
  EXPECT_EQ(folder, std::wstring(local) + L"\\" + sub + L"\\");
  EXPECT_TRUE(qtest::FileExists(folder));
  EXPECT_EQ(GetUserDataDir(L""), std::wstring(local) + L"\\");
  // Too long for 260 units: nothing rather than a parent folder.
  EXPECT_EQ(GetUserDataDir(std::wstring(300, L'x')), L"");
}

TEST(InstallRun, NeededBytesMessageAndProgressTexts) {
  EXPECT_EQ(ParseNeededBytes(L"182958560"), 182958560ull);
  EXPECT_EQ(ParseNeededBytes(L"18446744073709551615"), 18446744073709551615ull);
  EXPECT_EQ(ParseNeededBytes(L"300MB"), 300ull);
  EXPECT_EQ(ParseNeededBytes(L""), 0ull);
  EXPECT_EQ(ParseNeededBytes(L"abc"), 0ull);
  EXPECT_EQ(NotEnoughSpaceText(300ull << 20),
            L"磁盘剩余可用空间不足,安装程序需要300.00MB的空间来完成安装！");
  EXPECT_EQ(NotEnoughSpaceText(182958560),
            L"磁盘剩余可用空间不足,安装程序需要174.48MB的空间来完成安装！");
  EXPECT_EQ(ProgressLabelText(75), L"安装中...  (75\uFF05)");
  EXPECT_EQ(ProgressLabelText(0), L"安装中...  (0\uFF05)");
  EXPECT_EQ(ProgressElapse(68870801), 213u);
  EXPECT_EQ(ProgressElapse(0), 0u);
}

TEST(InstallRun, FreeBytesOfTheDriveOrZero) {
  std::wstring root = qtest::MakeTempDir(L"freebytes");
  ULARGE_INTEGER caller = {}, total = {}, free = {};
  ASSERT_TRUE(GetDiskFreeSpaceExW(root.substr(0, 3).c_str(), &caller, &total, &free));
  ULONGLONG seen = FreeBytesOfDrive(root);
  EXPECT_GT(seen, 0ull);
  EXPECT_LE(seen, total.QuadPart);
  EXPECT_EQ(FreeBytesOfDrive(L"Q:\\nowhere"), 0ull);  // no such drive
  EXPECT_EQ(FreeBytesOfDrive(L""), 0ull);
}

}  // namespace
