// The interactive install, end to end: the real installer's window under Xvfb, driven
// by real clicks at its controls and real keys, with the shipped scripts and the demo
// product. Screenshots of the pages go to the test output folder.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <functional>
#include <memory>

#include "tests/dlginstall/skinlayout.h"
#include "tests/e2e/e2e_paths.h"
#include "tests/e2e/e2e_support.h"
#include "tests/harness/windowdriver.h"

namespace {

const UINT kInstallFinished = 3014;
const DWORD kWindowWaitMs = 30000;
const DWORD kInstallWaitMs = 90000;
const wchar_t kQuitQuestion[] = L"您确定要退出安装程序？";
const wchar_t kProductRunning[] = L"正在运行";
// An install script whose install event waits in a box of its own (no owner) first.
const wchar_t kWorkerHold[] = L"worker hold";
const char kWorkerHoldScript[] =
    "local shipped_on_install = QUORSE_OnInstall\n"
    "function QUORSE_OnInstall() Lua_MsgBox(\"worker hold\") shipped_on_install() end";
// One whose install button's event waits in such a box first, on the window's thread.
const wchar_t kBeforeInstallHold[] = L"before-install hold";
const char kBeforeInstallHoldScript[] =
    "local shipped_before_install = QUORSE_BeforeInstall\n"
    "function QUORSE_BeforeInstall() Lua_MsgBox(\"before-install hold\") shipped_before_install() end";

std::wstring TestName() {
  return qtest::Widen(testing::UnitTest::GetInstance()->current_test_info()->name());
}

// How many visible message boxes of pid show text.
struct BoxCount {
  DWORD pid;
  const std::wstring* text;
  int n = 0;
  static BOOL CALLBACK Visit(HWND window, LPARAM param) {
    auto* c = reinterpret_cast<BoxCount*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    if (owner == c->pid && IsWindowVisible(window) && wcscmp(cls, L"#32770") == 0 &&
        qtest::DialogText(window).find(*c->text) != std::wstring::npos)
      ++c->n;
    return TRUE;
  }
};

int VisibleBoxes(DWORD pid, const std::wstring& text) {
  BoxCount count{pid, &text};
  EnumWindows(BoxCount::Visit, reinterpret_cast<LPARAM>(&count));
  return count.n;
}

// The installer's window as the driver sees it.
struct Window {
  HWND hwnd = nullptr;
  DWORD pid = 0;
  int scale = 100;

  POINT At(const skin::Place& place) const { return qtest::ScreenPointOf(hwnd, place.rect, scale); }
  void Click(const skin::Place& place) const {
    qtest::ClickAt(At(place));
    Sleep(150);
  }
  // Saves the window as TestName-what@scale.png in the test output folder.
  void Shot(const std::wstring& what) const {
    std::wstring folder = qtest::JoinPath(qtest::TestOutputDir(), L"interactive");
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring file = qtest::JoinPath(folder, TestName() + L"-" + what + L"@" +
                                                    std::to_wstring(scale) + L".png");
    EXPECT_TRUE(qtest::SaveScreenshot(hwnd, file)) << qtest::Narrow(file);
  }
  // Replaces the path field's text with typed keys (select-all first).
  void TypePath(const std::wstring& path) const {
    Click(skin::kEditInstallPath);
    qtest::PressKey('A', VK_CONTROL);
    qtest::TypeText(path);
    Sleep(200);
  }
  // Clicks the folder button and waits for the folder picker with its name field
  // (null when none came); a moment more lets it finish drawing.
  HWND OpenFolderPicker() const {
    Click(skin::kBtnSelectPath);
    HWND picker = nullptr;
    if (!qtest::WaitFor([&] {
          picker = qtest::WaitForBox(pid, L"", 100);
          return picker && GetDlgItem(picker, 0x480);
        }, 20000))
      return nullptr;
    Sleep(500);
    return picker;
  }
  // A message box of the installer, held by the run's rules for the driver. It is
  // handed over only after the run's box watcher (a look every 50 ms) has had time to
  // record it, so that a box answered at once still counts among the run's boxes.
  HWND Box(const std::wstring& text, DWORD timeoutMs = 20000) const {
    HWND box = qtest::WaitForBox(pid, text, timeoutMs);
    if (box) Sleep(250);
    return box;
  }
  // Clicks place, waits for the held box showing text (saving a picture as shot when
  // named) and answers it with OK.
  void ClickAndAnswer(const skin::Place& place, const std::wstring& text,
                      const std::wstring& shot = L"") const {
    Click(place);
    HWND box = Box(text);
    ASSERT_NE(box, nullptr) << qtest::Narrow(text);
    if (!shot.empty()) Shot(shot);
    qtest::AnswerBox(box, IDOK);
    ASSERT_TRUE(qtest::WaitForWindowGone(box, 5000));
  }
  // While the held box showing text is open, clicks each place: that box must stay
  // the only one. Then answers it, and any that came all the same, with OK.
  void ClickWhileHeld(const std::wstring& text, std::initializer_list<const skin::Place*> places) const {
    HWND box = Box(text);
    ASSERT_NE(box, nullptr) << qtest::Narrow(text);
    // The box opens over the window's middle: moved aside, as a user would drag it.
    SetWindowPos(box, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(200);
    for (const skin::Place* place : places) Click(*place);
    Sleep(800);
    EXPECT_EQ(VisibleBoxes(pid, text), 1);
    qtest::AnswerBox(box, IDOK);
    for (HWND more; (more = Box(text, 1500)) != nullptr;) qtest::AnswerBox(more, IDOK);
  }
};

// Ends every demo product this prefix runs (the runs start it; one started through
// Explorer may come up late): its window is asked first, the process ended after.
void StopProduct() {
  for (int round = 0; round < 3; ++round) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {sizeof entry};
    std::vector<DWORD> products;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
      if (lstrcmpiW(entry.szExeFile, L"MirelTarvo.exe") == 0) products.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    if (products.empty()) return;
    for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, L"MirelBaseRecordWnd", nullptr));)
      PostMessageW(window, WM_CLOSE, 0, 0);
    for (DWORD pid : products) {
      HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
      if (!process) continue;
      if (WaitForSingleObject(process, 3000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
      CloseHandle(process);
    }
  }
}

