#pragma once
// The native functions the scripts call, one family per file, and the value types.
#include "lua.h"

// Payload extraction (lua_extract.cpp)
int Lua_UnCompress7z(lua_State* L);
int Lua_ExtractResource(lua_State* L);
// Registry (lua_registry.cpp)
int Lua_RegQuery(lua_State* L);
int Lua_RegAdd(lua_State* L);
int Lua_RegDel(lua_State* L);
// Shortcuts and COM registration (lua_shortcuts.cpp)
int Lua_RegSvr32(lua_State* L);
int Lua_RegistDll(lua_State* L);
int Lua_CreateShortcut(lua_State* L);
// Files and folders (lua_files.cpp)
int Lua_CreateDirectory(lua_State* L);
int Lua_CopyFile(lua_State* L);
int Lua_MoveFile(lua_State* L);
int Lua_RenameFile(lua_State* L);
int Lua_DeleteFile(lua_State* L);
int Lua_DeleteFileEx(lua_State* L);
int Lua_DelFileRecursive(lua_State* L);
int Lua_DelFileRecursiveEx(lua_State* L);
int Lua_DeleteFileAfterReboot(lua_State* L);
int Lua_PathFileExists(lua_State* L);
int Lua_PathYetAnotherMakeUniqueName(lua_State* L);
// Processes (lua_process.cpp)
int Lua_Exec(lua_State* L);
int Lua_ExplorerExec(lua_State* L);
int Lua_TaskKill(lua_State* L);
int Lua_GetProcessId(lua_State* L);
int Lua_GetImagePathByPid(lua_State* L);
int Lua_KillAllTaskByName(lua_State* L);
int Lua_ShellExec(lua_State* L);
// Services, privileges and shutdown (lua_services.cpp)
int Lua_SCM(lua_State* L);
int Lua_ExitWindows(lua_State* L);
int Lua_EnablePrivilege(lua_State* L);
// Environment, system queries and messages (lua_system.cpp)
int Lua_RegVarByCSIDL(lua_State* L);
int Lua_GetOSVersion(lua_State* L);
int Lua_Logout(lua_State* L);
int Lua_MsgBox(lua_State* L);
int Lua_IsWow64(lua_State* L);
int Lua_GetModuleFileName(lua_State* L);
int Lua_GetCommandLineArgv(lua_State* L);
int Lua_GetTempFileName(lua_State* L);
int Lua_GetTempPath(lua_State* L);
int Lua_ExpandEnv(lua_State* L);
int Lua_GetDriverInstallPath(lua_State* L);

// Value types: each opener creates its metatable and returns its library table.
int luaopen_AString(lua_State* L);   // textvalues.cpp
int luaopen_WString(lua_State* L);   // textvalues.cpp
int luaopen_RawBuffer(lua_State* L); // rawbuffer.cpp
int luaopen_DllManager(lua_State* L);  // dllmanager.cpp
// Creates the global GLibTab (dllmanager.cpp).
void RegisterGLibTab(lua_State* L);
