// Not built yet: empty library tables with their metatables.
#include "lauxlib.h"
#include "utility/quorscriptengine/natives.h"

int luaopen_DllManager(lua_State* L) {
  luaL_newmetatable(L, "DllManagerMetaTable");
  lua_settop(L, -2);
  lua_newtable(L);
  return 1;
}

void CreateGlobalLibTable(lua_State* L) {
  lua_newtable(L);
  luaL_newmetatable(L, "GlobalLibTableMetaTable");
  lua_setmetatable(L, -2);
  lua_setglobal(L, "GLibTab");
}