std::string Describe(const std::vector<qtest::BoxSeen>& boxes) {
  std::string out;
  for (const qtest::BoxSeen& box : boxes)
    out += "[" + qtest::Narrow(box.caption) + ": " + qtest::Narrow(box.text) + "] ";
  return out;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class Interactive : public testing::Test {
 protected:
  void SetUp() override {
    StopProduct();
    e2e::CleanMachine();
    root = qtest::MakeTempDir(TestName());
    ASSERT_FALSE(root.empty());
    folder = qtest::JoinPath(root, L"Mirel Tarvo");
    bin = qtest::JoinPath(root, L"bin");
    ASSERT_TRUE(CreateDirectoryW(bin.c_str(), nullptr));
    // The window's statistics module loads the library beside the installer.
    ASSERT_TRUE(CopyFileW(kE2eStatLib, qtest::JoinPath(bin, L"rovstat.dll").c_str(), FALSE));
    statRecord = qtest::JoinPath(root, L"rovstat.record");
    SetEnvironmentVariableW(L"ROVSTAT_RECORD", statRecord.c_str());
    siblingSettings = SiblingSettingsFile();
    DeleteFileW(siblingSettings.c_str());
    live = std::make_shared<qtest::LiveRun>();
  }
  void TearDown() override {
    StopProduct();
    e2e::CleanMachine();
  }

  static std::wstring SiblingSettingsFile() {
    wchar_t local[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, local, CSIDL_LOCAL_APPDATA, FALSE);
    return std::wstring(local) + L"\\Ombrel\\MirelSearch\\Config.ini";
  }

  // The installer copied into bin under name, with extra lines after the shipped
  // configuration and install scripts.
  std::wstring Installer(const std::string& configExtra = "", const std::string& scriptExtra = "",
                         const std::wstring& name = L"quorinstaller.exe") {
    qtest::ResourceSet scripts;
    if (!configExtra.empty())
      scripts[L"LUA"][L"GLOBAL_VAR.LUAC"] = e2e::ConfigSource(configExtra);
    if (!scriptExtra.empty())
      scripts[L"LUA"][L"INSTSCRIPT.LUAC"] = e2e::InstallScriptSource(scriptExtra);
    return e2e::InstallerCopy(bin, name, scripts);
  }

  // Runs exe with the install folder given ("-path:"), and drive once its window shows.
  qtest::RunResult Run(const std::wstring& exe, const std::function<void(Window&)>& drive,
                       std::vector<qtest::BoxRule> rules = {}, bool withPath = true) {
    qtest::RunOptions options;
    options.exe = exe;
    if (withPath) options.args = L"\"-path:" + folder + L"\"";
    options.timeoutMs = 150000;
    options.boxRules = std::move(rules);
    options.live = live;
    options.workDir = workDir;
    options.driver = [&](DWORD pid) {
      window.pid = pid;
      window.scale = qtest::ScreenScale();
      window.hwnd = qtest::WaitForWindow(pid, L"CDlgInstall", kWindowWaitMs);
      if (!window.hwnd) {
        ADD_FAILURE() << "the installer window did not show";
        return;
      }
      windowThread = GetWindowThreadProcessId(window.hwnd, nullptr);
      Sleep(500);  // the first paint
      drive(window);
    };
    return qtest::RunInstaller(options);
  }

  // Driver steps shared by the roads.
  bool WaitForProgressPage() { return live->WaitDebug("QUORSE_OnInstall_1", 30000); }
  bool WaitForCompletion() {
    bool done = live->WaitListener(kInstallFinished, kInstallWaitMs);
    Sleep(600);  // the completion page's paint
    return done;
  }
  // The product's record, once it has been started (waited for up to timeoutMs).
  std::string StartedProductRecord(DWORD timeoutMs = 15000) {
    qtest::WaitFor([&] { return e2e::ProductRecord(folder).find("started") != std::string::npos; },
                   timeoutMs);
    return e2e::ProductRecord(folder);
  }

  std::wstring root, folder, bin, statRecord, siblingSettings;
  std::wstring workDir;  // the installer's current folder; the test's own when empty
  std::shared_ptr<qtest::LiveRun> live;
  Window window;
  DWORD windowThread = 0;
};

void ExpectEndedAfterInstall(const qtest::RunResult& r) {
  ASSERT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut) << r.DebugText();
  EXPECT_EQ(r.exitCode, 0u);
  ASSERT_EQ(r.listener.size(), 1u) << r.DebugText();
  EXPECT_EQ(r.listener[0].message, kInstallFinished);
  EXPECT_EQ(r.listener[0].wParam, 0u);
  EXPECT_EQ(r.listener[0].lParam, 0);
}

void ExpectEndedWithoutInstall(const qtest::RunResult& r) {
  ASSERT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut) << r.DebugText();
  EXPECT_EQ(r.exitCode, 0u);
  EXPECT_TRUE(r.listener.empty());
  EXPECT_FALSE(r.HasDebug("QUORSE_OnInstall_1"));
}

// A run that ended with code before its install finished: no listener notice, and
// the debug line that says why.
void ExpectEndedUnfinished(const qtest::RunResult& r, DWORD code, const std::string& why) {
  ASSERT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut) << r.DebugText();
  EXPECT_EQ(r.exitCode, code);
  EXPECT_TRUE(r.listener.empty());
  EXPECT_TRUE(r.HasDebug(why)) << r.DebugText();
}

// The whole road at the run's scale: the folder typed into the path field, the install
// button, the progress page, the completion page and the product started from it.
TEST_F(Interactive, WholeRoadFromTheInstallButtonToTheStartedProduct) {
  qtest::RunResult r = Run(Installer(), [&](Window& w) {
    w.Shot(L"page1-start");
    w.TypePath(folder);
    w.Click(skin::kBtnInstall);
    ASSERT_TRUE(WaitForProgressPage());
    Sleep(700);
    w.Shot(L"page2-progress");
    ASSERT_TRUE(WaitForCompletion());
    w.Shot(L"page3-complete");
    w.Click(skin::kBtnStart);
  }, {}, /*withPath=*/false);
  ExpectEndedAfterInstall(r);
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_TRUE(r.HasDebug(qtest::Narrow(folder))) << r.DebugText();
  auto failures = e2e::CheckExpectations(e2e::DataFile(L"install.expect"),
                                         e2e::InstallPlaceholders(folder, L"4403", L"4001"));
  EXPECT_TRUE(failures.empty()) << e2e::Describe(failures);
  EXPECT_TRUE(r.HasDebug("ProcessLauncherExplorerLevel~!"));
  EXPECT_NE(StartedProductRecord().find("started"), std::string::npos);

  // Both options reported, in order, by the statistics module's own thread.
  std::vector<e2e::StatCall> actions;
  for (const e2e::StatCall& line : e2e::StatRecordCalls(statRecord))
    if (line.name == "stat_mutilaction") actions.push_back(line);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].arguments, "[25103]\t1\t0");
  EXPECT_EQ(actions[1].arguments, "[25105]\t1\t0");
  EXPECT_NE(windowThread, 0u);
  for (const e2e::StatCall& line : actions) EXPECT_NE(line.thread, windowThread);
  EXPECT_FALSE(qtest::FileExists(siblingSettings));  // no "@ung" in the name
}

