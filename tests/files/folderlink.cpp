#include "tests/files/folderlink.h"

#include <windows.h>
#include <winioctl.h>

#include <cstring>

namespace qtest {
namespace {

bool IsLink(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A mount-point reparse point on an empty folder (what mklink /J makes).
bool MakeJunction(const std::wstring& link, const std::wstring& target) {
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  HANDLE h = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::wstring substitute = L"\\??\\" + target;
  struct {
    DWORD tag;
    WORD length, reserved, subOffset, subLength, printOffset, printLength;
    WCHAR buffer[1024];
  } data = {};
  data.tag = IO_REPARSE_TAG_MOUNT_POINT;
  data.subLength = static_cast<WORD>(substitute.size() * 2);
  data.printOffset = data.subLength + 2;
  data.printLength = static_cast<WORD>(target.size() * 2);
  memcpy(data.buffer, substitute.c_str(), data.subLength);
  memcpy(reinterpret_cast<char*>(data.buffer) + data.printOffset, target.c_str(), data.printLength);
  data.length = 8 + data.subLength + 2 + data.printLength + 2;
  DWORD got = 0;
  BOOL ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, &data, 8 + data.length, nullptr, 0, &got, nullptr);
  CloseHandle(h);
  if (!ok) RemoveDirectoryW(link.c_str());
  return ok != FALSE;
}

// Wine runs host programs: ln -s with the host paths of both folders.
bool MakeHostSymlink(const std::wstring& link, const std::wstring& target) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  auto toUnix = reinterpret_cast<ToUnix>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  if (!toUnix) return false;
  char* unixLink = toUnix(link.c_str());
  char* unixTarget = toUnix(target.c_str());
  if (!unixLink || !unixTarget) return false;
  std::string line = std::string("Z:\\bin\\ln -s \"") + unixTarget + "\" \"" + unixLink + "\"";
  HeapFree(GetProcessHeap(), 0, unixLink);
  HeapFree(GetProcessHeap(), 0, unixTarget);
  std::wstring wide(line.begin(), line.end());
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(L"Z:\\bin\\ln", &wide[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // Wine's handle of a host process is signalled at once: wait for the link itself.
  for (int i = 0; i < 100 && !IsLink(link); ++i) Sleep(50);
  return true;
}

}  // namespace

bool MakeFolderLink(const std::wstring& link, const std::wstring& target) {
  if (MakeJunction(link, target) && IsLink(link)) return true;
  return MakeHostSymlink(link, target) && IsLink(link);
}

}  // namespace qtest
