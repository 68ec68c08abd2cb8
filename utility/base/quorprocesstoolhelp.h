#pragma once
// Process look-ups for the script functions: a per-call process snapshot, the map
// from NT device names to drive letters, and the polite-then-forced process killer.
#include <windows.h>

#include <map>
#include <string>

// The id that stands for "no such process".
const DWORD kNoProcess = static_cast<DWORD>(-1);

// One object per script call; never shared between calls or threads.
class CProcessToolHelp {
 public:
  CProcessToolHelp() = default;
  ~CProcessToolHelp();
  CProcessToolHelp(const CProcessToolHelp&) = delete;
  CProcessToolHelp& operator=(const CProcessToolHelp&) = delete;

  // Takes a process snapshot (closing any earlier one). False when none was taken.
  bool TakeSnapshot();
  HANDLE Snapshot() const { return snapshotHandle; }

  // The id of the first process, in snapshot order, whose executable name equals name
  // (lstrcmpiW); entries with id 0 are skipped. kNoProcess when none or no snapshot.
  DWORD FindProcessIdByName(const std::wstring& name) const;

  // Fills deviceMap from the logical drives: device name -> "X:". False when the
  // drive list cannot be read (failure triple on the debug channel).
  bool BuildDeviceMap();

  // Rewrites a path that begins with a known NT device name, such as
  // \Device\HarddiskVolume1\dir\a.exe, onto its drive: C:\dir\a.exe. A path whose
  // device part is missing or unknown is left unchanged and gives false; so does a
  // map that cannot be built.
  bool DevicePathToDrivePath(std::wstring& path);

 private:
  HANDLE snapshotHandle = INVALID_HANDLE_VALUE;
  std::map<std::wstring, std::wstring> deviceMap;
};

// EnumWindows callback of KillProcess: posts SC_CLOSE and WM_CLOSE to every top-level
// window of the process whose id is lParam. Always goes on.
BOOL CALLBACK CloseProcessWindowsProc(HWND window, LPARAM pid);

// Asks the process's windows to close, then ends the process: waits up to 3000 ms,
// terminates it when still running, waits up to 3000 ms again. True when the process
// is gone (also for id 0 and for a process that no longer exists).
bool KillProcess(DWORD pid);
