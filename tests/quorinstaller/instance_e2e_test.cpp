// The real installer under Wine: one first instance among installers started together,
// a second interactive instance that only switches to the running window, a second one
// with the switch that goes on, the bounded wait for a listener that does not answer,
// and the log files start-up leaves in the temporary folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/harness/harness.h"

using qtest::Narrow;

namespace {

// BeforeInit notes one line, then holds the lock until the release file exists. Notes
// from two processes at the same moment may overwrite each other (append is seek+write).
const char kScript[] =
    "function note(s) local f = io.open(record_path, 'ab') f:write(s, '\\n') f:close() end\n"
    "function released() local f = io.open(release_path, 'rb') if f then f:close() end return f ~= nil end\n"
    "function QUORSE_BeforeInit()\n"
    "  note('BeforeInit')\n"
    "  local start = os.time()\n"
    "  while not released() and os.time() - start < 30 do end\n"
    "end\n"
    "function QUORSE_AfterComplete() note('AfterComplete') end\n";

size_t CountLines(const std::string& text, const std::string& line) {
  size_t n = 0;
  for (size_t at = text.find(line + "\n"); at != std::string::npos; at = text.find(line + "\n", at + 1))
    if (at == 0 || text[at - 1] == '\n') ++n;
  return n;
}

struct Instances : ::testing::Test {
  std::wstring dir = qtest::MakeTempDir(L"instance");
  std::wstring record = qtest::JoinPath(dir, L"record.txt");
  std::wstring release = qtest::JoinPath(dir, L"release");
  // Silent by the script flags, so a first instance needs no switch and shows no window.
  std::string lockLine;

  std::wstring Prepare(const std::string& lockConfig) {
    std::string config = "record_path = " + qtest::LuaString(record) + "\nrelease_path = " + qtest::LuaString(release) +
                         "\nglobal_install_path = \"C:\\\\QuorInstance\"\n"
                         "global_enable_ss_install = true\nglobal_ss_install = true\n" + lockConfig;
    qtest::ResourceSet set;
    set[L"LUA"][L"GLOBAL_VAR.LUAC"] = config;
    set[L"LUA"][L"INSTSCRIPT.LUAC"] = kScript;
    std::wstring exe = qtest::JoinPath(dir, L"quorinstaller.exe");
    EXPECT_TRUE(qtest::PrepareInstaller(qtest::InstallerPath(), exe, set));
    return exe;
  }
  // A lock name of this test's own, so that parallel tests do not meet it.
  std::wstring PrepareWithOwnLock() {
    const std::wstring guid = L"Local\\QuorInstanceTest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount());
    lockLine = "zq  szObjectName = " + Narrow(guid) + " ";
    return Prepare("global_app_id = 5\nglobal_install_mutex_guid = " + qtest::LuaString(guid) + "\n");
  }
  qtest::RunOptions Options(const std::wstring& exe, const std::wstring& args = L"") {
    qtest::RunOptions options;
    options.exe = exe;
    options.args = args;
    options.listener = false;
    options.timeoutMs = 60000;
    return options;
  }
  std::string Record() { return qtest::ReadFileBytes(record); }
  void WaitForLines(size_t lines) {
    for (int i = 0; i < 600 && CountLines(Record(), "BeforeInit") < lines; ++i) Sleep(50);
  }
};

// Runs an installer on a thread of its own (the harness's run blocks).
struct Background {
  qtest::RunResult result;
  std::atomic<bool> done{false};
  std::thread thread;
  explicit Background(const qtest::RunOptions& options)
      : thread([this, options] {
          result = qtest::RunInstaller(options);
          done = true;
        }) {}
  ~Background() {
    if (thread.joinable()) thread.join();
  }
  void Join() { thread.join(); }
};

TEST_F(Instances, OfTwoStartedTogetherExactlyOneRunsAsTheFirst) {
  const std::wstring exe = PrepareWithOwnLock();
  for (int round = 0; round < 20; ++round) {
    DeleteFileW(release.c_str());
    const size_t before = CountLines(Record(), "BeforeInit");
    Background a(Options(exe)), b(Options(exe));
    // The second ends by itself; the first holds its lock until released.
    for (int i = 0; i < 1200 && !a.done && !b.done; ++i) Sleep(25);
    qtest::WriteFileBytes(release, "");
    a.Join();
    b.Join();
    const qtest::RunResult* results[] = {&a.result, &b.result};
    int seconds = 0;
    for (const qtest::RunResult* r : results) {
      ASSERT_TRUE(r->started);
      EXPECT_FALSE(r->timedOut);
      EXPECT_EQ(0u, r->exitCode);
      EXPECT_TRUE(r->boxes.empty());
      EXPECT_TRUE(r->HasDebug(lockLine)) << r->DebugText();
      if (r->HasDebug("zq CreateAppInstance return true")) ++seconds;
    }
    EXPECT_EQ(1, seconds) << "round " << round;
    EXPECT_EQ(before + 1, CountLines(Record(), "BeforeInit")) << "round " << round << "\n" << Record();
    if (HasFailure()) break;
  }
}

// A stand-in for the first instance's window: class "CDlgInstall", minimised, on a
// thread that serves its messages.
struct StandInWindow {
  HWND window = nullptr;
  DWORD threadId = 0;
  std::thread thread;
  StandInWindow() {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread = std::thread([this, ready] {
      threadId = GetCurrentThreadId();
      WNDCLASSW wc = {};
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"CDlgInstall";
      RegisterClassW(&wc);
      window = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                               nullptr, nullptr, wc.hInstance, nullptr);
      ShowWindow(window, SW_MINIMIZE);
      SetEvent(ready);
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      DestroyWindow(window);
    });
    WaitForSingleObject(ready, 10000);
    CloseHandle(ready);
  }
  ~StandInWindow() {
    PostThreadMessageW(threadId, WM_QUIT, 0, 0);
    thread.join();
  }
};