TEST_F(Interactive, InstallFolderWithoutDriveAndBadBackupFolderAreRefused) {
  const qtest::BoxRule held = {L"非法", IDOK, true};
  std::wstring backup = L"Q:\\nowhere\\backup";  // a drive that does not exist
  qtest::RunResult r = Run(Installer("BackUpPath = " + qtest::LuaString(backup)), [&](Window& w) {
    w.TypePath(L"Apps\\MirelTarvo");
    w.ClickAndAnswer(skin::kBtnInstall, L"安装路径非法，请重新修改！", L"bad-path");
    w.TypePath(folder);
    w.ClickAndAnswer(skin::kBtnInstall, L"备份路径非法，请重新修改！");
    Sleep(500);
    EXPECT_TRUE(IsWindowVisible(w.hwnd));  // still the start page
    w.Click(skin::kBtnClose);
  }, {held, {kQuitQuestion, IDOK}});
  ExpectEndedWithoutInstall(r);
  ASSERT_EQ(r.boxes.size(), 3u);
  EXPECT_EQ(r.boxes[0].caption, L"错误");
  EXPECT_EQ(r.boxes[1].caption, L"错误");
  EXPECT_TRUE(r.HasDebug("backpath = " + qtest::Narrow(backup)));
  EXPECT_FALSE(qtest::FileExists(folder));  // made for the check, removed again on the refusal
}

// Install-script lines that note each QUORSE_BeforeInstall (where a running product
// would be closed) before the shipped one runs.
const char kNoteBeforeInstall[] =
    "local shipped_before_install = QUORSE_BeforeInstall\n"
    "function QUORSE_BeforeInstall() Lua_Logout(\"before-install raised\") shipped_before_install() end";

// Each folder text the install could not really use, typed into the path field in turn:
// each gets the invalid-path box and nothing starts; none leaves a folder behind.
TEST_F(Interactive, EveryUnfitFolderTextIsRefusedAndLeavesNothing) {
  const std::wstring kBadPath = L"安装路径非法，请重新修改！";
  workDir = root;  // where a drive-relative text would land
  const std::wstring file = qtest::JoinPath(root, L"a file");
  ASSERT_TRUE(qtest::WriteFileBytes(file, "x"));
  const std::wstring fresh = qtest::JoinPath(root, L"fresh");  // every text below would make it
  // The payload's longest entry name, MirelTarvo.exe, has 14 characters: below a folder
  // of 245 its path would have 260.
  const std::wstring tooLong = fresh + L"\\" + std::wstring(245 - fresh.size() - 1, L'L');
  SetEnvironmentVariableW(L"QUOR_FRESH", fresh.c_str());  // the installer inherits it
  const std::wstring relative = L"C:fresh\\MirelTarvo";   // no backslash after the colon
  ASSERT_EQ(root.substr(0, 2), L"C:");
  const std::wstring texts[] = {
      file,
      tooLong,
      fresh + L"\\MirelTarvo ",
      fresh + L"\\MirelTarvo.",
      fresh + L"\\Mirel|Tarvo",
      L"%QUOR_FRESH%\\MirelTarvo ",
      relative,
      L"\\\\?\\" + fresh + L"\\MirelTarvo",
      L"Z:\\proc",  // no file can be made there (the machine's /proc)
      L"C:\\",
  };
  qtest::RunResult r = Run(Installer("", kNoteBeforeInstall), [&](Window& w) {
    for (const std::wstring& text : texts) {
      SCOPED_TRACE(qtest::Narrow(text));
      w.TypePath(text);
      w.ClickAndAnswer(skin::kBtnInstall, kBadPath, text == tooLong ? L"too-long" : L"");
      if (testing::Test::HasFatalFailure()) return;
      EXPECT_FALSE(qtest::FileExists(fresh));
    }
    EXPECT_TRUE(IsWindowVisible(w.hwnd));  // still the start page
    w.Click(skin::kBtnClose);
  }, {{kBadPath, IDOK, true}, {kQuitQuestion, IDOK}}, /*withPath=*/false);
  SetEnvironmentVariableW(L"QUOR_FRESH", nullptr);
  ExpectEndedWithoutInstall(r);
  ASSERT_EQ(r.boxes.size(), std::size(texts) + 1) << Describe(r.boxes);
  for (size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(r.boxes[i].caption, L"错误");
    EXPECT_EQ(r.boxes[i].text, kBadPath);
  }
  EXPECT_FALSE(r.HasDebug("before-install raised"));
  EXPECT_FALSE(qtest::FileExists(fresh));
  EXPECT_FALSE(qtest::FileExists(L"C:\\MirelTarvo.exe"));
  EXPECT_TRUE(qtest::FileExists(file));
}

// A typed folder naming an environment variable is checked and used as it expands:
// the files and every registry value name the expanded folder.
TEST_F(Interactive, TypedFolderWithAVariableInstallsWhereItExpands) {
  SetEnvironmentVariableW(L"QUOR_TYPED_ROOT", root.c_str());  // the installer inherits it
  qtest::RunResult r = Run(Installer(), [&](Window& w) {
    w.TypePath(L"%QUOR_TYPED_ROOT%\\Mirel Tarvo\\");
    w.Click(skin::kBtnInstall);
    ASSERT_TRUE(WaitForCompletion());
    w.Click(skin::kBtnClose);
  }, {}, /*withPath=*/false);
  SetEnvironmentVariableW(L"QUOR_TYPED_ROOT", nullptr);
  ExpectEndedAfterInstall(r);
  EXPECT_TRUE(r.boxes.empty()) << Describe(r.boxes);
  auto failures = e2e::CheckExpectations(e2e::DataFile(L"install.expect"),
                                         e2e::InstallPlaceholders(folder, L"4403", L"4001"));
  EXPECT_TRUE(failures.empty()) << e2e::Describe(failures);
}

// The backup folder takes the same check: a file where it should be is refused, after
// the install folder passed (and was made).
TEST_F(Interactive, BackupFolderNamingAFileIsRefused) {
  const std::wstring backup = qtest::JoinPath(root, L"backup");
  ASSERT_TRUE(qtest::WriteFileBytes(backup, "x"));
  qtest::RunResult r = Run(Installer("BackUpPath = " + qtest::LuaString(backup), kNoteBeforeInstall),
                           [&](Window& w) {
    w.ClickAndAnswer(skin::kBtnInstall, L"备份路径非法，请重新修改！");
    w.Click(skin::kBtnClose);
  }, {{L"备份路径非法", IDOK, true}, {kQuitQuestion, IDOK}});
  ExpectEndedWithoutInstall(r);
  ASSERT_GE(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].caption, L"错误");
  EXPECT_FALSE(r.HasDebug("before-install raised"));
  EXPECT_FALSE(qtest::FileExists(folder));
}

