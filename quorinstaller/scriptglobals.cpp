#include "quorinstaller/scriptglobals.h"

#include "utility/base/textconv.h"

std::wstring GlobalText(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  std::wstring text = Utf8ToUtf16(lua_tolstring(L, -1, nullptr));
  lua_settop(L, -2);
  return text;
}

bool GlobalFlag(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  bool value = lua_toboolean(L, -1) != 0;
  lua_settop(L, -2);
  return value;
}

void SetGlobalText(lua_State* L, const char* name, const std::wstring& value) {
  lua_pushstring(L, Utf16ToUtf8(value).c_str());
  lua_setglobal(L, name);
}

void SetGlobalFlag(lua_State* L, const char* name, bool value) {
  lua_pushboolean(L, value ? 1 : 0);
  lua_setglobal(L, name);
}

void SetGlobalNumber(lua_State* L, const char* name, lua_Number value) {
  lua_pushnumber(L, value);
  lua_setglobal(L, name);
}
