// Not built yet: empty library tables with their metatables.
#include "lauxlib.h"
#include "utility/quorscriptengine/natives.h"

int luaopen_RawBuffer(lua_State* L) {
  luaL_newmetatable(L, "RawBufferMetaTable");
  lua_settop(L, -2);
  lua_newtable(L);
  return 1;
}