TEST_F(Interactive, TooLittleFreeSpaceNamesTheNeededMegabytes) {
  // 2^50 bytes, as text: a number that long would reach the host as 1.1258999068426e+15.
  qtest::RunResult r = Run(Installer("global_need_disk_space = \"1125899906842624\""), [&](Window& w) {
    w.ClickAndAnswer(skin::kBtnInstall, L"磁盘剩余可用空间不足", L"no-space");
    w.Click(skin::kBtnClose);
  }, {{L"磁盘剩余", IDOK, true}, {kQuitQuestion, IDOK}});
  ExpectEndedWithoutInstall(r);
  ASSERT_GE(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].caption, L"提示");
  EXPECT_EQ(r.boxes[0].text,
            L"磁盘剩余可用空间不足,安装程序需要1073741824.00MB的空间来完成安装！");
  EXPECT_FALSE(qtest::FileExists(root + L"\\Mirel Tarvo"));
}

// The script's own refusal in the install button's event (the running product may not
// be closed) leaves no folder behind either.
TEST_F(Interactive, RefusedScriptQuestionLeavesNoFolder) {
  HANDLE product = e2e::StartProduct(qtest::JoinPath(root, L"running"));
  ASSERT_NE(product, nullptr);
  ASSERT_NE(e2e::FindProductWindow(5000), nullptr);
  qtest::RunResult r = Run(Installer(), [&](Window& w) {
    w.Click(skin::kBtnInstall);
    HWND box = w.Box(kProductRunning);
    ASSERT_NE(box, nullptr);
    qtest::AnswerBox(box, IDCANCEL);
  }, {{kProductRunning, IDCANCEL, true}});
  PostMessageW(e2e::FindProductWindow(1000), WM_CLOSE, 0, 0);
  WaitForSingleObject(product, 5000);
  CloseHandle(product);
  EXPECT_EQ(r.exitCode, 6u) << r.DebugText();
  EXPECT_TRUE(r.listener.empty());
  EXPECT_FALSE(qtest::FileExists(folder));
}

// A folder of the user's, or one Windows names, typed into the path field: the
// invalid-path box, and the folder stays exactly as it was.
TEST_F(Interactive, FoldersOfTheUserOrOfWindowsAreRefused) {
  const std::wstring kBadPath = L"安装路径非法，请重新修改！";
  const std::wstring documents = qtest::JoinPath(root, L"My Projects");
  e2e::MakeDocumentsFolder(documents);
  const std::wstring texts[] = {
      documents, documents + L"\\", qtest::ShellFolder(CSIDL_PROGRAM_FILES), qtest::ShellFolder(CSIDL_PROFILE),
      qtest::ShellFolder(CSIDL_DESKTOPDIRECTORY), qtest::ShellFolder(CSIDL_WINDOWS),
  };
  std::vector<std::vector<std::wstring>> before;
  for (const std::wstring& text : texts) before.push_back(e2e::FolderSnapshot(text));
  qtest::RunResult r = Run(Installer("", kNoteBeforeInstall), [&](Window& w) {
    for (const std::wstring& text : texts) {
      SCOPED_TRACE(qtest::Narrow(text));
      w.TypePath(text);
      w.ClickAndAnswer(skin::kBtnInstall, kBadPath, text == documents ? L"documents" : L"");
      if (testing::Test::HasFatalFailure()) return;
    }
    w.Click(skin::kBtnClose);
  }, {{kBadPath, IDOK, true}, {kQuitQuestion, IDOK}}, /*withPath=*/false);
  ExpectEndedWithoutInstall(r);
  EXPECT_EQ(r.boxes.size(), std::size(texts) + 1) << Describe(r.boxes);
  EXPECT_FALSE(r.HasDebug("before-install raised"));
  for (size_t i = 0; i < std::size(texts); ++i)
    EXPECT_EQ(e2e::FolderSnapshot(texts[i]), before[i]) << qtest::Narrow(texts[i]);
}

// An empty folder and an earlier install's are the install's to take: typed in, they
// install, and the installed uninstaller then leaves what the install did not write.
TEST_F(Interactive, OwnedFoldersInstallAndTheUninstallLeavesTheRest) {
  const std::wstring documents = qtest::JoinPath(root, L"My Projects");
  e2e::MakeDocumentsFolder(documents);
  const std::wstring keep = qtest::JoinPath(root, L"keep.txt");
  ASSERT_TRUE(qtest::WriteFileBytes(keep, "keep"));
  const std::wstring empty = qtest::JoinPath(root, L"Empty");
  ASSERT_TRUE(CreateDirectoryW(empty.c_str(), nullptr));
  const std::wstring earlier = qtest::JoinPath(root, L"Earlier");
  for (const std::wstring& target : {empty, earlier}) {
    SCOPED_TRACE(qtest::Narrow(target));
    e2e::CleanMachine();
    if (target == earlier) {
      ASSERT_EQ(e2e::Install(qtest::InstallerPath(), earlier).exitCode, 0u);
    }
    live = std::make_shared<qtest::LiveRun>();  // this run's notices alone
    qtest::RunResult r = Run(Installer(), [&](Window& w) {
      w.TypePath(target);
      w.Click(skin::kBtnInstall);
      ASSERT_TRUE(WaitForCompletion());
      w.Click(skin::kBtnClose);
    }, {}, /*withPath=*/false);
    StopProduct();
    ExpectEndedAfterInstall(r);
    ASSERT_TRUE(qtest::FileExists(qtest::JoinPath(target, L"Uninst.dar1")));
    qtest::RunResult u = e2e::RunUninstaller(qtest::JoinPath(target, L"Uninstall.exe"), L"");
    EXPECT_EQ(u.exitCode, 0u) << u.DebugText();
    EXPECT_FALSE(qtest::FileExists(qtest::JoinPath(target, L"MirelTarvo.exe")));
    EXPECT_TRUE(qtest::FileExists(keep));
    EXPECT_TRUE(qtest::FileExists(qtest::JoinPath(documents, L"thesis\\chapter1.txt")));
    EXPECT_TRUE(qtest::FileExists(qtest::JoinPath(documents, L"notes.txt")));
  }
}

