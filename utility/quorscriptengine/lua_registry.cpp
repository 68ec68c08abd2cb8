// Not built yet: each function leaves no result.
#include "utility/quorscriptengine/natives.h"

int Lua_RegQuery(lua_State*) { return 0; }
int Lua_RegAdd(lua_State*) { return 0; }
int Lua_RegDel(lua_State*) { return 0; }
