/*
 * Finds processes by executable name, turns NT device paths into drive paths and ends processes.
 * FindProcessIdByName searches the snapshot that TakeSnapshot took last, so that call must come
 * first. DevicePathToDrivePath fills the device map when it is empty and reuses it afterwards.
 * KillProcess needs no object: it goes from window messages to forced termination.
 */
#include "utility/base/quorprocesstoolhelp.h"

#include <tlhelp32.h>

#include <vector>

#include "utility/base/debugchannel.h"
#include "utility/base/privileges.h"

CProcessToolHelp::~CProcessToolHelp() {
  if (snapshotHandle != INVALID_HANDLE_VALUE) CloseHandle(snapshotHandle);
}

bool CProcessToolHelp::TakeSnapshot() {
  if (snapshotHandle != INVALID_HANDLE_VALUE) CloseHandle(snapshotHandle);
  snapshotHandle = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  return snapshotHandle != INVALID_HANDLE_VALUE;
}

DWORD CProcessToolHelp::FindProcessIdByName(const std::wstring& name) const {
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless dwSize is set beforehand.
  entry.dwSize = sizeof(entry);
  if (!Process32FirstW(snapshotHandle, &entry)) return kNoProcess;
  do {
    if (entry.th32ProcessID != 0 && lstrcmpiW(entry.szExeFile, name.c_str()) == 0)
      return entry.th32ProcessID;
  } while (Process32NextW(snapshotHandle, &entry));
  return kNoProcess;
}

bool CProcessToolHelp::BuildDeviceMap() {
  DWORD length = GetLogicalDriveStringsW(0, nullptr);
  if (length == 0) {
    DEBUG_FAILURE(L"GetLogicalDriveStrings failed");
    return false;
  }
  std::vector<wchar_t> drives(length + 1, L'\0');
  if (GetLogicalDriveStringsW(length, drives.data()) == 0) {
    DEBUG_FAILURE(L"GetLogicalDriveStrings failed");
    return false;
  }
  // Each entry is "X:\" and its terminator; the list ends with an empty entry.
  for (size_t i = 0; i + 2 < drives.size() && drives[i] != L'\0'; i += 4) {
    // QueryDosDeviceW takes the drive without its trailing backslash.
    const wchar_t drive[3] = {drives[i], L':', L'\0'};
    wchar_t device[MAX_PATH] = {};
    // The buffer may receive several strings; the first is the current mapping, and the conversion
    // to a key stops at its terminator.
    if (QueryDosDeviceW(drive, device, MAX_PATH) != 0) deviceMap[device] = drive;
  }
  return true;
}

bool CProcessToolHelp::DevicePathToDrivePath(std::wstring& path) {
  if (deviceMap.empty() && !BuildDeviceMap()) return false;
  // The device name runs up to the third backslash: "\Device\HarddiskVolume1\...".
  size_t end = std::wstring::npos;
  size_t from = 0;
  for (int n = 0; n < 3; ++n) {
    end = path.find(L'\\', from);
    if (end == std::wstring::npos) return false;  // no device part: nothing to map
    from = end + 1;
  }
  // For "\Device\HarddiskVolume1\dir\a.exe" the backslashes are at 0, 7 and 23, so the key is the
  // first 23 characters. Replacing them with "C:" keeps the third backslash and gives
  // "C:\dir\a.exe".
  auto found = deviceMap.find(path.substr(0, end));
  if (found == deviceMap.end()) return false;  // unknown device: keep the path as it is
  path.replace(0, end, found->second);
  return true;
}

BOOL CALLBACK CloseProcessWindowsProc(HWND window, LPARAM pid) {
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == static_cast<DWORD>(pid)) {
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  return TRUE;
}

bool KillProcess(DWORD pid) {
  if (pid == 0) return true;
  EnumWindows(CloseProcessWindowsProc, static_cast<LPARAM>(pid));
  // The result is not checked, since OpenProcess may succeed without the privilege and its own
  // result decides.
  EnablePrivilege(L"SeDebugPrivilege", true);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
  // This error means that no process has the id; others, such as denied access, count as failure.
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;  // already gone
  if (WaitForSingleObject(process, 3000) != WAIT_OBJECT_0) TerminateProcess(process, 0);
  // TerminateProcess only starts the ending, so the handle is waited on again before the result is
  // known.
  bool gone = WaitForSingleObject(process, 3000) == WAIT_OBJECT_0;
  CloseHandle(process);
  return gone;
}