// The licence box cleared disables the install button; ticked again, the install runs,
// and the close button of the completion page starts the product.
TEST_F(Interactive, LicenceBoxGatesTheInstallButton) {
  qtest::RunResult r = Run(Installer(), [&](Window& w) {
    w.Click(skin::kCheckLicence);
    w.Shot(L"licence-cleared");
    w.Click(skin::kBtnInstall);
    EXPECT_FALSE(live->WaitDebug("QUORSE_OnInstall_1", 2500)) << "installed without the licence";
    w.Click(skin::kCheckLicence);
    w.Click(skin::kBtnInstall);
    ASSERT_TRUE(WaitForProgressPage());
    ASSERT_TRUE(WaitForCompletion());
    w.Click(skin::kBtnClose);
  });
  ExpectEndedAfterInstall(r);
  EXPECT_TRUE(r.boxes.empty());  // no close question on the completion page
  EXPECT_NE(StartedProductRecord().find("started"), std::string::npos);
}

// Without the completion page the product starts right after the listener notice; an
// installer named with "@ung" leaves the sibling product's settings; the desktop
// option cleared is reported as such.
TEST_F(Interactive, NoCompletionPageStartsTheProductAtOnce) {
  qtest::RunResult r = Run(Installer("global_show_completewindow = false", "",
                                     L"MirelTarvo_Setup@ung.exe"),
                           [&](Window& w) {
                             w.Click(skin::kCheckDesktopLaunch);
                             w.Click(skin::kBtnInstall);
                             // The window closes by itself.
                             EXPECT_TRUE(qtest::WaitForWindowGone(w.hwnd, kInstallWaitMs));
                           });
  ExpectEndedAfterInstall(r);
  EXPECT_NE(StartedProductRecord().find("started"), std::string::npos);
  wchar_t index[16] = {};
  GetPrivateProfileStringW(L"MirelSearch", L"GuideNewbieIndex", L"", index, 16,
                           siblingSettings.c_str());
  EXPECT_STREQ(index, L"5");
  std::vector<std::string> actions;
  for (const e2e::StatCall& line : e2e::StatRecordCalls(statRecord))
    if (line.name == "stat_mutilaction") actions.push_back(line.arguments);
  EXPECT_EQ(actions, (std::vector<std::string>{"[25104]\t1\t0", "[25105]\t1\t0"}));
}

// A running product is asked about, told that the install starts (message 3023) and
// closed by the install script.
TEST_F(Interactive, RunningProductIsToldThenClosed) {
  HANDLE product = e2e::StartProduct(folder);
  ASSERT_NE(product, nullptr);
  ASSERT_NE(e2e::FindProductWindow(5000), nullptr);
  qtest::RunResult r = Run(Installer(), [&](Window& w) {
    w.Click(skin::kBtnInstall);
    ASSERT_TRUE(WaitForCompletion());
    w.Click(skin::kBtnStart);
  }, {{kProductRunning, IDOK}});
  EXPECT_EQ(WaitForSingleObject(product, 5000), WAIT_OBJECT_0);
  CloseHandle(product);
  ExpectEndedAfterInstall(r);
  ASSERT_EQ(r.boxes.size(), 1u);
  std::string record = StartedProductRecord();
  size_t told = record.find("message 3023 wParam=0 lParam=0");
  ASSERT_NE(told, std::string::npos) << record;
  EXPECT_NE(record.find("closed", told), std::string::npos) << record;
  EXPECT_EQ(Count(record, "message 3023"), 1u);
}

// A click on the install button while the first one waits in the script's question
// (a box without owner: the window still takes clicks) starts nothing more; nor does
// the window close meanwhile, its handler being still at work.
TEST_F(Interactive, SecondInstallClickDuringTheScriptQuestionStartsNothing) {
  HANDLE product = e2e::StartProduct(folder);
  ASSERT_NE(product, nullptr);
  ASSERT_NE(e2e::FindProductWindow(5000), nullptr);
  qtest::RunResult r = Run(Installer(), [&](Window& w) {
    w.Click(skin::kBtnInstall);
    ASSERT_NE(w.Box(kProductRunning), nullptr);
    PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
    Sleep(500);
    EXPECT_TRUE(IsWindow(w.hwnd)) << "closed inside the install button's script event";
    w.ClickWhileHeld(kProductRunning, {&skin::kBtnInstall, &skin::kBtnInstall});
    ASSERT_TRUE(WaitForCompletion());
    w.Click(skin::kBtnStart);
  }, {{kProductRunning, IDOK, true}});
  CloseHandle(product);
  ExpectEndedAfterInstall(r);
  EXPECT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.CountDebug("QUORSE_OnInstall_17"), 1u);  // the install event's last step, once
}

// Clicks on the start and close buttons while the product's start event still runs
// (its box has no owner) start the product no second time.
TEST_F(Interactive, ProductStartsOnceWhileItsStartEventRuns) {
  const wchar_t hold[] = L"after-complete hold";
  std::string script = "function QUORSE_AfterComplete() Lua_MsgBox(\"after-complete hold\") end";
  qtest::RunResult r = Run(Installer("", script), [&](Window& w) {
    w.Click(skin::kBtnInstall);
    ASSERT_TRUE(WaitForCompletion());
    w.Click(skin::kBtnStart);
    w.ClickWhileHeld(hold, {&skin::kBtnStart, &skin::kBtnClose});
  }, {{hold, IDOK, true}});
  ExpectEndedAfterInstall(r);
  EXPECT_EQ(r.boxes.size(), 1u) << Describe(r.boxes);
  std::string record = StartedProductRecord();
  Sleep(1500);  // a second start would have landed by now
  record = e2e::ProductRecord(folder);
  EXPECT_EQ(Count(record, "started"), 1u) << record;
}

// While the install worker runs, neither WM_CLOSE from outside nor the system's close
// command (Alt+F4) closes the window; afterwards it closes normally.
TEST_F(Interactive, WindowStaysWhileTheWorkerRunsAndClosesAfterwards) {
  const wchar_t* hold = kWorkerHold;
  const std::string script = kWorkerHoldScript;
  qtest::RunResult r = Run(Installer("", script), [&](Window& w) {
    w.Click(skin::kBtnInstall);
    HWND box = w.Box(hold);
    ASSERT_NE(box, nullptr);
    PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
    w.Click(skin::kProgressInstall);  // the window takes the keys
    qtest::PressKey(VK_F4, VK_MENU);
    Sleep(1000);
    EXPECT_TRUE(IsWindow(w.hwnd) && IsWindowVisible(w.hwnd)) << "closed during the install";
    EXPECT_EQ(VisibleBoxes(w.pid, kQuitQuestion), 0);
    qtest::AnswerBox(box, IDOK);
    ASSERT_TRUE(WaitForCompletion());
    PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(qtest::WaitForWindowGone(w.hwnd, 10000));
  }, {{hold, IDOK, true}});
  ExpectEndedAfterInstall(r);
  EXPECT_EQ(e2e::ProductRecord(folder).find("started"), std::string::npos);  // closed, not started
}

