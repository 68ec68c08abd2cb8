// The uninstall script through the demo product's uninstaller, after a real install.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>

#include "tests/e2e/e2e_paths.h"
#include "tests/e2e/e2e_support.h"
#include "utility/base/exitcodes.h"

namespace {

const wchar_t kRun[] = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class UninstallRoad : public testing::Test {
 protected:
  void SetUp() override {
    e2e::CleanMachine();
    root = qtest::MakeTempDir(qtest::Widen(testing::UnitTest::GetInstance()->current_test_info()->name()));
    ASSERT_FALSE(root.empty());
    folder = qtest::JoinPath(root, L"Mirel Tarvo");
    statRecord = qtest::JoinPath(root, L"rovstat.record");
    SetEnvironmentVariableW(L"ROVSTAT_RECORD", statRecord.c_str());
    qtest::RunResult r = e2e::Install(qtest::InstallerPath(), folder);
    ASSERT_EQ(r.exitCode, static_cast<DWORD>(kExitOk)) << r.DebugText();
    ASSERT_TRUE(qtest::FileExists(qtest::JoinPath(folder, L"Uninst.dar1")));
  }
  void TearDown() override { e2e::CleanMachine(); }

  static qtest::RunResult RunUninstaller(const std::wstring& exe, const std::wstring& args) {
    return e2e::RunUninstaller(exe, args);
  }

  // The uninstaller with the installed scripts beside it, outside the install folder,
  // run as its work copy on the given folder.
  // A logic text given replaces the installed uninstall script.
  qtest::RunResult RunScriptsOn(const std::wstring& target, const std::string& logic = "") {
    std::wstring runner = qtest::JoinPath(root, L"runner");
    CreateDirectoryW(runner.c_str(), nullptr);
    for (const wchar_t* name : {L"Uninstall.exe", L"Uninst.dar0", L"Uninst.dar1"})
      CopyFileW(qtest::JoinPath(folder, name).c_str(), qtest::JoinPath(runner, name).c_str(), FALSE);
    if (!logic.empty()) qtest::WriteFileBytes(qtest::JoinPath(runner, L"Uninst.dar1"), logic);
    return RunUninstaller(qtest::JoinPath(runner, L"Uninstall.exe"), L"-uninstrun \"-path:" + target + L"\"");
  }

  std::wstring root, folder, statRecord;
};

TEST_F(UninstallRoad, RemovesWhatTheInstallWroteAndNothingElse) {
  // Neighbours of everything the install wrote, which must stay.
  e2e::Placeholders places = e2e::InstallPlaceholders(folder, L"4403", L"4001");
  places[L"ROOT"] = root;
  ASSERT_TRUE(qtest::WriteFileBytes(qtest::JoinPath(root, L"keep.txt"), "keep"));
  ASSERT_TRUE(e2e::WriteRegistryText(kRun, L"QuorE2EKeep", L"keep"));
  ASSERT_TRUE(e2e::WriteRegistryDword(L"HKCU\\SOFTWARE\\MirelTarvoNeighbour", L"keep", 1));
  ASSERT_TRUE(qtest::WriteFileBytes(places[L"DESKTOP"] + L"\\QuorE2EKeep.lnk", "keep"));
  CreateDirectoryW((places[L"COMMPROGRAMS"] + L"\\QuorE2EKeep").c_str(), nullptr);

  size_t installCalls = e2e::StatCalls(statRecord).size();
  qtest::RunResult r = RunUninstaller(qtest::JoinPath(folder, L"Uninstall.exe"), L"/reason:3");
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0u) << r.DebugText();
  EXPECT_TRUE(r.boxes.empty());
  auto failures = e2e::CheckExpectations(e2e::DataFile(L"uninstall.expect"), places);
  EXPECT_TRUE(failures.empty()) << e2e::Describe(failures);

