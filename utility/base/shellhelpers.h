#pragma once
// Starting a program through the Windows shell, and raising a window to the front.
#include <windows.h>

#include <string>

// The command line Explorer is started with, in UTF-16:
//   <Windows folder>\explorer.exe "path" "arguments"
// Explorer is named by its full path so that no program of the same name in the
// installer's own folder can be started instead; the path is quoted when it holds a
// blank. Nothing in path or arguments is escaped. Empty when the Windows folder is
// unknown.
std::wstring ExplorerCommandLine(const std::wstring& path, const std::wstring& arguments);

// Starts path with arguments through Explorer, so that the program runs at the user's
// ordinary level; the line stays UTF-16 throughout, so any folder name reaches it.
// Returns what WinExec would: greater than 31 when Explorer was started (after it
// became idle, or 30 s), else WinExec's error numbers (ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND, ERROR_BAD_FORMAT, 0 for lack of memory); ERROR_FILE_NOT_FOUND,
// without a start, when the Windows folder is unknown.
UINT LaunchViaExplorer(const std::wstring& path, const std::wstring& arguments);

// Restores window, brings it to the top of the z-order (not staying topmost) and makes
// it the foreground window. Call it on the thread that owns the window.
void BringToFront(HWND window);
