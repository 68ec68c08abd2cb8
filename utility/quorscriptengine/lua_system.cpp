// Not built yet: each function leaves no result.
#include "utility/quorscriptengine/natives.h"

int Lua_RegVarByCSIDL(lua_State*) { return 0; }
int Lua_GetOSVersion(lua_State*) { return 0; }
int Lua_Logout(lua_State*) { return 0; }
int Lua_MsgBox(lua_State*) { return 0; }
int Lua_IsWow64(lua_State*) { return 0; }
int Lua_GetModuleFileName(lua_State*) { return 0; }
int Lua_GetCommandLineArgv(lua_State*) { return 0; }
int Lua_GetTempFileName(lua_State*) { return 0; }
int Lua_GetTempPath(lua_State*) { return 0; }
int Lua_ExpandEnv(lua_State*) { return 0; }
int Lua_GetDriverInstallPath(lua_State*) { return 0; }
