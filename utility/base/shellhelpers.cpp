/*
 * Starts Explorer with a path and arguments, and brings a window to the front. LaunchViaExplorer
 * runs the ANSI line from ExplorerCommandLine, which takes the program's full path from
 * ExplorerPath; an empty string from either stops the launch.
 */
#include "utility/base/shellhelpers.h"

#include "utility/base/textconv.h"

namespace {

std::wstring ExplorerPath() {
  wchar_t folder[MAX_PATH] = {};
  UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();  // never a bare name
  std::wstring path(folder);
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  path += L"explorer.exe";
  // Without quotes, a space in the folder would split the program name on the command line.
  if (path.find(L' ') != std::wstring::npos) path = L"\"" + path + L"\"";
  return path;
}

}  // namespace

std::string ExplorerCommandLine(const std::wstring& path, const std::wstring& arguments) {
  const std::wstring explorer = ExplorerPath();
  if (explorer.empty()) return std::string();
  return Utf16ToThreadAnsi(explorer + L" \"" + path + L"\" \"" + arguments + L"\"");
}

UINT LaunchViaExplorer(const std::wstring& path, const std::wstring& arguments) {
  const std::string line = ExplorerCommandLine(path, arguments);
  // WinExec reports success with values above 31, so this code (2) reads as a failure like its
  // own.
  if (line.empty()) return ERROR_FILE_NOT_FOUND;
  return WinExec(line.c_str(), SW_SHOWNORMAL);
}

void BringToFront(HWND window) {
  DWORD self = GetCurrentThreadId();
  DWORD foreground = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  // Sharing input state with the foreground thread lets SetForegroundWindow work where Windows
  // could refuse it; the last call undoes this.
  AttachThreadInput(self, foreground, TRUE);
  ShowWindow(window, SW_SHOWNORMAL);
  // Making the window topmost and then not topmost raises it above the others without pinning it
  // there.
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(window);
  AttachThreadInput(self, foreground, FALSE);
}
