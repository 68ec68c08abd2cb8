// Not built yet: each function leaves no result.
#include "utility/quorscriptengine/natives.h"

int Lua_UnCompress7z(lua_State*) { return 0; }
int Lua_ExtractResource(lua_State*) { return 0; }
