#include "utility/base/shellordinals.h"

#include "utility/base/systemlibrary.h"

namespace {

using CreateDirectoryFn = int(WINAPI*)(HWND, LPCWSTR);
using MakeUniqueNameFn = BOOL(WINAPI*)(LPWSTR, LPCWSTR, LPCWSTR, LPCWSTR);

FARPROC ShellOrdinal(WORD ordinal) {
  HMODULE shell = GetModuleHandleW(L"shell32.dll");
  if (!shell) shell = LoadSystemLibrary(L"shell32.dll");  // stays loaded for the process
  return shell ? GetProcAddress(shell, MAKEINTRESOURCEA(ordinal)) : nullptr;
}

}  // namespace

int ShellCreateDirectory(const wchar_t* path, HWND owner) {
  static const auto create = reinterpret_cast<CreateDirectoryFn>(ShellOrdinal(165));
  if (!create) return ERROR_PROC_NOT_FOUND;
  return create(owner, path);
}

bool CreateDirectoryTree(const wchar_t* path) {
  int result = ShellCreateDirectory(path);
  if (result != ERROR_SUCCESS && result != ERROR_FILE_EXISTS && result != ERROR_ALREADY_EXISTS)
    return false;
  // The shell answers "already exists" for a file of that name too.
  DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring ShellMakeUniqueName(const wchar_t* path) {
  static const auto make = reinterpret_cast<MakeUniqueNameFn>(ShellOrdinal(75));
  // Zeroed first, so a missing export or a call that writes nothing gives the empty string.
  wchar_t buffer[MAX_PATH + 1] = {};
  if (make) make(buffer, path, nullptr, nullptr);
  buffer[MAX_PATH] = L'\0';
  return buffer;
}
