#pragma once
// Libraries of Windows itself, loaded from the system folder only.
#include <windows.h>

// Restricts the process's library search to the system folder from now on
// (SetDefaultDllDirectories where Windows has it, else SetDllDirectoryW(L"")).
// The first thing the process does.
void RestrictDllSearchToSystem();

// Loads a library of Windows by file name ("gdiplus.dll") from the system folder,
// never from the exe's folder or the current one. Null when it cannot be loaded
// (the last error tells why). The caller frees it like any module.
HMODULE LoadSystemLibrary(const wchar_t* name);
