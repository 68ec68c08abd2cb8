// The roads of a silent install, each through the real installer under Wine with the
// shipped scripts and the demo product as payload.
#include <windows.h>
#include <shellapi.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>

#include "tests/e2e/e2e_paths.h"
#include "tests/e2e/e2e_support.h"
#include "utility/base/exitcodes.h"

namespace {

const UINT kInstallFinished = 3014;

class InstallRoad : public testing::Test {
 protected:
  void SetUp() override {
    e2e::CleanMachine();
    root = qtest::MakeTempDir(qtest::Widen(testing::UnitTest::GetInstance()->current_test_info()->name()));
    ASSERT_FALSE(root.empty());
    folder = qtest::JoinPath(root, L"Mirel Tarvo");  // a blank in the path, as under Program Files
    statRecord = qtest::JoinPath(root, L"rovstat.record");
    SetEnvironmentVariableW(L"ROVSTAT_RECORD", statRecord.c_str());  // the installer inherits it
  }
  void TearDown() override { e2e::CleanMachine(); }

  std::wstring root, folder, statRecord;
};

// The install report the script sends through the payload's statistics library.
std::vector<std::string> InstallReport(const std::string& unionId, const std::string& kind) {
  return {"stat_unionid\t" + unionId, "stat_appid\t111", "stat_level\t2",
          "stat_version_ex\t3\t2\t0\t24", "stat_install_addr\t\"report.example.com\"\t8100",
          "stat_init", "stat_install\t" + kind,
          "stat_http_post\t\"https://stat.example.com/api/InstallStat\"\tnull\t0\t1", "stat_close"};
}

// A run that installed: exit 0 and the one unchanged notice to the listener.
void ExpectFinished(const qtest::RunResult& r) {
  ASSERT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, static_cast<DWORD>(kExitOk)) << r.DebugText();
  ASSERT_EQ(r.listener.size(), 1u) << r.DebugText();
  EXPECT_EQ(r.listener[0].message, kInstallFinished);
  EXPECT_EQ(r.listener[0].wParam, 0u);
  EXPECT_EQ(r.listener[0].lParam, 0);
}

// A run that did not install: its own exit code, the box that said why, no notice.
void ExpectStopped(const qtest::RunResult& r, QuorExitCode code, const std::wstring& boxText) {
  ASSERT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, static_cast<DWORD>(code)) << r.DebugText();
  EXPECT_TRUE(r.listener.empty());
  ASSERT_EQ(r.boxes.size(), 1u) << r.DebugText();
  EXPECT_NE(r.boxes[0].text.find(boxText), std::wstring::npos) << qtest::Narrow(r.boxes[0].text);
}

const wchar_t kExtractionBox[] = L"释放文件时出现错误，安装程序将终止！";

