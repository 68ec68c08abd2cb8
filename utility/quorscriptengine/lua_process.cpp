// Not built yet: each function leaves no result.
#include "utility/quorscriptengine/natives.h"

int Lua_Exec(lua_State*) { return 0; }
int Lua_ExplorerExec(lua_State*) { return 0; }
int Lua_TaskKill(lua_State*) { return 0; }
int Lua_GetProcessId(lua_State*) { return 0; }
int Lua_GetImagePathByPid(lua_State*) { return 0; }
int Lua_KillAllTaskByName(lua_State*) { return 0; }
int Lua_ShellExec(lua_State*) { return 0; }
