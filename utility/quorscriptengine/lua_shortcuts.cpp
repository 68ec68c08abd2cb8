// Not built yet: each function leaves no result.
#include "utility/quorscriptengine/natives.h"

int Lua_RegSvr32(lua_State*) { return 0; }
int Lua_RegistDll(lua_State*) { return 0; }
int Lua_CreateShortcut(lua_State*) { return 0; }
