#pragma once
// Small path pieces shared by the native functions.
#include <windows.h>
#include <shlwapi.h>

#include <string>

// The folder part of a path (PathRemoveFileSpecW within 260 units).
inline std::wstring FolderOf(const std::wstring& path) {
  wchar_t buffer[MAX_PATH] = {};
  lstrcpynW(buffer, path.c_str(), MAX_PATH);
  PathRemoveFileSpecW(buffer);
  return buffer;
}
