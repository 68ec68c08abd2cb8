#include "statreport/fileversion.h"

#include <shlwapi.h>

#include <vector>

std::wstring GetExeDirectory() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  PathRemoveFileSpecW(path);
  PathAddBackslashW(path);
  return path;
}

bool ReadFixedFileVersion(HMODULE module, VS_FIXEDFILEINFO* out) {
  wchar_t path[MAX_PATH] = {};
  if (!GetModuleFileNameW(module, path, MAX_PATH)) return false;
  return ReadFileFixedVersion(path, out);
}

bool ReadFileFixedVersion(const wchar_t* path, VS_FIXEDFILEINFO* out) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) return false;
  std::vector<BYTE> data(size, 0);
  if (!GetFileVersionInfoW(path, 0, size, data.data())) return false;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO))
    return false;
  *out = *info;
  return true;
}
