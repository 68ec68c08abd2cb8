// Processes: start programs and documents, close and end processes, look them up.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include <string>

#include "lauxlib.h"
#include "utility/base/debugchannel.h"
#include "utility/base/pathparts.h"
#include "utility/base/envhelper.h"
#include "utility/base/quorprocesstoolhelp.h"
#include "utility/base/shellhelpers.h"
#include "utility/quorscriptengine/apimessages.h"
#include "utility/quorscriptengine/natives.h"
#include "utility/quorscriptengine/scriptargs.h"

namespace {

bool VerbIs(const std::wstring& verb, const wchar_t* name) {
  return _wcsicmp(verb.c_str(), name) == 0;
}

// The result points into text, so the string has to live as long as the pointer is used. Null lets
// the shell choose its default, such as the default verb, which an empty string would not do in
// every field.
const wchar_t* OrNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

// Steps shared by Lua_TaskKill and Lua_KillAllTaskByName: argument 1 is a process id
// (a number or numeric text) or an executable name; the first such process is ended.
int KillNamedOrNumbered(lua_State* L) {
  CProcessToolHelp help;
  help.TakeSnapshot();
  // lua_isnumber also accepts numeric text, so "1234" is taken as a process id and not as the name
  // of an executable.
  DWORD pid = lua_isnumber(L, 1) ? static_cast<DWORD>(ArgUnsigned(L, 1))
                                 : help.FindProcessIdByName(ArgText(L, 1));
  if (pid == kNoProcess) return PushBool(L, true);  // nothing to end
  return PushBool(L, KillProcess(pid));
}

}  // namespace

// Arguments: file or URL, verb, parameters, a flag to run hidden and wait, and a flag to start
// through Explorer. The Explorer flag is tested first and wins when both are set; the verb has no
// effect in either of these two modes.
int Lua_Exec(lua_State* L) {
  std::wstring file = ArgText(L, 1);
  const std::wstring verb = ArgText(L, 2);
  std::wstring parameters;
  std::wstring folder;
  // A URL is passed on as it stands: its percent signs are not expanded, no existence test is
  // made, and parameters and folder stay empty.
  if (!PathIsURLW(file.c_str())) {
    ExpandEnvInPlace(file);
    if (!PathFileExistsW(file.c_str())) {
      // Unpinning a program that is no longer there counts as done, while other verbs need the
      // file to exist.
      if (VerbIs(verb, L"Startunpin") || VerbIs(verb, L"Taskbarunpin")) return PushBool(L, true);
      DebugNotExists(L"Lua_Exec", file.c_str());
      return PushBool(L, false);
    }
    parameters = ArgText(L, 3);
    folder = FolderOf(file);
  }

  if (ArgFlag(L, 5)) return PushBool(L, LaunchViaExplorer(file, parameters) > 31);

  if (ArgFlag(L, 4)) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = file.c_str();
    info.lpParameters = OrNull(parameters);
    info.lpDirectory = OrNull(folder);
    info.nShow = SW_HIDE;
    const BOOL ok = ShellExecuteExW(&info);
    // There may be no process handle even on success, for example when a running program takes
    // over the document; then there is nothing to wait for. The wait has no time limit, and the
    // exit code is not read.
    if (info.hProcess) {
      WaitForSingleObject(info.hProcess, INFINITE);
      CloseHandle(info.hProcess);
    }
    return PushBool(L, ok != FALSE);
  }

  const HINSTANCE result = ShellExecuteW(nullptr, OrNull(verb), file.c_str(), OrNull(parameters),
                                         OrNull(folder), SW_SHOWNORMAL);
  // For the pin and unpin verbs the result of the call is ignored and true is returned.
  if (VerbIs(verb, L"Startunpin") || VerbIs(verb, L"Startpin") || VerbIs(verb, L"Taskbarunpin") ||
      VerbIs(verb, L"Taskbarpin"))
    return PushBool(L, true);
  // ShellExecuteW returns a number in the form of a handle: 2 (file not found) gives false, 42
  // gives true.
  return PushBool(L, reinterpret_cast<INT_PTR>(result) > 32);
}

