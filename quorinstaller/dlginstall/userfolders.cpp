/*
 * Finds or creates the per-user data folder and cuts the running program's file name out of its
 * full path, keeping nothing between calls.
 */
#include "quorinstaller/dlginstall/userfolders.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

std::wstring GetUserDataDir(const std::wstring& subPath) {
  wchar_t folder[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_LOCAL_APPDATA, FALSE) &&
      !SHGetSpecialFolderPathW(nullptr, folder, CSIDL_APPDATA, FALSE))
    GetTempPathW(MAX_PATH, folder);
  // A cut path would name a parent folder: give nothing instead.
  if (!subPath.empty() && !PathAppendW(folder, subPath.c_str())) return std::wstring();
  // Callers append file names directly, so a path with no room for the backslash counts as a
  // failure.
  if (!PathAddBackslashW(folder)) return std::wstring();
  if (GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES)
    SHCreateDirectoryExW(nullptr, folder, nullptr);
  return folder;
}

std::wstring FileNamePart(const std::wstring& path) {
  size_t cut = path.rfind(L'\\');
  // C:\Foo\a.exe gives a.exe, while \a.exe and a.exe both give an empty string.
  if (cut == std::wstring::npos || cut == 0) return std::wstring();
  return path.substr(cut + 1);
}

std::wstring GetOwnFileName() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return FileNamePart(path);
}