TEST_F(Instances, ASecondInteractiveInstanceSwitchesToTheWindowAndEndsWithNothingRaised) {
  // The default lock name with an id of this test's own: the debug line shows both parts.
  const std::string id = std::to_string(70000 + GetCurrentProcessId() % 10000);
  const std::wstring exe = Prepare("global_app_id = " + id + "\n");
  Background first(Options(exe));
  WaitForLines(1);
  ASSERT_EQ(1u, CountLines(Record(), "BeforeInit"));

  StandInWindow standIn;
  ASSERT_NE(nullptr, standIn.window);
  ASSERT_TRUE(IsIconic(standIn.window));
  qtest::RunOptions options = Options(exe);
  options.listener = true;
  qtest::RunResult second = qtest::RunInstaller(options);
  EXPECT_EQ(0u, second.exitCode);
  EXPECT_FALSE(second.timedOut);
  EXPECT_TRUE(second.boxes.empty());
  EXPECT_TRUE(second.listener.empty()) << "nothing is sent to the caller";
  EXPECT_TRUE(second.HasDebug("zq  szObjectName = Global\\{A043B702-166A-4FB8-9733-E2BC4713F36F}" + id + " "))
      << second.DebugText();
  EXPECT_TRUE(second.HasDebug("zq CreateAppInstance return true")) << second.DebugText();
  EXPECT_FALSE(IsIconic(standIn.window)) << "the running window was switched to";
  EXPECT_EQ(1u, CountLines(Record(), "BeforeInit")) << "the second raised no event";

  qtest::WriteFileBytes(release, "");
  first.Join();
  EXPECT_FALSE(first.result.HasDebug("CreateAppInstance return true"));
  EXPECT_EQ(1u, CountLines(Record(), "AfterComplete"));
}

TEST_F(Instances, ASecondInstanceWithTheSwitchGoesOnWhateverItsValue) {
  const std::wstring exe = PrepareWithOwnLock();
  Background first(Options(exe));
  WaitForLines(1);
  Background second(Options(exe, L"/InstallSlience false"));
  WaitForLines(2);
  EXPECT_EQ(2u, CountLines(Record(), "BeforeInit"));
  qtest::WriteFileBytes(release, "");
  first.Join();
  second.Join();
  EXPECT_FALSE(second.result.HasDebug("CreateAppInstance return true")) << second.result.DebugText();
  // Both end together: their appends to the record may race, so read the end from the
  // debug channel instead.
  EXPECT_TRUE(second.result.HasDebug("zq start ss install!")) << "silent by the script flags";
  EXPECT_EQ(0u, second.result.exitCode);
  EXPECT_TRUE(second.result.boxes.empty());
}

TEST_F(Instances, AListenerThatDoesNotAnswerIsNotWaitedForEndlessly) {
  const std::wstring exe = PrepareWithOwnLock();
  qtest::WriteFileBytes(release, "");
  qtest::RunOptions options = Options(exe);
  options.listener = true;
  options.listenerDelayMs = 20000;  // far beyond the installer's bound
  options.timeoutMs = 16000;        // the harness kills the run here
  qtest::RunResult r = qtest::RunInstaller(options);
  EXPECT_FALSE(r.timedOut) << "the installer ended by itself";
  EXPECT_EQ(0u, r.exitCode);
  ASSERT_EQ(1u, r.listener.size());
  EXPECT_EQ(3014u, r.listener[0].message);
}

// Start-up clears the undated log name, the log removes older dated files and writes
// today's; nothing is left scheduled for deletion at the next restart.
TEST_F(Instances, LogFilesInTheTemporaryFolder) {
  const std::wstring exe = PrepareWithOwnLock();
  qtest::WriteFileBytes(release, "");
  const std::wstring temp = qtest::MakeTempDir(L"instance-tmp");
  const std::wstring undated = qtest::JoinPath(temp, L"MirelTarvoInstall.log");
  const std::wstring old = qtest::JoinPath(temp, L"MirelTarvoInstall_2020-01-01.log");
  ASSERT_TRUE(qtest::WriteFileBytes(undated, "stale"));
  ASSERT_TRUE(qtest::WriteFileBytes(old, "old"));
  wchar_t saved[MAX_PATH] = {};
  GetEnvironmentVariableW(L"TMP", saved, MAX_PATH);
  SetEnvironmentVariableW(L"TMP", temp.c_str());  // the installer inherits it
  qtest::RunResult r = qtest::RunInstaller(Options(exe));
  SetEnvironmentVariableW(L"TMP", saved[0] ? saved : nullptr);

  EXPECT_EQ(0u, r.exitCode);
  EXPECT_FALSE(qtest::FileExists(undated));
  EXPECT_FALSE(qtest::FileExists(old));
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  wchar_t today[64];
  swprintf(today, 64, L"MirelTarvoInstall_%04d-%02d-%02d.log", now.wYear, now.wMonth, now.wDay);
  EXPECT_TRUE(qtest::FileExists(qtest::JoinPath(temp, today)));

  HKEY key = nullptr;
  std::wstring pending;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ,
                    &key) == ERROR_SUCCESS) {
    wchar_t data[16384] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr,
                         reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS)
      pending.assign(data, size / sizeof(wchar_t));
    RegCloseKey(key);
  }
  EXPECT_EQ(std::wstring::npos, pending.find(temp.substr(2))) << Narrow(pending);
}

}  // namespace
