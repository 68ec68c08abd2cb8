#pragma once
// The demo stand-ins note what was done to them, one UTF-8 line per event, in a record
// file beside the folder they run from (<folder>\..\<name>), so a test or the demo
// script can read it back. QUOR_DEMO_RECORD_DIR, when set, names the folder instead.
#include <windows.h>

#include <string>

namespace demo {

// Folder that holds the given module's folder ("" when it cannot be told).
inline std::wstring RecordFolder(HMODULE module) {
  wchar_t dir[MAX_PATH * 2] = {};
  if (GetEnvironmentVariableW(L"QUOR_DEMO_RECORD_DIR", dir, MAX_PATH * 2)) return dir;
  if (!GetModuleFileNameW(module, dir, MAX_PATH * 2)) return std::wstring();
  std::wstring path = dir;
  for (int i = 0; i < 2; ++i) {
    size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos) return std::wstring();
    path.resize(cut);
  }
  return path;
}

inline void AppendRecord(HMODULE module, const wchar_t* fileName, const std::wstring& line) {
  std::wstring folder = RecordFolder(module);
  if (folder.empty()) return;
  std::wstring path = folder + L"\\" + fileName;
  std::wstring text = line + L"\r\n";
  int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr,
                                 0, nullptr, nullptr);
  std::string bytes(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], size,
                      nullptr, nullptr);
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace demo
