// The path rules of the installer window: what a folder pick becomes, where the picker
// opens, the install folder checks, and the window's per-user folder and own name.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "quorinstaller/dlginstall/folderchoice.h"
#include "quorinstaller/dlginstall/installrules.h"
#include "quorinstaller/dlginstall/userfolders.h"
#include "utility/base/knownfolders.h"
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

PayloadNameLengths Longest(size_t entry, size_t folder = 0) {
  PayloadNameLengths lengths;
  lengths.longestEntry = entry;
  lengths.longestFolder = folder;
  return lengths;
}

// The check makes what it needs to try and removes it again, whatever it finds.
TEST(InstallFolder, NeedsADriveLetterAndAFolderThatCanBeMade) {
  std::wstring root = qtest::MakeTempDir(L"usable");
  std::wstring nested = qtest::JoinPath(root, L"a b\\c\\d");
  EXPECT_TRUE(CheckInstallFolder(nested, Longest(0), true));
  EXPECT_FALSE(qtest::FileExists(qtest::JoinPath(root, L"a b")));
  EXPECT_TRUE(CheckInstallFolder(root, Longest(0), true));  // already there, empty
  EXPECT_TRUE(qtest::FileExists(root));
  EXPECT_FALSE(CheckInstallFolder(L"Apps\\MirelTarvo", Longest(0), true));
  EXPECT_FALSE(CheckInstallFolder(L"\\\\server\\share\\MirelTarvo", Longest(0), true));
  EXPECT_FALSE(CheckInstallFolder(L"", Longest(0), true));
  EXPECT_FALSE(CheckInstallFolder(L"Q:\\nowhere\\MirelTarvo", Longest(0), true));  // no such drive
  // A file where the folder should be.
  std::wstring file = qtest::JoinPath(root, L"file");
  ASSERT_TRUE(qtest::WriteFileBytes(file, "x"));
  EXPECT_FALSE(CheckInstallFolder(qtest::JoinPath(file, L"sub"), Longest(0), true));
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
    EXPECT_FALSE(CheckInstallFolder(folder, Longest(kLongest), true));
    EXPECT_FALSE(qtest::FileExists(fresh));
  }
  EXPECT_TRUE(qtest::FileExists(file));

  // The longest folder that leaves room for the payload's longest name passes, and is
  // gone again with its probe file.
  std::wstring longest = folderOfLength(MAX_PATH - 2 - kLongest);
  EXPECT_FALSE(CheckInstallFolder(longest, Longest(kLongest + 1), true));
  EXPECT_TRUE(CheckInstallFolder(longest, Longest(kLongest), true));
  EXPECT_FALSE(qtest::FileExists(fresh));
}

// Windows makes folders of up to 247 characters without the long-path form: the
// payload's deepest folder must keep to that below the install folder.
TEST(InstallFolder, PayloadFoldersKeepTo247Characters) {
  const std::wstring base = L"C:\\" + std::wstring(240, L'f');  // 243 characters
  struct Case {
    size_t folder, entry, below;
    bool fits;
  } cases[] = {
      {247, 0, 0, true},     {248, 0, 0, false},  // no subfolder: the folder itself
      {236, 22, 10, true},   {237, 22, 10, false},  // folder\subfolder of 247 / 248
      {244, 14, 0, true},    {245, 14, 0, false},   // folder\entry of 259 / 260
  };
  for (const Case& c : cases) {
    std::wstring folder = base.substr(0, c.folder);
    folder.resize(c.folder, L'f');
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(PayloadFitsBelow(folder, Longest(c.entry, c.below)), c.fits);
  }
}

// Upper-cased, slashes for backslashes: another form Windows reads as the same folder.
std::wstring OtherForm(std::wstring path) {
  for (wchar_t& c : path) c = c == L'\\' ? L'/' : static_cast<wchar_t>(towupper(c));
  return path + L"/";
}

