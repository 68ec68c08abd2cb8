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

// Loads a library of the product or a script. A full path ("C:\\...\\x.dll", "\\\\server\\...")
// is loaded with the libraries it imports searched in its own folder and then the
// system folder (the process's own search being the system folder alone); any other
// name is searched in the system folder only. Null when it cannot be loaded (the last
// error tells why).
HMODULE LoadProductLibrary(const wchar_t* path);