// A run that stopped in the extraction: the payload failure's box and code, the log
// line naming the step and the file, and no product keys or uninstall entry.
void ExpectExtractionStopped(const qtest::RunResult& r, const std::string& logLine) {
  ExpectStopped(r, kExitPayloadFailed, kExtractionBox);
  EXPECT_TRUE(r.HasDebug(logLine)) << logLine << "\n" << r.DebugText();
  std::wstring value;
  EXPECT_FALSE(e2e::ReadRegistryText(L"HKLM\\SOFTWARE\\MirelTarvo", L"AppPath", value));
  EXPECT_FALSE(e2e::ReadRegistryText(L"HKCU\\SOFTWARE\\MirelTarvo", L"AppPath", value));
  EXPECT_FALSE(e2e::ReadRegistryText(
      L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MirelTarvo", L"UninstallString", value));
}

TEST_F(InstallRoad, FirstInstallWritesFilesRegistryAndShortcuts) {
  qtest::RunResult r = e2e::Install(qtest::InstallerPath(), folder);
  ExpectFinished(r);
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_TRUE(r.HasDebug("QUORSE_OnInstall_17"));
  auto failures = e2e::CheckExpectations(e2e::DataFile(L"install.expect"),
                                         e2e::InstallPlaceholders(folder, L"4403", L"4001"));
  EXPECT_TRUE(failures.empty()) << e2e::Describe(failures);
  EXPECT_EQ(e2e::StatCalls(statRecord), InstallReport("4403", "1"));
}

TEST_F(InstallRoad, InstallOverEarlierKeepsChannelAndFolderAndClosesProduct) {
  ExpectFinished(e2e::Install(qtest::InstallerPath(), folder, L"-uid=4100 /InstallSlience true"));
  HANDLE product = e2e::StartProduct(folder);
  ASSERT_NE(product, nullptr);
  ASSERT_NE(e2e::FindProductWindow(5000), nullptr);

  // No -path: this time, and another channel on the command line.
  qtest::RunResult r = e2e::Install(qtest::InstallerPath(), L"", L"-uid=4500 /InstallSlience true");
  ExpectFinished(r);
  EXPECT_EQ(WaitForSingleObject(product, 5000), WAIT_OBJECT_0) << "the running product was not ended";
  CloseHandle(product);
  EXPECT_NE(e2e::ProductRecord(folder).find("closed"), std::string::npos) << e2e::ProductRecord(folder);

  auto failures = e2e::CheckExpectations(e2e::DataFile(L"install.expect"),
                                         e2e::InstallPlaceholders(folder, L"4100", L"4001"));
  EXPECT_TRUE(failures.empty()) << e2e::Describe(failures);
  EXPECT_TRUE(r.HasDebug("union_id=4100"));
  EXPECT_TRUE(r.HasDebug("cover install!!!"));
  std::vector<std::string> both = InstallReport("4100", "1"), second = InstallReport("4100", "3");
  both.insert(both.end(), second.begin(), second.end());
  EXPECT_EQ(e2e::StatCalls(statRecord), both);
}

struct CodesCase {
  const wchar_t* exeName;
  bool startsProduct;
};

// With silent installs enabled in the configuration, the installer's own file name
// asks for one and sets its options; "@st" also starts the product, "@stt" does not.
TEST_F(InstallRoad, FileNameCodesOfASilentInstall) {
  const CodesCase cases[] = {
      {L"MirelTarvo_setup-777@stt@dtc@qlo@swc@smc.exe", false},
      {L"MirelTarvo_setup-777@st@dtc@qlo@swc@smc.exe", true},
  };
  qtest::ResourceSet config;
  config[L"LUA"][L"GLOBAL_VAR.LUAC"] = e2e::ConfigSource("global_enable_ss_install = true");
  for (const CodesCase& c : cases) {
    SCOPED_TRACE(qtest::Narrow(c.exeName));
    e2e::CleanMachine();
    std::wstring exe = e2e::InstallerCopy(root, c.exeName, config);
    ASSERT_FALSE(exe.empty());
    qtest::RunResult r = e2e::Install(exe, folder, L"");  // no /InstallSlience: the name decides
    ExpectFinished(r);
    auto failures = e2e::CheckExpectations(e2e::DataFile(L"codes.expect"),
                                           e2e::InstallPlaceholders(folder, L"4403", L"777"));
    EXPECT_TRUE(failures.empty()) << e2e::Describe(failures);
    HWND window = e2e::FindProductWindow(c.startsProduct ? 10000 : 500);
    EXPECT_EQ(window != nullptr, c.startsProduct);
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    Sleep(500);
  }
}

TEST_F(InstallRoad, WindowsTooOldStopsWithItsOwnCode) {
  // Wine reports the version per program when told so under AppDefaults.
  const std::wstring name = L"quor-oldwindows.exe";
  const std::wstring settings = L"HKCU\\Software\\Wine\\AppDefaults\\" + name;
  ASSERT_TRUE(e2e::WriteRegistryText(settings, L"Version", L"winxp"));
  std::wstring exe = e2e::InstallerCopy(root, name);
  qtest::RunResult r = e2e::Install(exe, folder);
  e2e::DeleteRegistryTree(settings);
  ExpectStopped(r, kExitWindowsTooOld, L"目前只支持WIN7和更新的Windows操作系统！");
  EXPECT_FALSE(qtest::FileExists(folder));
  std::wstring path;
  EXPECT_FALSE(e2e::ReadRegistryText(L"HKLM\\SOFTWARE\\MirelTarvo", L"AppPath", path));
}

TEST_F(InstallRoad, DamagedPayloadStopsWithItsOwnCode) {
  std::string payload = qtest::ReadFileBytes(kE2ePayload);
  ASSERT_GT(payload.size(), 4096u);
  std::string flipped = payload;
  for (size_t i = flipped.size() / 3; i < flipped.size() / 3 + 64; ++i) flipped[i] ^= 0x5A;
  const std::string damaged[] = {flipped, payload.substr(0, payload.size() / 2)};
  int n = 0;
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(n == 0 ? "bytes changed" : "cut in half");
    qtest::ResourceSet set;
    set[L"_7Z"][L"APP.7Z"] = bytes;
    std::wstring exe = e2e::InstallerCopy(root, L"damaged" + std::to_wstring(n) + L".exe", set);
    ASSERT_FALSE(exe.empty());
    // A folder of its own: what a failed run left holds no install's mark.
    const std::wstring target = folder + std::to_wstring(n++);
    ExpectExtractionStopped(e2e::Install(exe, target),
                            "QUORSE_OnInstall_2 failed: extracting App.7z into " + qtest::Narrow(target));
  }
}

// The size of a resource of the installer (0 when it has none).
DWORD InstallerResourceSize(const wchar_t* type, const wchar_t* name) {
  HMODULE module = LoadLibraryExW(qtest::InstallerPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return 0;
  HRSRC info = FindResourceW(module, name, type);
  DWORD size = info ? SizeofResource(module, info) : 0;
  FreeLibrary(module);
  return size;
}

// What the files below folder take on a drive of 4 KiB pages.
ULONGLONG PagesBelow(const std::wstring& folder) {
  ULONGLONG total = 0;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(qtest::JoinPath(folder, L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      total += PagesBelow(qtest::JoinPath(folder, name));
    else
      total += qtest::Pages((static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return total;
}

void RemoveTree(const std::wstring& folder) {
  std::wstring from = folder + L'\0';  // a list of names ending in an empty one
  SHFILEOPSTRUCTW op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NO_UI;
  SHFileOperationW(&op);
}

// The install's own files after the payload take room too: a drive that fills up
// after the payload stops the run, and no cut file is left under their names.
TEST_F(InstallRoad, DriveFullAfterThePayloadStopsTheRun) {
  const std::wstring drive = qtest::SmallDrive();
  ASSERT_FALSE(drive.empty()) << "the test environment maps no small drive";
  const ULONGLONG payload = PagesBelow(kE2ePayloadDir);
  const DWORD config = InstallerResourceSize(L"LUA", L"GLOBAL_VAR.LUAC");
  const DWORD script = InstallerResourceSize(L"LUA", L"UNINSTSCRIPT.LUAC");
  ASSERT_GT(payload, 0u);
  ASSERT_GT(config, 0u);
  ASSERT_GT(script, 4096u) << "one free page must cut the uninstall script";
  struct Case {
    const wchar_t* failed;  // the file that does not fit
    ULONGLONG freeAfterPayload;
  };
  const Case cases[] = {
      {L"Uninst.dar0", 0},                             // not one byte of it
      {L"Uninst.dar1", qtest::Pages(config) + 4096},  // one page of it, the write stops short
  };
  const std::wstring filler = drive + L"\\filler";
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(qtest::Narrow(c.failed));
    e2e::CleanMachine();
    const std::wstring target = drive + L"\\Tarvo" + std::to_wstring(++n);  // a new folder
    ASSERT_TRUE(qtest::LeaveFreeBytes(filler, payload + c.freeAfterPayload));
    qtest::RunResult r = e2e::Install(qtest::InstallerPath(), target);
    const std::wstring failed = qtest::JoinPath(target, c.failed);
    ExpectExtractionStopped(r, "QUORSE_OnInstall_3 failed: writing ");
    EXPECT_TRUE(r.HasDebug(qtest::Narrow(failed))) << r.DebugText();
    // The payload fitted; the file that did not is not there at all.
    EXPECT_TRUE(qtest::FileExists(qtest::JoinPath(target, L"MirelTarvo.exe")));
    EXPECT_FALSE(qtest::FileExists(failed));
    if (n == 2) {
      EXPECT_EQ(config, qtest::ReadFileBytes(qtest::JoinPath(target, L"Uninst.dar0")).size());
    }
    RemoveTree(target);
  }
  DeleteFileW(filler.c_str());
}

// An earlier install's uninstall script held open by another program (a scanner, a
// viewer) cannot be replaced: the run stops instead of leaving the old script behind
// a new install.
TEST_F(InstallRoad, InstallFileHeldOpenStopsTheRun) {
  ExpectFinished(e2e::Install(qtest::InstallerPath(), folder));
  e2e::CleanMachine();  // what the second run writes to the registry shows
  const std::wstring script = qtest::JoinPath(folder, L"Uninst.dar1");
  ASSERT_TRUE(qtest::WriteFileBytes(script, "-- the earlier install's script"));
  HANDLE held = CreateFileW(script.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  qtest::RunResult r = e2e::Install(qtest::InstallerPath(), folder);
  CloseHandle(held);
  ExpectExtractionStopped(r, "QUORSE_OnInstall_3 failed: writing UNINSTSCRIPT.LUAC to " + qtest::Narrow(script));
  EXPECT_EQ("-- the earlier install's script", qtest::ReadFileBytes(script));
}

// A drive letter that names no drive here; empty when every letter is taken.
std::wstring MissingDrive() {
  const DWORD drives = GetLogicalDrives();
  for (int letter = 'Y'; letter > 'D'; --letter)
    if (!(drives & (1u << (letter - 'A')))) return std::wstring(1, static_cast<wchar_t>(letter)) + L":\\";
  return L"";
}

// An install folder on the command line passes the window's check: a folder on a drive
// that exists, no drive root, no name ending in a blank or a dot, room for the payload's
// names. Anything else is refused before anything is written, even the work folder.
TEST_F(InstallRoad, InstallFolderOnTheCommandLineMustNameADrive) {
  std::wstring rootDrive = root.substr(0, 3);  // the work folder would go there
  const std::wstring strayWorkFolder = rootDrive + L"del_reboot";
  RemoveDirectoryW(strayWorkFolder.c_str());
  const std::wstring missingDrive = MissingDrive();
  ASSERT_FALSE(missingDrive.empty());
  // MirelTarvo.exe, the payload's longest name, would end at character 260 below it.
  const std::wstring tooLong = root + L"\\" + std::wstring(244 - root.size(), L'L');
  const std::wstring refused[] = {
      L"-path=", L"-path:relative\\Mirel", L"/path:C:", L"-path:C:Mirel",
      L"-path:\\\\server\\share\\Mirel", L"-path:%QUOR_NO_SUCH_VARIABLE%\\Mirel",
      L"-path:" + rootDrive, L"-path:" + missingDrive + L"App", L"-path:" + folder + L" ",
      L"-path:" + folder + L".", L"-path:" + tooLong, L"-path:" + folder + L"\\a|b",
  };
  for (const std::wstring& argument : refused) {
    SCOPED_TRACE(qtest::Narrow(argument));
    qtest::RunOptions options;
    options.exe = qtest::InstallerPath();
    options.args = L"\"" + argument + L"\" /InstallSlience true";
    options.workDir = root;
    options.timeoutMs = 120000;
    options.boxRules = {{L"", IDOK}};
    qtest::RunResult r = qtest::RunInstaller(options);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, static_cast<DWORD>(kExitInstallPathRefused)) << r.DebugText();
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_TRUE(r.listener.empty());
    EXPECT_FALSE(qtest::FileExists(strayWorkFolder));
    EXPECT_FALSE(qtest::FileExists(qtest::JoinPath(root, L"relative")));
    EXPECT_FALSE(qtest::FileExists(folder));
    EXPECT_FALSE(qtest::FileExists(qtest::JoinPath(rootDrive, L"Uninst.dar1")));
    std::wstring path;
    EXPECT_FALSE(e2e::ReadRegistryText(L"HKLM\\SOFTWARE\\MirelTarvo", L"AppPath", path));
  }
}

// The install takes only a folder it may own: a new one, an empty one, an earlier
// install's. A folder of the user's, or one Windows names, is refused before anything
// is written (exit 7) and stays exactly as it was; an accepted folder installs, and the
// installed uninstaller then leaves every file the install did not write.
TEST_F(InstallRoad, OnlyAFolderTheInstallMayOwnIsTaken) {
  const std::wstring documents = qtest::JoinPath(root, L"My Projects");
  e2e::MakeDocumentsFolder(documents);
  const std::wstring empty = qtest::JoinPath(root, L"Empty");
  ASSERT_TRUE(CreateDirectoryW(empty.c_str(), nullptr));
  const std::wstring earlier = qtest::JoinPath(root, L"Earlier");
  ASSERT_TRUE(qtest::WriteFileBytes(qtest::JoinPath(root, L"keep.txt"), "keep"));
  const struct {
    std::wstring folder;
    bool taken;
  } cases[] = {
      {documents, false},
      {qtest::ShellFolder(CSIDL_PROGRAM_FILES), false},
      {qtest::ShellFolder(CSIDL_PROFILE), false},
      {qtest::ShellFolder(CSIDL_DESKTOPDIRECTORY), false},
      {qtest::ShellFolder(CSIDL_WINDOWS), false},
      {qtest::JoinPath(root, L"New\\Mirel Tarvo"), true},
      {empty, true},
      {earlier, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(qtest::Narrow(c.folder));
    e2e::CleanMachine();
    if (c.folder == earlier) {
      ExpectFinished(e2e::Install(qtest::InstallerPath(), earlier));
    }
    const std::vector<std::wstring> rootBefore = e2e::FolderSnapshot(root);
    const std::vector<std::wstring> before = e2e::FolderSnapshot(c.folder);
    qtest::RunResult r = e2e::Install(qtest::InstallerPath(), c.folder);
    std::wstring path;
    if (!c.taken) {
      EXPECT_EQ(r.exitCode, static_cast<DWORD>(kExitInstallPathRefused)) << r.DebugText();
      EXPECT_TRUE(r.listener.empty());
      EXPECT_TRUE(r.boxes.empty());
      EXPECT_FALSE(r.HasDebug("QUORSE_OnInstall_1"));
      EXPECT_EQ(e2e::FolderSnapshot(c.folder), before);
      EXPECT_FALSE(e2e::ReadRegistryText(L"HKLM\\SOFTWARE\\MirelTarvo", L"AppPath", path));
      continue;
    }
    ExpectFinished(r);
    ASSERT_TRUE(qtest::FileExists(qtest::JoinPath(c.folder, L"Uninstall.exe")));
    qtest::RunResult u = e2e::RunUninstaller(qtest::JoinPath(c.folder, L"Uninstall.exe"), L"");
    EXPECT_EQ(u.exitCode, 0u) << u.DebugText();
    EXPECT_FALSE(qtest::FileExists(qtest::JoinPath(c.folder, L"MirelTarvo.exe")));
    // Everything beside the install folder stays: the documents, keep.txt, the others
    // (but the demo product's own records, written as it runs).
    std::vector<std::wstring> rootAfter = e2e::FolderSnapshot(root);
    for (const std::wstring& entry : rootBefore)
      if (entry.find(L".record") == std::wstring::npos && entry != L"Earlier" && entry != L"Empty" &&
          entry != L"New") {
        EXPECT_NE(std::find(rootAfter.begin(), rootAfter.end(), entry), rootAfter.end()) << qtest::Narrow(entry);
      }
    EXPECT_TRUE(qtest::FileExists(qtest::JoinPath(documents, L"thesis\\chapter1.txt")));
  }
}

// A folder given with variables is expanded once and used so everywhere: the
// statistics library is loaded from the folder the files went to.
TEST_F(InstallRoad, InstallFolderWithVariablesIsUsedExpanded) {
  SetEnvironmentVariableW(L"QUOR_E2E_ROOT", root.c_str());  // the installer inherits it
  qtest::RunResult r = e2e::Install(qtest::InstallerPath(), L"%QUOR_E2E_ROOT%\\Mirel Tarvo");
  SetEnvironmentVariableW(L"QUOR_E2E_ROOT", nullptr);
  ExpectFinished(r);
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_TRUE(qtest::FileExists(qtest::JoinPath(folder, L"MirelTarvo.exe")));
  std::wstring path;
  EXPECT_TRUE(e2e::ReadRegistryText(L"HKLM\\SOFTWARE\\MirelTarvo", L"AppPath", path));
  EXPECT_EQ(qtest::Narrow(path), qtest::Narrow(folder));
  EXPECT_EQ(e2e::StatCalls(statRecord), InstallReport("4403", "1"));
}

// The install report needs the statistics library of the payload and each of its
// exports; without them the report's assert is a script error, after the install work.
TEST_F(InstallRoad, StatisticsLibraryOrExportMissingIsAScriptError) {
  struct Case {
    const wchar_t* payload;
    const wchar_t* boxText;
  };
  const Case cases[] = {
      {L"app-nostat.7z", L"rovstat.dll failed"},
      {L"app-statmissing.7z", L"GetProcAddress \""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qtest::Narrow(c.payload));
    std::string bytes = qtest::ReadFileBytes(e2e::BuildFile(c.payload));
    if (bytes.empty()) {
      ADD_FAILURE() << "payload variant not built: " << qtest::Narrow(c.payload);
      continue;
    }
    e2e::CleanMachine();
    qtest::ResourceSet set;
    set[L"_7Z"][L"APP.7Z"] = bytes;
    std::wstring exe = e2e::InstallerCopy(root, std::wstring(L"v-") + c.payload + L".exe", set);
    ExpectStopped(e2e::Install(exe, folder), kExitScriptError, c.boxText);
    EXPECT_TRUE(qtest::FileExists(qtest::JoinPath(folder, L"Uninst.dar1")));
  }
}

}  // namespace

namespace {

// An earlier install of the same channel with covering disabled: the run ends at
// once, silently, with its own code.
TEST_F(InstallRoad, RefusedInstallOverSameChannel) {
  ASSERT_TRUE(e2e::WriteRegistryDword(L"HKCU\\SOFTWARE\\MirelTarvo", L"UnionId", 4403));
  ASSERT_TRUE(e2e::WriteRegistryText(
      L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MirelTarvo", L"InstallLocation", folder));
  qtest::ResourceSet config;
  config[L"LUA"][L"GLOBAL_VAR.LUAC"] = e2e::ConfigSource("global_disable_cover = true");
  std::wstring exe = e2e::InstallerCopy(root, L"nocover.exe", config);
  qtest::RunResult r = e2e::Install(exe, L"");
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, static_cast<DWORD>(kExitInstallRefused)) << r.DebugText();
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_TRUE(r.listener.empty());
  EXPECT_FALSE(qtest::FileExists(folder));
}

// The question about a running product belongs to an interactive install; the test
// asks it by clearing the silent flag before the shipped QUORSE_BeforeInstall runs.
TEST_F(InstallRoad, RunningProductRefusedOrClosed) {
  const std::string asInteractive =
      "local shipped = QUORSE_BeforeInstall\n"
      "function QUORSE_BeforeInstall() global_ss_install = false; shipped() end\n";
  qtest::ResourceSet scripts;
  scripts[L"LUA"][L"INSTSCRIPT.LUAC"] = e2e::InstallScriptSource(asInteractive);
  std::wstring exe = e2e::InstallerCopy(root, L"asks.exe", scripts);
  std::wstring productFolder = qtest::JoinPath(root, L"running");
  const struct {
    int answer;
    DWORD exitCode;
  } cases[] = {{IDCANCEL, kExitProductRunning}, {IDOK, kExitOk}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    e2e::CleanMachine();
    HANDLE product = e2e::StartProduct(productFolder);
    ASSERT_NE(product, nullptr);
    ASSERT_NE(e2e::FindProductWindow(5000), nullptr);
    qtest::RunOptions options;
    options.exe = exe;
    options.args = L"\"-path:" + folder + L"\" /InstallSlience true";
    options.timeoutMs = 120000;
    options.boxRules = {{L"正在运行", c.answer}};
    qtest::RunResult r = qtest::RunInstaller(options);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.DebugText();
    ASSERT_EQ(r.boxes.size(), 1u) << r.DebugText();
    EXPECT_NE(r.boxes[0].text.find(L"检测到 米瑞Tarvo 正在运行"), std::wstring::npos);
    EXPECT_EQ(r.listener.size(), c.exitCode == kExitOk ? 1u : 0u);
    // Refused: nothing was installed and the product runs on; agreed: it was ended.
    EXPECT_EQ(qtest::FileExists(qtest::JoinPath(folder, L"Uninst.dar1")), c.exitCode == kExitOk);
    EXPECT_EQ(WaitForSingleObject(product, 0) == WAIT_OBJECT_0, c.exitCode == kExitOk);
    if (WaitForSingleObject(product, 0) != WAIT_OBJECT_0) {
      PostMessageW(e2e::FindProductWindow(1000), WM_CLOSE, 0, 0);
      WaitForSingleObject(product, 5000);
    }
    CloseHandle(product);
  }
}

}  // namespace
