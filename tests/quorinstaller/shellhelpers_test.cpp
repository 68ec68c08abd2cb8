// Launch through Explorer (its command line, and that a planted explorer.exe beside the
// installer is never the one started) and bringing a window to the front.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/harness/harness.h"
#include "utility/base/shellhelpers.h"

namespace {

// The zeroed buffer makes a failed call come back as the empty string. The narrow form of the call
// is used because the expected command lines are std::string.
std::string WindowsFolder() {
  char folder[MAX_PATH] = {};
  GetWindowsDirectoryA(folder, MAX_PATH);
  return folder;
}

TEST(ExplorerCommandLine, ExplorerByFullPathThenPathAndArgumentsQuoted) {
  const std::string explorer = WindowsFolder() + "\\explorer.exe";
  ASSERT_EQ(std::string::npos, explorer.find(' '));  // the test prefix's folder has none
  struct Case {
    std::wstring path, arguments;
    std::string line;
  };
  // Row one shows that empty arguments still produce a quoted pair, so the line ends in two
  // quotes. Row two shows that blanks in the path or the arguments stay inside their one pair of
  // quotes.
  const Case cases[] = {
      {L"D:\\Apps\\app.exe", L"", explorer + " \"D:\\Apps\\app.exe\" \"\""},
      {L"D:\\My Apps\\app.exe", L"-x 1 /y", explorer + " \"D:\\My Apps\\app.exe\" \"-x 1 /y\""},
      {L"D:\\a\"b.exe", L"c\"d", explorer + " \"D:\\a\"b.exe\" \"c\"d\""},  // nothing escaped
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, ExplorerCommandLine(c.path, c.arguments));
}

// WinExec searches the caller's own folder first: a program named explorer.exe there
// must not be started in place of the system's Explorer.
TEST(LaunchViaExplorer, StartsTheProgramAndNotAPlantedExplorer) {
  const std::wstring bin = qtest::Widen(getenv("QUOR_TESTBIN") ? getenv("QUOR_TESTBIN") : "");
  const std::wstring dir = qtest::MakeTempDir(L"launch");
  // One marker program plays both parts: it names its output after its own file, so the copies
  // leave explorer.exe.ran or target.exe.ran and show which of them ran.
  const std::wstring marker = qtest::JoinPath(bin, L"marker.exe");
  const std::wstring planted = qtest::JoinPath(dir, L"explorer.exe");
  const std::wstring target = qtest::JoinPath(dir, L"target.exe");
  const std::wstring probe = qtest::JoinPath(dir, L"launch_probe.exe");
  ASSERT_TRUE(CopyFileW(marker.c_str(), planted.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(marker.c_str(), target.c_str(), FALSE));
  // The launch has to come from a process whose own folder holds the planted explorer.exe, so the
  // probe is copied there and makes the call in place of this test.
  ASSERT_TRUE(CopyFileW(qtest::JoinPath(bin, L"launch_probe.exe").c_str(), probe.c_str(), FALSE));

  // Both paths are quoted so that the probe gets the whole target path as argv[1] even if it has
  // blanks. CreateProcessW may write to its command line, hence the writable &line[0].
  std::wstring line = L"\"" + probe + L"\" \"" + target + L"\"";
  STARTUPINFOW si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessW(probe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                             dir.c_str(), &si, &pi));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 30000));
  DWORD result = 0;
  GetExitCodeProcess(pi.hProcess, &result);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // The exit code is the launch result, and WinExec reports success as a value above 31. The
  // probe's own early return of 1 fails here too.
  EXPECT_GT(result, 31u);

  const std::wstring ran = target + L".ran";
  // The target may start after the probe has ended, so its file is polled for up to 300 * 50 ms =
  // 15 seconds.
  for (int i = 0; i < 300 && !qtest::FileExists(ran); ++i) Sleep(50);
  EXPECT_TRUE(qtest::FileExists(ran));
  EXPECT_FALSE(qtest::FileExists(planted + L".ran"));
}

TEST(BringToFront, RestoresAMinimisedWindowAndMakesItForeground) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"QuorFrontTest";
  RegisterClassW(&wc);
  HWND other = CreateWindowExW(0, wc.lpszClassName, L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               200, 100, nullptr, nullptr, wc.hInstance, nullptr);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                                200, 100, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(window && other);
  ShowWindow(window, SW_MINIMIZE);
  // The other window takes the foreground after the minimise, so that BringToFront has both states
  // to change.
  SetForegroundWindow(other);
  ASSERT_TRUE(IsIconic(window));

  BringToFront(window);
  EXPECT_FALSE(IsIconic(window));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(window, GetForegroundWindow());
  EXPECT_EQ(0, GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);  // on top, not topmost
  DestroyWindow(window);
  DestroyWindow(other);
}

}  // namespace
