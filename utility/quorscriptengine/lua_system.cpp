// Environment, system queries and messages.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <spdlog/spdlog.h>

#include <string>
#include <vector>

#include "utility/base/debugchannel.h"
#include "utility/base/envhelper.h"
#include "utility/base/mirelbaselog.h"
#include "utility/base/scopeguard.h"
#include "utility/base/textconv.h"
#include "utility/quorscriptengine/natives.h"
#include "utility/quorscriptengine/scriptargs.h"

int Lua_RegVarByCSIDL(lua_State* L) {
  const int csidl = static_cast<int>(ArgInt(L, 2));
  wchar_t folder[MAX_PATH] = {};
  // FALSE means the folder is not created when missing. The variable is touched only after this
  // lookup succeeds, so a failure leaves its old value in place.
  if (!SHGetSpecialFolderPathW(nullptr, folder, csidl, FALSE)) {
    const DWORD error = GetLastError();  // before the first line is written
    DebugLine(L"SHGetSpecialFolderPathW csidl=%d failed!\r\n", csidl);
    DebugFailure(L"", QUOR_WIDEN(__FILE__), __LINE__, error);
    return PushBool(L, false);
  }
  const std::wstring name = ArgText(L, 1);
  if (!SetEnvironmentVariableW(name.c_str(), folder)) {
    DEBUG_FAILURE(L"SetEnvironmentVariableW failed!");
    return PushBool(L, false);
  }
  return PushBool(L, true);
}

int Lua_ExpandEnv(lua_State* L) {
  const int top = lua_gettop(L);
  // The last argument is the one expanded, whatever comes before it; without arguments the result
  // is an empty string.
  std::wstring text = top >= 1 ? ArgText(L, top) : std::wstring();
  ExpandEnvInPlace(text);
  PushText(L, text);
  return 1;
}

int Lua_GetOSVersion(lua_State* L) {
  // The low byte of the low word is the major version: a low word of 0x0106 is version 6.1 and
  // gives 6. Windows may report an older version to a program whose manifest does not declare
  // support for the running one.
  lua_pushinteger(L, LOBYTE(LOWORD(GetVersion())));
  return 1;
}

int Lua_IsWow64(lua_State* L) {
  typedef BOOL(WINAPI * IsWow64Fn)(HANDLE, PBOOL);
  const auto isWow64 = reinterpret_cast<IsWow64Fn>(
      GetProcAddress(GetModuleHandleW(L"kernel32"), "IsWow64Process"));
  BOOL wow64 = FALSE;
  // If the export is missing or the call fails, wow64 keeps its FALSE and the script gets false.
  if (isWow64) isWow64(GetCurrentProcess(), &wow64);
  return PushBool(L, wow64 != FALSE);
}

int Lua_GetModuleFileName(lua_State* L) {
  HMODULE module = nullptr;
  // A name that is not loaded in this process also gives null, so the script then receives the
  // path of the running program, not an error.
  if (lua_gettop(L) >= 1) module = GetModuleHandleW(ArgText(L, 1).c_str());
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);  // no module: the installer itself
  PushText(L, path);
  return 1;
}

int Lua_GetCommandLineArgv(lua_State* L) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  // The array and its strings are one block, so a single LocalFree releases both.
  ScopeGuard freeArgv([&argv] {
    if (argv) LocalFree(argv);
    argv = nullptr;
  });
  if (!argv || count <= 0) return 0;
  lua_createtable(L, count, 0);
  for (int i = 0; i < count; ++i) {
    PushText(L, argv[i]);
    // Stores the string from the stack top into the table below it and pops it. Lua indexes start
    // at 1, so the program name argv[0] lands at index 1 and the first real argument at 2.
    lua_rawseti(L, -2, i + 1);
  }
  return 1;
}

int Lua_GetTempFileName(lua_State* L) {
  const std::wstring folder = ArgPath(L, 1);
  const std::wstring prefix = ArgText(L, 2);
  wchar_t path[MAX_PATH] = {};
  // With 0 as the unique number, Windows picks an unused name and creates an empty file under it,
  // so the file exists on return and is left for the script to use or delete.
  if (GetTempFileNameW(folder.c_str(), prefix.c_str(), 0, path) == 0) {
    lua_pushnil(L);
    return 1;
  }
  PushText(L, path);
  return 1;
}

// The temporary folder; the local application-data folder stands in when the
// temporary folder cannot be had; empty when neither can.
int Lua_GetTempPath(lua_State* L) {
  wchar_t folder[MAX_PATH + 1] = {};
  // Windows does not check that this folder exists. Its path ends in a backslash, while the
  // application-data path used as fallback does not.
  if (GetTempPathW(MAX_PATH + 1, folder) != 0) {
    PushText(L, folder);
    return 1;
  }
  DebugLine(L"GetTempPath Failed!");
  wchar_t appData[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, appData, CSIDL_LOCAL_APPDATA, FALSE)) {
    DebugLine(L"Get Local AppData Failed!");
    appData[0] = L'\0';
  }
  PushText(L, appData);
  return 1;
}

int Lua_GetDriverInstallPath(lua_State* L) {
  std::vector<std::wstring> fixed;
  const DWORD mask = GetLogicalDrives();
  for (int bit = 0; bit <= 30; ++bit) {
    // Bit 0 is A:, bit 2 is C:. A mask of 0x0C therefore yields C: and D:, and only fixed drives
    // are kept, in letter order.
    if (!(mask & (1u << bit))) continue;
    wchar_t drive[8] = {};
    wsprintfW(drive, L"%c%s", L'A' + bit, L":");
    if (GetDriveTypeW(drive) == DRIVE_FIXED) fixed.push_back(drive);
  }
  wchar_t buffer[MAX_PATH] = {};
  ExpandEnvironmentStringsW(L"%ProgramFiles%\\", buffer, MAX_PATH);
  std::wstring result = buffer;
  // The first fixed drive holds the default; later ones are tried in order.
  for (size_t i = 1; i < fixed.size() && result.size() >= 2; ++i) {
    std::wstring candidate = result;
    candidate.replace(0, 2, fixed[i]);
    if (PathFileExistsW(candidate.c_str())) {
      result = candidate;
      break;
    }
  }
  PushText(L, result);
  return 1;
}

int Lua_Logout(lua_State* L) {
  const std::wstring text = ArgText(L, 1);
  DebugLine(L"%s", text.c_str());
  if (auto logger = CMirelBaseLog::GetInstance().logger) {
    // The text is an argument, never the format: braces in it are written as they stand.
    // The location tag is the engine's and fixed, wherever this code sits, so that
    // readers of the install log can rely on it.
    logger->info("[quorscriptengine.cpp Lua_Logout: 1645] log:{}", Utf16ToThreadAnsi(text));
  }
  return 0;
}

int Lua_MsgBox(lua_State* L) {
  std::wstring text;
  std::wstring caption;
  UINT type = 0;
  const int count = lua_gettop(L);
  // With no arguments or more than three, all of them are ignored and an empty box with a plain OK
  // button appears.
  if (count >= 1 && count <= 3) {
    text = ArgText(L, 1);
    if (count >= 2) caption = ArgText(L, 2);
    if (count == 3) type = static_cast<UINT>(ArgUnsigned(L, 3));
  }
  // Blocks the script until the box is closed and returns the button's id: type 4 (Yes/No) gives 6
  // for Yes and 7 for No.
  lua_pushinteger(L, MessageBoxW(nullptr, text.c_str(), caption.c_str(), type));
  return 1;
}