  // The uninstall report, from the statistics library copied out of the install folder.
  std::vector<std::string> calls = e2e::StatCalls(statRecord);
  ASSERT_GE(calls.size(), installCalls);
  calls.erase(calls.begin(), calls.begin() + installCalls);
  ASSERT_EQ(calls.size(), 10u) << ::testing::PrintToString(calls);
  const std::vector<std::string> start = {
      "stat_init", "stat_level\t2", "stat_unionid\t4403", "stat_appid\t111",
      "stat_install_addr\t\"report.example.com\"\t8100", "stat_version_ex\t3\t2\t0\t24",
      "stat_install\t2", "stat_http_post\t\"https://stat.example.com/api/UnInstallStat\"\tnull\t0\t1"};
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 8), start);
  EXPECT_EQ(calls[8].rfind("stat_http_post\t\"https://stat.example.com/api/v1/feedback/add\"", 0), 0u);
  EXPECT_NE(calls[8].find("\\\"content_ids\\\":\\\"3\\\""), std::string::npos) << calls[8];
  EXPECT_EQ(calls[9], "stat_close");

  e2e::DeleteRegistryValue(kRun, L"QuorE2EKeep");
  e2e::DeleteRegistryTree(L"HKCU\\SOFTWARE\\MirelTarvoNeighbour");
  DeleteFileW((places[L"DESKTOP"] + L"\\QuorE2EKeep.lnk").c_str());
  RemoveDirectoryW((places[L"COMMPROGRAMS"] + L"\\QuorE2EKeep").c_str());
}

// A recorded install folder that is not this product's install is left alone.
TEST_F(UninstallRoad, RefusesToDeleteAFolderWithoutItsScripts) {
  std::wstring other = qtest::JoinPath(root, L"someone else");
  CreateDirectoryW(other.c_str(), nullptr);
  ASSERT_TRUE(qtest::WriteFileBytes(qtest::JoinPath(other, L"precious.txt"), "mine"));
  qtest::RunResult r = RunScriptsOn(other);
  EXPECT_EQ(r.exitCode, 0u) << r.DebugText();
  EXPECT_TRUE(qtest::FileExists(qtest::JoinPath(other, L"precious.txt")));
  EXPECT_TRUE(r.HasDebug("not deleted: it holds no Uninst.dar1 of this product")) << r.DebugText();
}

// A drive root read from the registry is refused before anything is walked. The
// drive does not exist, so a broken check could not harm the test machine.
TEST_F(UninstallRoad, RefusesToDeleteADriveRoot) {
  const std::wstring key = L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MirelTarvo";
  ASSERT_TRUE(e2e::WriteRegistryText(key, L"InstallLocation", L"Q:\\"));
  qtest::RunResult r = RunScriptsOn(L"Q:\\");
  EXPECT_EQ(r.exitCode, 0u) << r.DebugText();
  EXPECT_TRUE(r.HasDebug("not deleted: it is a drive root")) << r.DebugText();
  EXPECT_TRUE(qtest::FileExists(qtest::JoinPath(folder, L"MirelTarvo.exe")));
}

std::wstring Capitals(std::wstring text) {
  CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
  return text;
}

// The removals scheduled for the next restart, in capitals.
std::wstring PendingRemovals() {
  wchar_t text[32768] = {};
  DWORD bytes = sizeof text - 2 * sizeof(wchar_t);
  RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
               L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, text, &bytes);
  std::wstring all(text, bytes / sizeof(wchar_t));
  CharUpperBuffW(&all[0], static_cast<DWORD>(all.size()));
  return all;
}

// A recorded install folder that Windows names is left alone, even with an install's
// mark in it (an older install, or a registry value edited by hand): nothing in it is
// removed, and it is not scheduled for removal either.
TEST_F(UninstallRoad, RefusesToDeleteAFolderOfWindows) {
  wchar_t desktop[MAX_PATH] = {};
  ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY | CSIDL_FLAG_CREATE, nullptr, 0, desktop));
  const std::wstring mark = qtest::JoinPath(desktop, L"Uninst.dar1");
  const std::wstring mine = qtest::JoinPath(desktop, L"quor-mine.txt");
  ASSERT_TRUE(qtest::WriteFileBytes(mark, "x"));
  ASSERT_TRUE(qtest::WriteFileBytes(mine, "mine"));
  qtest::RunResult r = RunScriptsOn(desktop);
  EXPECT_EQ(r.exitCode, 0u) << r.DebugText();
  EXPECT_TRUE(qtest::FileExists(mine));
  EXPECT_TRUE(qtest::FileExists(mark));
  EXPECT_TRUE(r.HasDebug("not deleted: it is a folder of Windows or holds one")) << r.DebugText();
  EXPECT_EQ(PendingRemovals().find(Capitals(desktop)), std::wstring::npos);
  DeleteFileW(mine.c_str());
  DeleteFileW(mark.c_str());
}

