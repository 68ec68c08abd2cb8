#pragma once
// Starting a program through the Windows shell, and raising a window to the front.
#include <windows.h>

#include <string>

// The line handed to WinExec, in the thread's ANSI code page:
//   <Windows folder>\explorer.exe "path" "arguments"
// Explorer is named by its full path so that no program of the same name in the
// installer's own folder can be started instead; the path is quoted when it holds a
// blank. Nothing in path or arguments is escaped. Empty when the Windows folder is
// unknown.
std::string ExplorerCommandLine(const std::wstring& path, const std::wstring& arguments);

// Starts path with arguments through Explorer, so that the program runs at the user's
// ordinary level. Returns WinExec's result: greater than 31 when Explorer was started
// (ERROR_FILE_NOT_FOUND, without a start, when the Windows folder is unknown).
UINT LaunchViaExplorer(const std::wstring& path, const std::wstring& arguments);

// Restores window, brings it to the top of the z-order (not staying topmost) and makes
// it the foreground window. Call it on the thread that owns the window.
void BringToFront(HWND window);
