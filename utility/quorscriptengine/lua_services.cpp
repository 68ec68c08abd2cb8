// Not built yet: each function leaves no result.
#include "utility/quorscriptengine/natives.h"

int Lua_SCM(lua_State*) { return 0; }
int Lua_ExitWindows(lua_State*) { return 0; }
int Lua_EnablePrivilege(lua_State*) { return 0; }