// A close request in any moment between the install button and the completion is
// refused, also in the moment after the worker's end and before the completion: the
// listener is told and the product starts.
TEST_F(Interactive, CloseRequestsNeverLoseTheCompletion) {
  qtest::RunResult r = Run(Installer("global_show_completewindow = false"), [&](Window& w) {
    w.Click(skin::kBtnInstall);
    while (IsWindow(w.hwnd) && !live->WaitListener(kInstallFinished, 0)) {
      PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
      Sleep(10);
    }
    EXPECT_TRUE(qtest::WaitForWindowGone(w.hwnd, 10000));
  });
  ExpectEndedAfterInstall(r);
  EXPECT_NE(StartedProductRecord().find("started"), std::string::npos);
}

// While a script event runs on the window thread and shows its own question box (it
// has no owner), the window takes no input: the close button asks nothing, a click on
// an option changes nothing, and the install reports what it then does.
TEST_F(Interactive, WindowTakesNoInputWhileItsScriptEventRuns) {
  const wchar_t* hold = kBeforeInstallHold;
  qtest::RunResult r = Run(Installer("", kBeforeInstallHoldScript), [&](Window& w) {
    w.Click(skin::kBtnInstall);
    HWND box = w.Box(hold);
    ASSERT_NE(box, nullptr);
    SetWindowPos(box, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(200);
    EXPECT_FALSE(IsWindowEnabled(w.hwnd));
    w.Click(skin::kCheckDesktopLaunch);
    w.Click(skin::kBtnClose);
    Sleep(800);
    EXPECT_EQ(VisibleBoxes(w.pid, L""), 1);
    qtest::AnswerBox(box, IDOK);
    ASSERT_TRUE(WaitForCompletion());
    EXPECT_TRUE(IsWindowEnabled(w.hwnd));
    w.Click(skin::kBtnStart);
  }, {{hold, IDOK, true}});
  ExpectEndedAfterInstall(r);
  EXPECT_EQ(r.boxes.size(), 1u) << Describe(r.boxes);
  std::vector<std::string> actions;
  for (const e2e::StatCall& line : e2e::StatRecordCalls(statRecord))
    if (line.name == "stat_mutilaction") actions.push_back(line.arguments);
  EXPECT_EQ(actions, (std::vector<std::string>{"[25103]\t1\t0", "[25105]\t1\t0"}));
}

// Alt+F4 on the start page asks the close button's question (Cancel keeps the window,
// OK ends the run); a WM_CLOSE from another program closes without asking.
TEST_F(Interactive, AltF4OnTheStartPageAsksFirst) {
  qtest::RunResult r = Run(Installer(), [&](Window& w) {
    w.Click(skin::kEditInstallPath);  // the window takes the keys
    qtest::PressKey(VK_F4, VK_MENU);
    HWND box = w.Box(kQuitQuestion, 5000);
    ASSERT_NE(box, nullptr) << "Alt+F4 asked nothing";
    w.Shot(L"alt-f4-question");
    qtest::AnswerBox(box, IDCANCEL);
    ASSERT_TRUE(qtest::WaitForWindowGone(box, 5000));
    Sleep(800);
    EXPECT_TRUE(IsWindow(w.hwnd) && IsWindowVisible(w.hwnd));
    w.Click(skin::kEditInstallPath);
    qtest::PressKey(VK_F4, VK_MENU);
    box = w.Box(kQuitQuestion, 5000);
    ASSERT_NE(box, nullptr);
    qtest::AnswerBox(box, IDOK);
    EXPECT_TRUE(qtest::WaitForWindowGone(w.hwnd, 10000));
  }, {{kQuitQuestion, IDOK, true}});
  ExpectEndedWithoutInstall(r);
  ASSERT_EQ(r.boxes.size(), 2u) << Describe(r.boxes);
  EXPECT_EQ(r.boxes[0].caption, L"提醒");

  live = std::make_shared<qtest::LiveRun>();
  r = Run(Installer(), [&](Window& w) {
    PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(qtest::WaitForWindowGone(w.hwnd, 10000));
  });
  ExpectEndedWithoutInstall(r);
  EXPECT_TRUE(r.boxes.empty()) << Describe(r.boxes);
}

// The window's answer to the session's end, asked as Windows asks (from another process).
LRESULT AskEndSession(HWND window, UINT message, WPARAM wParam) {
  DWORD_PTR answer = 0xDEAD;
  if (!SendMessageTimeoutW(window, message, wParam, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG, 5000, &answer))
    return -1;
  return static_cast<LRESULT>(answer);
}

// The session's end is refused while the install worker runs and allowed before and
// after it; an end that did not happen changes nothing.
TEST_F(Interactive, SessionEndIsRefusedWhileTheWorkerRuns) {
  const wchar_t* hold = kWorkerHold;
  const std::string script = kWorkerHoldScript;
  qtest::RunResult r = Run(Installer("", script), [&](Window& w) {
    EXPECT_EQ(AskEndSession(w.hwnd, WM_QUERYENDSESSION, 0), TRUE) << "on the start page";
    w.Click(skin::kBtnInstall);
    HWND box = w.Box(hold);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(AskEndSession(w.hwnd, WM_QUERYENDSESSION, 0), FALSE) << "inside the install";
    AskEndSession(w.hwnd, WM_ENDSESSION, FALSE);  // the session goes on
    Sleep(300);
    EXPECT_TRUE(IsWindow(w.hwnd));
    qtest::AnswerBox(box, IDOK);
    ASSERT_TRUE(WaitForCompletion());
    EXPECT_EQ(AskEndSession(w.hwnd, WM_QUERYENDSESSION, 0), TRUE) << "after the install";
    w.Click(skin::kBtnStart);
  }, {{hold, IDOK, true}});
  ExpectEndedAfterInstall(r);
  EXPECT_NE(StartedProductRecord().find("started"), std::string::npos);
}

// A session end that Windows forces while the worker runs ends the run with its own
// exit code: no listener notice, no product start.
TEST_F(Interactive, ForcedSessionEndInsideTheInstallEndsWithItsOwnCode) {
  const wchar_t* hold = kWorkerHold;
  const std::string script = kWorkerHoldScript;
  qtest::RunResult r = Run(Installer("", script), [&](Window& w) {
    w.Click(skin::kBtnInstall);
    ASSERT_NE(w.Box(hold), nullptr);
    EXPECT_EQ(AskEndSession(w.hwnd, WM_QUERYENDSESSION, 0), FALSE);
    AskEndSession(w.hwnd, WM_ENDSESSION, TRUE);
    EXPECT_TRUE(qtest::WaitForWindowGone(w.hwnd, 10000));
  }, {{hold, IDOK, true}});
  ExpectEndedUnfinished(r, 11, "session ends during the install");
  Sleep(1000);
  EXPECT_EQ(e2e::ProductRecord(folder).find("started"), std::string::npos);
}

// Reserves every free stretch of pid's address space down to 1 MiB, as when memory runs
// out: no thread stack fits any more. The reservations end with the process.
bool UseUpAddressSpace(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (!process) return false;
  int reserved = 0;
  for (SIZE_T size = SIZE_T(1) << 30; size >= SIZE_T(1) << 20; size /= 2)
    while (VirtualAllocEx(process, nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) ++reserved;
  CloseHandle(process);
  return reserved > 0;
}

// An install worker that cannot be started ends the run with the code of a quiet
// failure and a debug line: no listener notice, nothing installed.
TEST_F(Interactive, WorkerThatCannotStartEndsTheRunWithItsCode) {
  qtest::RunResult r = Run(Installer("", kBeforeInstallHoldScript), [&](Window& w) {
    w.Click(skin::kBtnInstall);
    HWND box = w.Box(kBeforeInstallHold);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(UseUpAddressSpace(w.pid));
    qtest::AnswerBox(box, IDOK);
    if (!qtest::WaitForWindowGone(w.hwnd, 10000)) {
      ADD_FAILURE() << "the run went on without its worker";
      PostMessageW(w.hwnd, WM_CLOSE, 0, 0);  // as Alt+F4 would
    }
  }, {{kBeforeInstallHold, IDOK, true}});
  ExpectEndedUnfinished(r, 8, "install worker could not be started");
  EXPECT_FALSE(r.HasDebug("QUORSE_OnInstall_1"));
  EXPECT_FALSE(qtest::FileExists(folder + L"\\MirelTarvo.exe"));
}

// The licence link opens the licence address through the shell (here a program that
// notes its start); the close question's Cancel keeps the window, OK ends the run.
TEST_F(Interactive, LicenceLinkAndTheCloseQuestion) {
  std::wstring licence = qtest::JoinPath(root, L"licence.exe");
  wchar_t testBin[MAX_PATH] = {};
  GetEnvironmentVariableW(L"QUOR_TESTBIN", testBin, MAX_PATH);
  ASSERT_TRUE(CopyFileW(qtest::JoinPath(testBin, L"marker.exe").c_str(), licence.c_str(), FALSE));
  qtest::RunResult r = Run(Installer("global_licence_url = " + qtest::LuaString(licence)), [&](Window& w) {
    w.Click(skin::kBtnLicenceLink);
    EXPECT_TRUE(qtest::WaitFor([&] { return qtest::FileExists(licence + L".ran"); }, 10000))
        << "the licence address was not opened";
    w.Click(skin::kBtnClose);
    HWND box = w.Box(kQuitQuestion);
    ASSERT_NE(box, nullptr);
    w.Shot(L"close-question");
    qtest::AnswerBox(box, IDCANCEL);
    ASSERT_TRUE(qtest::WaitForWindowGone(box, 5000));
    Sleep(800);
    EXPECT_TRUE(IsWindow(w.hwnd) && IsWindowVisible(w.hwnd));
    w.Click(skin::kBtnClose);
    box = w.Box(kQuitQuestion);
    ASSERT_NE(box, nullptr);
    qtest::AnswerBox(box, IDOK);
    EXPECT_TRUE(qtest::WaitForWindowGone(w.hwnd, 10000));
  }, {{kQuitQuestion, IDOK, true}});
  ExpectEndedWithoutInstall(r);
  ASSERT_EQ(r.boxes.size(), 2u);
  EXPECT_EQ(r.boxes[0].caption, L"提醒");
  EXPECT_EQ(r.boxes[0].text, kQuitQuestion);
}

// Starts exe while another instance runs: it switches to that one and stops.
void StartSecondInstance(const std::wstring& exe) {
  qtest::RunOptions second;
  second.exe = exe;
  second.listener = false;
  second.timeoutMs = 30000;
  qtest::RunResult s = qtest::RunInstaller(second);
  EXPECT_EQ(s.exitCode, 0u);
  EXPECT_TRUE(s.HasDebug("CreateAppInstance return true")) << s.DebugText();
}

// A second start finds the running window by its class and brings it to the front.
TEST_F(Interactive, SecondInstanceBringsTheWindowForward) {
  std::wstring exe = Installer();
  qtest::RunResult r = Run(exe, [&](Window& w) {
    // Another window takes the front first.
    HWND other = CreateWindowExW(0, L"STATIC", L"in front", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    Sleep(300);
    EXPECT_NE(GetForegroundWindow(), w.hwnd);
    StartSecondInstance(exe);
    EXPECT_TRUE(qtest::WaitFor([&] { return GetForegroundWindow() == w.hwnd; }, 3000));
    DestroyWindow(other);
    w.Click(skin::kBtnClose);
  }, {{kQuitQuestion, IDOK}});
  ExpectEndedWithoutInstall(r);
}

// True when upper lies above lower in the z-order of top-level windows.
bool IsAbove(HWND upper, HWND lower) {
  for (HWND below = GetWindow(upper, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
    if (below == lower) return true;
  return false;
}

// The ways a user brings the installer forward while the script's question about the
// running product is open (a box without owner, over the disabled window): each brings
// that box forward, not the window. It stays above the window, takes the keys, and the
// run goes on to its end.
TEST_F(Interactive, WhateverBringsTheWindowForwardBringsTheScriptQuestion) {
  struct Case {
    const wchar_t* road;
    // Brings the installer forward; returns a window of its own to close afterwards.
    std::function<HWND(const std::wstring& exe, const Window& w, HWND box)> bringForward;
  } cases[] = {
      {L"second-start", [](const std::wstring& exe, const Window&, HWND) -> HWND {
         StartSecondInstance(exe);
         return nullptr;
       }},
      {L"activation", [](const std::wstring&, const Window& w, HWND) -> HWND {
         SetForegroundWindow(w.hwnd);
         return nullptr;
       }},
      {L"raised-without-activation", [](const std::wstring&, const Window& w, HWND) -> HWND {
         SetWindowPos(w.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
         return nullptr;
       }},
      {L"click", [](const std::wstring&, const Window& w, HWND box) -> HWND {
         // Another program's window covers the box first; then the window is clicked
         // beside it.
         RECT place = {};
         GetWindowRect(box, &place);
         HWND other = CreateWindowExW(0, L"STATIC", L"in front", WS_POPUP | WS_VISIBLE, place.left,
                                      place.top, place.right - place.left, place.bottom - place.top,
                                      nullptr, nullptr, nullptr, nullptr);
         SetForegroundWindow(other);
         Sleep(300);
         EXPECT_TRUE(IsAbove(other, box));
         w.Click(skin::kCheckDesktopLaunch);
         return other;
       }},
  };
  std::wstring exe = Installer();
  for (const Case& c : cases) {
    const std::string road = qtest::Narrow(c.road);  // the driver runs on a thread of its own
    SCOPED_TRACE(road);
    live = std::make_shared<qtest::LiveRun>();
    HANDLE product = e2e::StartProduct(folder);
    ASSERT_NE(product, nullptr);
    ASSERT_NE(e2e::FindProductWindow(5000), nullptr);
    qtest::RunResult r = Run(exe, [&](Window& w) {
      w.Click(skin::kBtnInstall);
      HWND box = w.Box(kProductRunning);
      ASSERT_NE(box, nullptr);
      EXPECT_FALSE(IsWindowEnabled(w.hwnd));
      HWND other = c.bringForward(exe, w, box);
      Sleep(500);
      w.Shot(std::wstring(c.road) + L"-question");
      EXPECT_TRUE(IsAbove(box, w.hwnd)) << road << ": the window came above the question";
      EXPECT_EQ(GetForegroundWindow(), box) << road;
      if (other) {
        EXPECT_TRUE(IsAbove(box, other)) << road << ": the question stayed behind another program";
        DestroyWindow(other);
      }
      qtest::PressKey(VK_RETURN);
      EXPECT_TRUE(qtest::WaitForWindowGone(box, 5000)) << road << ": Return did not reach the question";
      if (IsWindow(box)) qtest::AnswerBox(box, IDOK);  // the run still ends
      ASSERT_TRUE(WaitForCompletion());
      w.Click(skin::kBtnStart);
    }, {{kProductRunning, IDOK, true}});
    EXPECT_EQ(WaitForSingleObject(product, 5000), WAIT_OBJECT_0);
    CloseHandle(product);
    ExpectEndedAfterInstall(r);
    EXPECT_EQ(r.boxes.size(), 1u) << Describe(r.boxes);
    StopProduct();
    e2e::CleanMachine();
  }
}

// The folder button opens the system's folder picker; the picked folder gets the
// product's base folder appended and the install goes there. The product then starts
// through Explorer, as the shipped configuration asks, from a folder whose name holds
// characters of no one ANSI code page (Chinese and Hangul).
TEST_F(Interactive, FolderPickerChoosesTheInstallFolder) {
  std::wstring picked = qtest::JoinPath(root, L"Picked 米瑞 한글");
  ASSERT_TRUE(CreateDirectoryW(picked.c_str(), nullptr));
  const std::wstring target = picked + L"\\Ombrel\\MirelTarvo";
  qtest::RunResult r = Run(Installer(), [&](Window& w) {
    HWND picker = w.OpenFolderPicker();
    ASSERT_NE(picker, nullptr) << "no folder picker";
    qtest::SaveScreenshot(picker, qtest::JoinPath(qtest::TestOutputDir(), L"interactive\\folder-picker.png"));
    SetWindowTextW(GetDlgItem(picker, 0x480), picked.c_str());
    PostMessageW(picker, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(qtest::WaitForWindowGone(picker, 10000));
    w.Click(skin::kBtnInstall);
    ASSERT_TRUE(WaitForCompletion());
    w.Click(skin::kBtnStart);
  });
  ExpectEndedAfterInstall(r);
  EXPECT_TRUE(r.HasDebug(", Ombrel\\MirelTarvo")) << r.DebugText();  // CheckDir's line
  EXPECT_TRUE(r.HasDebug("ProcessLauncherExplorerLevel~!"));
  EXPECT_TRUE(qtest::FileExists(target + L"\\MirelTarvo.exe"));
  EXPECT_TRUE(qtest::WaitFor([&] {
    return qtest::ReadFileBytes(picked + L"\\Ombrel\\MirelTarvo.record").find("started") !=
           std::string::npos;
  }, 15000)) << "the product did not start";
}

// The folder picker opens at the folder the path field names (its existing parent when
// the folder itself is missing): a name typed into it is taken within that folder.
// Cancel keeps the field as it was, and the install goes there.
TEST_F(Interactive, FolderPickerOpensAtTheFieldsFolderAndCancelKeepsTheField) {
  const std::wstring start = qtest::JoinPath(root, L"Start 米瑞");
  const std::wstring sub = L"Sub 子";
  ASSERT_TRUE(CreateDirectoryW(start.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((start + L"\\" + sub).c_str(), nullptr));
  const std::wstring typed = start + L"\\MirelTarvo";  // missing: the picker opens at start
  struct Case {
    const char* road;
    UINT answer;
    std::wstring installedTo;
  } cases[] = {
      {"a name relative to where it opened", IDOK, start + L"\\" + sub + L"\\Ombrel\\MirelTarvo"},
      {"Cancel", IDCANCEL, typed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    live = std::make_shared<qtest::LiveRun>();
    qtest::RunResult r = Run(Installer("global_startuseexplorer_level = false"), [&](Window& w) {
      w.TypePath(typed);
      HWND picker = w.OpenFolderPicker();
      ASSERT_NE(picker, nullptr) << "no folder picker";
      if (c.answer == IDOK) SetWindowTextW(GetDlgItem(picker, 0x480), sub.c_str());
      PostMessageW(picker, WM_COMMAND, c.answer, 0);
      if (!qtest::WaitForWindowGone(picker, 10000)) {
        ADD_FAILURE() << "the picker did not take the answer";
        PostMessageW(picker, WM_COMMAND, IDCANCEL, 0);
        Sleep(500);
        PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
        return;
      }
      w.Click(skin::kBtnInstall);
      ASSERT_TRUE(WaitForCompletion());
      PostMessageW(w.hwnd, WM_CLOSE, 0, 0);  // closed without starting the product
    }, {}, /*withPath=*/false);
    ExpectEndedAfterInstall(r);
    EXPECT_TRUE(qtest::FileExists(c.installedTo + L"\\MirelTarvo.exe")) << r.DebugText();
    e2e::CleanMachine();
  }
}

}  // namespace
