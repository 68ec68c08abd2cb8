/*
 * Converts Lua stack slots into C++ values for the native functions and pushes results back. An
 * argument of the wrong type gives a default instead of a Lua error.
 */
#include "utility/quorscriptengine/scriptargs.h"

#include "lauxlib.h"
#include "utility/base/envhelper.h"
#include "utility/base/textconv.h"

std::wstring ArgText(lua_State* L, int index) {
  const char* text = lua_tolstring(L, index, nullptr);
  return text ? Utf8ToUtf16(text) : std::wstring();
}

std::wstring ArgPath(lua_State* L, int index) {
  std::wstring path = ArgText(L, index);
  ExpandEnvInPlace(path);
  return path;
}

lua_Integer ArgInt(lua_State* L, int index) { return lua_tointegerx(L, index, nullptr); }

lua_Unsigned ArgUnsigned(lua_State* L, int index) { return lua_tounsignedx(L, index, nullptr); }

bool ArgFlag(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

ResourceArg ArgResource(lua_State* L, int index) {
  ResourceArg arg;
  if (lua_isnumber(L, index)) {
    arg.isId = true;
    // Only the low word is kept, so 65537 becomes id 1.
    arg.id = static_cast<WORD>(lua_tounsignedx(L, index, nullptr) & 0xFFFF);
  } else {
    arg.name = ArgText(L, index);
  }
  return arg;
}

int ArgCallbackRef(lua_State* L, int index) {
  if (!lua_isfunction(L, index)) return LUA_NOREF;
  // luaL_ref pops what it stores, so a copy is pushed and the argument stays in its slot.
  lua_pushvalue(L, index);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

void ReleaseCallbackRef(lua_State* L, int& ref) {
  if (ref >= 0) luaL_unref(L, LUA_REGISTRYINDEX, ref);
  // Resetting the reference makes a repeated release do nothing.
  ref = LUA_NOREF;
}

void PushText(lua_State* L, const std::wstring& text) {
  lua_pushstring(L, Utf16ToUtf8(text).c_str());
}

int PushBool(lua_State* L, bool value) {
  lua_pushboolean(L, value ? 1 : 0);
  return 1;
}

int OpenTypeLibrary(lua_State* L, const luaL_Reg* functions, const char* meta, const luaL_Reg* methods) {
  lua_newtable(L);
  luaL_setfuncs(L, functions, 0);
  luaL_newmetatable(L, meta);
  // lua_setfield consumes this copy, leaving the metatable on top for the methods.
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "__index");
  luaL_setfuncs(L, methods, 0);
  // Pops the metatable, so the function table is the one result.
  lua_settop(L, -2);
  return 1;
}