// The folders an install may take: a new one, an empty one, an earlier install's.
// Anything else that exists is the user's or Windows', and the folders Windows names
// are refused even empty or holding an earlier install's mark.
TEST(InstallFolder, OnlyAFolderTheInstallMayOwn) {
  const std::wstring root = qtest::MakeTempDir(L"owned");
  const std::wstring documents = qtest::JoinPath(root, L"My Projects");
  ASSERT_TRUE(CreateDirectoryW(documents.c_str(), nullptr));
  ASSERT_TRUE(qtest::WriteFileBytes(qtest::JoinPath(documents, L"notes.txt"), "mine"));
  const std::wstring earlier = qtest::JoinPath(root, L"Earlier");
  ASSERT_TRUE(CreateDirectoryW(earlier.c_str(), nullptr));
  ASSERT_TRUE(qtest::WriteFileBytes(qtest::JoinPath(earlier, L"Uninst.dar1"), "x"));
  ASSERT_TRUE(qtest::WriteFileBytes(qtest::JoinPath(earlier, L"MirelTarvo.exe"), "x"));
  const std::wstring markFolder = qtest::JoinPath(root, L"Marked by a folder");
  ASSERT_TRUE(CreateDirectoryW(markFolder.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(qtest::JoinPath(markFolder, L"Uninst.dar1").c_str(), nullptr));
  const std::wstring empty = qtest::JoinPath(root, L"Empty");
  ASSERT_TRUE(CreateDirectoryW(empty.c_str(), nullptr));
  const std::wstring file = qtest::JoinPath(root, L"a file");
  ASSERT_TRUE(qtest::WriteFileBytes(file, "x"));

  const std::wstring profile = qtest::ShellFolder(CSIDL_PROFILE);
  const std::wstring desktop = qtest::ShellFolder(CSIDL_DESKTOPDIRECTORY);
  const std::wstring videos = qtest::ShellFolder(CSIDL_MYVIDEO);
  wchar_t users[MAX_PATH] = {};
  lstrcpynW(users, profile.c_str(), MAX_PATH);
  PathRemoveFileSpecW(users);
  ASSERT_FALSE(desktop.empty());
  // An earlier install's mark on the desktop does not make it the install's.
  const std::wstring desktopMark = qtest::JoinPath(desktop, L"Uninst.dar1");
  ASSERT_TRUE(qtest::WriteFileBytes(desktopMark, "x"));
  ASSERT_TRUE(PathIsDirectoryEmptyW(videos.c_str())) << qtest::Narrow(videos);

  struct Case {
    std::wstring folder;
    bool owned;
  } cases[] = {
      {qtest::JoinPath(root, L"New\\MirelTarvo"), true},
      {empty, true},
      {earlier, true},
      {documents, false},
      {markFolder, false},
      {file, false},
      {qtest::ShellFolder(CSIDL_PROGRAM_FILES), false},
      {qtest::ShellFolder(CSIDL_PROGRAM_FILES_COMMON), false},
      {qtest::JoinPath(qtest::ShellFolder(CSIDL_PROGRAM_FILES), L"Ombrel\\MirelTarvo"), true},
      {qtest::ShellFolder(CSIDL_WINDOWS), false},
      {qtest::ShellFolder(CSIDL_SYSTEM), false},
      {qtest::ShellFolder(CSIDL_COMMON_APPDATA), false},
      {users, false},
      {profile, false},
      {OtherForm(profile), false},
      {desktop, false},
      {videos, false},  // empty, still Windows'
      {qtest::ShellFolder(CSIDL_PERSONAL), false},
      {qtest::ShellFolder(CSIDL_APPDATA), false},
      {qtest::ShellFolder(CSIDL_LOCAL_APPDATA), false},
      {qtest::ShellFolder(CSIDL_PROGRAMS), false},
      {qtest::ShellFolder(CSIDL_COMMON_STARTUP), false},
      {qtest::JoinPath(qtest::ShellFolder(CSIDL_PERSONAL), L"My App"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qtest::Narrow(c.folder));
    ASSERT_FALSE(c.folder.empty());
    EXPECT_EQ(IsFolderTheInstallMayOwn(c.folder), c.owned);
  }
  // The shell's own list: every profile folder beside the current one counts too.
  const std::wstring other = qtest::JoinPath(users, L"QuorOtherUser");
  ASSERT_TRUE(CreateDirectoryW(other.c_str(), nullptr));
  EXPECT_FALSE(IsFolderTheInstallMayOwn(other));
  EXPECT_TRUE(IsFolderTheInstallMayOwn(qtest::JoinPath(other, L"Apps")));
  RemoveDirectoryW(other.c_str());
  DeleteFileW(desktopMark.c_str());
}

// What a recursive deletion refuses: a root, a folder Windows names, or one holding one.
TEST(KnownFolders, HoldsAFolderOfWindows) {
  const std::wstring root = qtest::MakeTempDir(L"holds");
  const std::wstring profile = qtest::ShellFolder(CSIDL_PROFILE);
  const std::wstring programs = qtest::ShellFolder(CSIDL_COMMON_PROGRAMS);
  wchar_t above[MAX_PATH] = {};
  lstrcpynW(above, programs.c_str(), MAX_PATH);
  PathRemoveFileSpecW(above);  // the all-users Start menu's parent folders hold it
  PathRemoveFileSpecW(above);
  const struct {
    std::wstring folder;
    bool holds;
  } cases[] = {
      {L"C:\\", true}, {L"c:/", true}, {L"Q:\\", true}, {L"\\\\server\\share", true},
      {profile, true}, {OtherForm(profile), true}, {above, true},
      {qtest::ShellFolder(CSIDL_WINDOWS), true}, {L"", true},
      {root, false}, {qtest::JoinPath(root, L"gone\\deeper"), false},
      {qtest::JoinPath(programs, L"MirelTarvo"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(qtest::Narrow(c.folder));
    EXPECT_EQ(HoldsWindowsNamedFolder(c.folder), c.holds);
  }
}

TEST(InstallFolder, TextReadAsWindowsReadsIt) {
  std::wstring root = qtest::MakeTempDir(L"expanded");
  SetEnvironmentVariableW(L"QUOR_RULES_ROOT", root.c_str());
  EXPECT_EQ(InstallFolderOfText(L"%QUOR_RULES_ROOT%\\x\\"), root + L"\\x");
  EXPECT_EQ(InstallFolderOfText(L"D:\\Apps\\"), L"D:\\Apps");
  EXPECT_EQ(InstallFolderOfText(L"D:\\Apps\\\\\\"), L"D:\\Apps");
  EXPECT_EQ(InstallFolderOfText(L"C:/Games/App"), L"C:\\Games\\App");
  EXPECT_EQ(InstallFolderOfText(L"C:/Games/App//"), L"C:\\Games\\App");
  EXPECT_EQ(InstallFolderOfText(L"D:\\"), L"D:\\");
  EXPECT_EQ(InstallFolderOfText(L"D:\\\\"), L"D:\\");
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