int Lua_ExplorerExec(lua_State* L) {
  const std::wstring file = ArgText(L, 1);
  const std::wstring parameters = ArgText(L, 2);
  return PushBool(L, LaunchViaExplorer(file, parameters) > 31);
}

int Lua_ShellExec(lua_State* L) {
  const std::wstring file = ArgText(L, 1);
  const std::wstring parameters = ArgText(L, 2);
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.lpParameters = OrNull(parameters);
  info.nShow = SW_HIDE;
  const BOOL ok = ShellExecuteExW(&info);
  // The handle was asked for but is not waited on, so the function returns while the hidden
  // program may still be running.
  if (info.hProcess) CloseHandle(info.hProcess);
  return PushBool(L, ok != FALSE);
}

// Before ending the process, can post a message to the first window of the class in argument 2.
// Arguments 3 to 5 replace the default close command, and 4 and 5 are read only when 3 is given.
// The returned value depends on the process alone, not on whether a window was found.
int Lua_TaskKill(lua_State* L) {
  if (!lua_isnoneornil(L, 2)) {
    const std::wstring windowClass = ArgText(L, 2);
    UINT message = WM_SYSCOMMAND;
    WPARAM wParam = SC_CLOSE;
    LPARAM lParam = 0;
    if (!lua_isnoneornil(L, 3)) {
      message = static_cast<UINT>(ArgUnsigned(L, 3));
      wParam = static_cast<WPARAM>(ArgUnsigned(L, 4));
      lParam = static_cast<LPARAM>(ArgUnsigned(L, 5));
    }
    if (HWND window = FindWindowW(windowClass.c_str(), nullptr))
      PostMessageW(window, message, wParam, lParam);
  }
  return KillNamedOrNumbered(L);
}

int Lua_KillAllTaskByName(lua_State* L) { return KillNamedOrNumbered(L); }

// Looks up the executable name given as the last argument, ignoring case, and returns one number
// for each match: three running copies give three return values. A failed snapshot gives -1, just
// like a name without a match.
int Lua_GetProcessId(lua_State* L) {
  const int top = lua_gettop(L);
  const std::wstring name = top >= 1 ? ArgText(L, top) : std::wstring();
  CProcessToolHelp help;
  int pushed = 0;
  if (help.TakeSnapshot()) {
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless dwSize is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(help.Snapshot(), &entry); more;
         more = Process32NextW(help.Snapshot(), &entry)) {
      if (entry.th32ProcessID == 0 || _wcsicmp(entry.szExeFile, name.c_str()) != 0) continue;
      // Lua guarantees a C function only a limited number of free stack slots, so room is made
      // before each push.
      luaL_checkstack(L, 1, "too many processes");
      lua_pushnumber(L, static_cast<lua_Number>(entry.th32ProcessID));
      ++pushed;
    }
  }
  if (pushed == 0) {
    lua_pushinteger(L, -1);  // signed: no such process
    pushed = 1;
  }
  return pushed;
}

// Returns the path of the process whose id is the last argument, or no value at all when a step
// fails. Without an argument the id is 0, which OpenProcess refuses.
int Lua_GetImagePathByPid(lua_State* L) {
  const int top = lua_gettop(L);
  const DWORD pid = top >= 1 ? static_cast<DWORD>(ArgInt(L, top)) : 0;
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (!process) return 0;
  wchar_t image[MAX_PATH] = {};
  // The path comes in device form, such as "\Device\HarddiskVolume2\...", so it is converted to a
  // drive letter below before the script gets it.
  const DWORD length = GetProcessImageFileNameW(process, image, MAX_PATH);
  CloseHandle(process);
  if (length == 0) return 0;
  std::wstring path(image);
  CProcessToolHelp help;
  if (!help.DevicePathToDrivePath(path)) return 0;
  PushText(L, path);
  return 1;
}
