// Not built yet: empty library tables with their metatables.
#include "lauxlib.h"
#include "utility/quorscriptengine/natives.h"

int luaopen_AString(lua_State* L) {
  luaL_newmetatable(L, "AStringMetaTable");
  lua_settop(L, -2);
  lua_newtable(L);
  return 1;
}

int luaopen_WString(lua_State* L) {
  luaL_newmetatable(L, "WStringMetaTable");
  lua_settop(L, -2);
  lua_newtable(L);
  return 1;
}
