// Launch through Explorer (its command line, and that a planted explorer.exe beside the
// installer is never the one started) and bringing a window to the front.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/harness/harness.h"
#include "utility/base/shellhelpers.h"

namespace {

std::wstring WindowsFolder() {
  wchar_t folder[MAX_PATH] = {};
  GetWindowsDirectoryW(folder, MAX_PATH);
  return folder;
}

// Folder names outside Wine's ANSI code page here (1252), and outside 936 too.
const wchar_t kFarName[] = L"米瑞 한글";

TEST(ExplorerCommandLine, ExplorerByFullPathThenPathAndArgumentsQuoted) {
  const std::wstring explorer = WindowsFolder() + L"\\explorer.exe";
  ASSERT_EQ(std::wstring::npos, explorer.find(L' '));  // the test prefix's folder has none
  const std::wstring farPath = std::wstring(L"D:\\") + kFarName + L"\\app.exe";
  struct Case {
    std::wstring path, arguments, line;
  };
  const Case cases[] = {
      {L"D:\\Apps\\app.exe", L"", explorer + L" \"D:\\Apps\\app.exe\" \"\""},
      {L"D:\\My Apps\\app.exe", L"-x 1 /y", explorer + L" \"D:\\My Apps\\app.exe\" \"-x 1 /y\""},
      {L"D:\\a\"b.exe", L"c\"d", explorer + L" \"D:\\a\"b.exe\" \"c\"d\""},  // nothing escaped
      {farPath, kFarName, explorer + L" \"" + farPath + L"\" \"" + kFarName + L"\""},  // every character kept
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, ExplorerCommandLine(c.path, c.arguments));
}

// Runs launch_probe from dir, beside a planted explorer.exe (WinExec searched the
// caller's own folder first), on a marker copied to target: the marker must run, the
// planted Explorer not.
void ExpectLaunched(const std::wstring& dir, const std::wstring& target) {
  const std::wstring bin = qtest::Widen(getenv("QUOR_TESTBIN") ? getenv("QUOR_TESTBIN") : "");
  const std::wstring marker = qtest::JoinPath(bin, L"marker.exe");
  const std::wstring planted = qtest::JoinPath(dir, L"explorer.exe");
  const std::wstring probe = qtest::JoinPath(dir, L"launch_probe.exe");
  ASSERT_TRUE(CopyFileW(marker.c_str(), planted.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(marker.c_str(), target.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(qtest::JoinPath(bin, L"launch_probe.exe").c_str(), probe.c_str(), FALSE));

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
  EXPECT_GT(result, 31u);

  const std::wstring ran = target + L".ran";
  for (int i = 0; i < 300 && !qtest::FileExists(ran); ++i) Sleep(50);
  EXPECT_TRUE(qtest::FileExists(ran)) << qtest::Narrow(target) << " did not run";
  EXPECT_FALSE(qtest::FileExists(planted + L".ran"));
}

TEST(LaunchViaExplorer, StartsTheProgramAndNotAPlantedExplorer) {
  const std::wstring dir = qtest::MakeTempDir(L"launch");
  ExpectLaunched(dir, qtest::JoinPath(dir, L"target.exe"));
}

// A program in a folder whose name the ANSI code page cannot hold still starts.
TEST(LaunchViaExplorer, StartsAProgramInAFolderOfAnyName) {
  const std::wstring dir = qtest::MakeTempDir(L"launchfar");
  const std::wstring folder = qtest::JoinPath(dir, kFarName);
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ExpectLaunched(dir, qtest::JoinPath(folder, L"target.exe"));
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
