#include "quorinstaller/dlginstall/installrules.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "utility/base/envhelper.h"
#include "utility/base/knownfolders.h"
#include "utility/base/moduleresource.h"
#include "utility/base/shellordinals.h"
#include "utility/quorscriptengine/extract7z.h"

namespace {

const size_t kLongestPath = MAX_PATH - 1;
const size_t kLongestFolderPath = 247;  // CreateDirectoryW's limit without the long-path form

bool IsNameCharacter(wchar_t c) { return c >= 32 && !wcschr(L"<>:\"/|?*", c); }

// The folders of path, deepest first, that do not exist yet.
std::vector<std::wstring> MissingFolders(const std::wstring& path) {
  std::vector<std::wstring> missing;
  for (std::wstring folder = path; folder.size() > 3; folder.resize(folder.rfind(L'\\'))) {
    if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) break;
    missing.push_back(folder);
  }
  return missing;
}

void RemoveFolders(const std::vector<std::wstring>& folders) {
  for (const std::wstring& folder : folders) RemoveDirectoryW(folder.c_str());
}

// True when a file can be created in folder (and is gone again when the handle closes).
// The long-path form keeps the probe clear of MAX_PATH; a plain path reads the same in it.
bool CanCreateFileIn(const std::wstring& folder) {
  for (unsigned attempt = 0; attempt < 16; ++attempt) {
    wchar_t name[32] = {};
    _snwprintf(name, 31, L"\\~qp%lx%x.tmp", GetCurrentProcessId(), attempt);
    std::wstring probe = L"\\\\?\\" + folder + name;
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_FLAG_DELETE_ON_CLOSE,
                              nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

}  // namespace

std::wstring InstallFolderOfText(const std::wstring& text) {
  std::wstring folder = text;
  ExpandEnvInPlace(folder);
  std::replace(folder.begin(), folder.end(), L'/', L'\\');
  while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  return folder;
}

bool IsPlainFolderPath(const std::wstring& folder) {
  if (folder.size() < 4 || folder[1] != L':' || folder[2] != L'\\') return false;
  if (!((folder[0] >= L'A' && folder[0] <= L'Z') || (folder[0] >= L'a' && folder[0] <= L'z')))
    return false;
  size_t start = 3;
  for (;;) {
    size_t end = folder.find(L'\\', start);
    if (end == std::wstring::npos) end = folder.size();
    if (end == start) return false;  // an empty name
    for (size_t i = start; i < end; ++i)
      if (!IsNameCharacter(folder[i])) return false;
    if (folder[end - 1] == L' ' || folder[end - 1] == L'.') return false;
    if (end == folder.size()) return true;
    start = end + 1;
  }
}

bool PayloadFitsBelow(const std::wstring& folder, const PayloadNameLengths& lengths) {
  if (folder.size() + 1 + lengths.longestEntry > kLongestPath) return false;
  const size_t below = lengths.longestFolder ? 1 + lengths.longestFolder : 0;
  return folder.size() + below <= kLongestFolderPath;
}

bool IsFolderTheInstallMayOwn(const std::wstring& folder) {
  if (IsWindowsNamedFolder(folder)) return false;
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;  // not there: the install makes it
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (PathIsDirectoryEmptyW(folder.c_str())) return true;
  const DWORD mark = GetFileAttributesW((folder + L"\\Uninst.dar1").c_str());
  return mark != INVALID_FILE_ATTRIBUTES && !(mark & FILE_ATTRIBUTE_DIRECTORY);
}

bool CheckInstallFolder(const std::wstring& folder, const PayloadNameLengths& lengths, bool ownable) {
  if (!IsPlainFolderPath(folder) || !PayloadFitsBelow(folder, lengths)) return false;
  if (ownable && !IsFolderTheInstallMayOwn(folder)) return false;
  const std::vector<std::wstring> made = MissingFolders(folder);
  const bool usable = CreateDirectoryTree(folder.c_str()) && CanCreateFileIn(folder);
  RemoveFolders(made);
  return usable;
}

PayloadNameLengths PayloadNameLengthsOfModule() {
  PayloadNameLengths lengths;
  ModuleResource payload(GetModuleHandleW(nullptr), L"APP.7Z", L"_7Z");
  if (!payload.data() ||
      LongestPayloadEntryNameLength(static_cast<const BYTE*>(payload.data()), payload.size(),
                                    &lengths.longestEntry, &lengths.longestFolder) != SZ_OK)
    return PayloadNameLengths();
  return lengths;
}

std::wstring WithoutTrailingBackslash(const std::wstring& path) {
  std::vector<wchar_t> buffer(path.begin(), path.end());
  buffer.push_back(L'\0');
  PathRemoveBackslashW(buffer.data());
  return buffer.data();
}

ULONGLONG FreeBytesOfDrive(const std::wstring& path) {
  std::wstring drive = path.substr(0, 2);
  ULARGE_INTEGER toCaller = {}, total = {}, totalFree = {};
  if (!GetDiskFreeSpaceExW(drive.c_str(), &toCaller, &total, &totalFree)) return 0;
  return totalFree.QuadPart;
}

ULONGLONG ParseNeededBytes(const std::wstring& text) {
  unsigned long long need = 0;
  // A result of 0 lets the caller's space check pass, since no free size is below it.
  if (swscanf(text.c_str(), L"%I64u", &need) != 1) return 0;
  return need;
}

std::wstring NotEnoughSpaceText(ULONGLONG need) {
  float megabytes = static_cast<float>(need);
  // 1572864 bytes become 1536 and then 1.5, shown as 1.50MB.
  megabytes *= 1.0f / 1024;
  megabytes *= 1.0f / 1024;
  wchar_t text[256] = {};
  _snwprintf(text, 255, L"磁盘剩余可用空间不足,安装程序需要%0.2fMB的空间来完成安装！",
             static_cast<double>(megabytes));
  return text;
}

std::wstring ProgressLabelText(int value) {
  wchar_t text[64] = {};
  _snwprintf(text, 63, L"安装中...  (%d\uFF05)", value);
  return text;
}

unsigned ProgressElapse(DWORD payloadSize) {
  // The fraction is dropped: 100000000 bytes give 309.
  return static_cast<unsigned>(payloadSize * 0.000309651279221807 / 100);
}