// The support library's record (beside the install folder) from the given length on.
std::string SupportRecordFrom(const std::wstring& root, size_t from) {
  std::string record = qtest::ReadFileBytes(qtest::JoinPath(root, L"MirelBase.record"));
  return from < record.size() ? record.substr(from) : std::string();
}

// The uninstaller starts its own log; the script's Lua_Logout lines reach it.
TEST_F(UninstallRoad, ScriptLogLinesReachTheUninstallLog) {
  const std::string text = "uninstall log check " + std::to_string(GetTickCount());
  qtest::RunResult r = RunScriptsOn(folder, "Lua_Logout(\"" + text + "\")\n");
  EXPECT_EQ(r.exitCode, 0u) << r.DebugText();
  EXPECT_TRUE(r.HasDebug("zq " + text)) << r.DebugText();
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t name[64] = {};
  wsprintfW(name, L"MirelTarvoUninstall_%d-%02d-%02d.log", now.wYear, now.wMonth, now.wDay);
  const std::string log = qtest::ReadFileBytes(std::wstring(temp) + name);
  EXPECT_NE(log.find("] [quorscriptengine.cpp Lua_Logout: 1645] log:" + text), std::string::npos) << log;
}

// The shortcuts of a sibling product that the uninstaller does not name are not looked
// for; the other sibling's still are.
TEST_F(UninstallRoad, UnnamedSiblingIsLeftOutOfTheUnpinning) {
  size_t before = SupportRecordFrom(root, 0).size();
  qtest::RunResult r = RunScriptsOn(folder, e2e::UninstallScriptSource("sibling_search_name = nil"));
  EXPECT_EQ(r.exitCode, 0u) << r.DebugText();
  std::string unpinned = SupportRecordFrom(root, before);
  for (const char* name : {"MirelTarvo", "米瑞Tarvo", "米瑞录屏"})
    EXPECT_NE(unpinned.find(std::string("Quick Launch\\") + name + ".lnk"), std::string::npos) << name << unpinned;
  EXPECT_EQ(unpinned.find("米瑞搜索"), std::string::npos) << unpinned;
  EXPECT_EQ(unpinned.find("nil.lnk"), std::string::npos) << unpinned;
}

// A program of the uninstall's list that starts again each time it is ended is given
// up after ten tries, and the uninstall goes on.
TEST_F(UninstallRoad, GivesUpOnAProgramThatKeepsComingBack) {
  const wchar_t kClass[] = L"QuorE2EComebackWnd";
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, L"QuorE2EComebackStop");
  ASSERT_NE(stop, nullptr);
  std::wstring record = qtest::JoinPath(root, L"comeback.record");
  std::wstring exe = qtest::JoinPath(kE2eBuildDir, L"MirelTarvoService.exe");
  std::wstring line = L"\"" + exe + L"\" \"" + record + L"\"";
  STARTUPINFOW startup = {sizeof startup};
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int i = 0; i < 50 && !FindWindowW(kClass, nullptr); ++i) Sleep(100);
  ASSERT_NE(FindWindowW(kClass, nullptr), nullptr);

  qtest::RunResult r = RunScriptsOn(folder);

  // The last copy is still there: let it end for good.
  SetEvent(stop);
  for (int i = 0; i < 50; ++i) {
    HWND window = FindWindowW(kClass, nullptr);
    if (!window) break;
    PostMessageW(window, WM_CLOSE, 0, 0);
    Sleep(100);
  }
  CloseHandle(stop);

  EXPECT_EQ(r.exitCode, 0u) << r.DebugText();
  EXPECT_TRUE(r.HasDebug("MirelTarvoService.exe still running after 10 tries, given up")) << r.DebugText();
  // Each try ended one copy, which had started the next: the first and ten more.
  std::string starts = qtest::ReadFileBytes(record);
  EXPECT_EQ(std::count(starts.begin(), starts.end(), '\n'), 11) << starts;
  EXPECT_FALSE(qtest::FileExists(folder));
  std::wstring path;
  EXPECT_FALSE(e2e::ReadRegistryText(L"HKLM\\SOFTWARE\\MirelTarvo", L"AppPath", path));
}

}  // namespace
