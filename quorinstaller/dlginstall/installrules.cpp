/*
 * Holds the checks and number conversions behind the install button and the progress page, each
 * working from its argument and, for the folder and space checks, the disk.
 */
#include "quorinstaller/dlginstall/installrules.h"

#include <shlwapi.h>

#include <cstdio>
#include <vector>

#include "utility/base/shellordinals.h"

bool IsUsableInstallFolder(const std::wstring& path) {
  // The drive test comes first, so a relative path is refused before any folder is created.
  return PathGetDriveNumberW(path.c_str()) != -1 && CreateDirectoryTree(path.c_str());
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
