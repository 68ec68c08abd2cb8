#include "utility/base/shellhelpers.h"

namespace {

// <Windows folder>\explorer.exe, unquoted; empty when the folder is unknown.
std::wstring ExplorerFile() {
  wchar_t folder[MAX_PATH] = {};
  UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();  // never a bare name
  std::wstring path(folder);
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path + L"explorer.exe";
}

std::wstring LineFor(const std::wstring& explorer, const std::wstring& path,
                     const std::wstring& arguments) {
  const bool quote = explorer.find(L' ') != std::wstring::npos;
  const std::wstring program = quote ? L"\"" + explorer + L"\"" : explorer;
  return program + L" \"" + path + L"\" \"" + arguments + L"\"";
}

const UINT kStarted = 33;  // WinExec's result for a started program

// WinExec's number for a failed CreateProcess: the error itself below 32, else
// ERROR_BAD_FORMAT, so that callers never read a failure as a start.
UINT WinExecError(DWORD error) { return error < 32 ? error : ERROR_BAD_FORMAT; }

}  // namespace

std::wstring ExplorerCommandLine(const std::wstring& path, const std::wstring& arguments) {
  const std::wstring explorer = ExplorerFile();
  if (explorer.empty()) return std::wstring();
  return LineFor(explorer, path, arguments);
}

UINT LaunchViaExplorer(const std::wstring& path, const std::wstring& arguments) {
  const std::wstring explorer = ExplorerFile();
  if (explorer.empty()) return ERROR_FILE_NOT_FOUND;
  std::wstring line = LineFor(explorer, path, arguments);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(explorer.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return WinExecError(GetLastError());
  WaitForInputIdle(process.hProcess, 30000);  // WinExec returns once the program is idle
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return kStarted;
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
