#pragma once
// Where the running executable lies and what its version record says.
#include <windows.h>

#include <string>

// Folder of the running executable, with a trailing backslash.
std::wstring GetExeDirectory();
// Copies the fixed version record of module's file into out; false when there is none.
bool ReadFixedFileVersion(HMODULE module, VS_FIXEDFILEINFO* out);
// The same for a file named by its path.
bool ReadFileFixedVersion(const wchar_t* path, VS_FIXEDFILEINFO* out);
