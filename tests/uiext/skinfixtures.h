#pragma once
// The fixtures of make-fixtures.py (folder QUOR_FIXTURES) and small helpers.
#include <windows.h>

#include <string>
#include <vector>

#include "uiext/skinarchive.h"

namespace skintest {

// A fixture's Windows path; rel uses backslashes.
inline std::wstring Fixture(const std::wstring& rel) { return std::wstring(QUOR_FIXTURES) + L"\\" + rel; }

inline std::vector<unsigned char> ReadBytes(const std::wstring& path) {
  std::vector<unsigned char> bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  DWORD size = GetFileSize(file, nullptr), read = 0;
  bytes.resize(size);
  if (!size || !ReadFile(file, bytes.data(), size, &read, nullptr) || read != size) bytes.clear();
  CloseHandle(file);
  return bytes;
}

// A copy of skin.zip of the caller's own (a test may move it away); its file name.
inline std::wstring OwnSkinCopy(const std::wstring& name) {
  CopyFileW(Fixture(L"skin.zip").c_str(), Fixture(name).c_str(), FALSE);
  return name;
}

// skin.zip kept open in memory, as the installer has its skin.
struct KeptOpenSkin {
  KeptOpenSkin() {
    bytes = ReadBytes(Fixture(L"skin.zip"));
    archive.zipName = L"membuffer";
    archive.keptOpen = true;
    archive.handle = ZipOpenMemory(bytes.data(), static_cast<unsigned>(bytes.size()), nullptr);
  }
  ~KeptOpenSkin() { ZipClose(archive.handle); }
  KeptOpenSkin(const KeptOpenSkin&) = delete;
  KeptOpenSkin& operator=(const KeptOpenSkin&) = delete;

  std::vector<unsigned char> bytes;
  SkinArchive archive;
};

}  // namespace skintest
