#include "utility/base/systemlibrary.h"

#include <string>

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif
#ifndef LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#endif

namespace {

// LOAD_LIBRARY_SEARCH_* flags exist where kernel32 exports AddDllDirectory.
bool SearchFlagsSupported() {
  static const bool supported =
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "AddDllDirectory") != nullptr;
  return supported;
}

// A drive letter, ":" and "\\" (or "/"), or "\\\\" at the start.
bool IsFullPath(const wchar_t* path) {
  const wchar_t c = path[0];
  const bool letter = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
  if (letter && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) return true;
  return path[0] == L'\\' && path[1] == L'\\';
}

}  // namespace

void RestrictDllSearchToSystem() {
  typedef BOOL(WINAPI * SetDefaultDirs)(DWORD);
  auto set = reinterpret_cast<SetDefaultDirs>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"));
  if (!set || !set(LOAD_LIBRARY_SEARCH_SYSTEM32)) SetDllDirectoryW(L"");
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  if (!name || !*name) return nullptr;
  if (SearchFlagsSupported()) return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Older systems without the search flags: the full path into the system folder.
  wchar_t folder[MAX_PATH];
  UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::wstring path(folder, n);
  path += L'\\';
  path += name;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE LoadProductLibrary(const wchar_t* path) {
  if (path && SearchFlagsSupported() && IsFullPath(path)) {
    HMODULE module =
        LoadLibraryExW(path, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module || GetLastError() != ERROR_INVALID_PARAMETER) return module;
  }
  // Without the search flags the process keeps the standard order, which takes the
  // libraries beside the exe first.
  return LoadLibraryW(path);
}
