#pragma once
// Shell functions that shell32 exports by ordinal only, bound at run time.
#include <windows.h>

#include <string>

// SHCreateDirectory (ordinal 165): creates path with its missing parents; owner is the
// window the shell may show a failure over (none by default). Returns the shell's
// result, or ERROR_PROC_NOT_FOUND when the export is missing.
int ShellCreateDirectory(const wchar_t* path, HWND owner = nullptr);

// True when the folder exists afterwards (created now, or already there); false when
// path names a file.
bool CreateDirectoryTree(const wchar_t* path);

// PathYetAnotherMakeUniqueName (ordinal 75) with no short and no long name: the name
// the shell makes for path, or the empty string when it writes nothing.
std::wstring ShellMakeUniqueName(const wchar_t* path);
