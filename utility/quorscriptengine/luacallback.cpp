#include "utility/quorscriptengine/luacallback.h"

#include "utility/base/textconv.h"
#include "utility/quorscriptengine/quorscriptengine.h"
#include "utility/quorscriptengine/scriptnumbers.h"

namespace {

void PushTextOrNil(lua_State* L, const wchar_t* text) {
  if (text)
    lua_pushstring(L, Utf16ToUtf8(text).c_str());
  else
    lua_pushnil(L);
}

}  // namespace

int CallLuaProgress(const LuaCallbackBridge& bridge, const wchar_t* text, DWORD number) {
  lua_State* L = bridge.L;
  int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, bridge.ref);
  PushTextOrNil(L, text);
  lua_pushunsigned(L, number);
  EndOnQuietFailure(L, ProtectedCall(L, 2, 1), "CallLuaProgress");
  // The engine's own integer reading wraps numbers past 32 bits (2^32 + 1 would read
  // as 1, skip); the project's reading keeps such an answer out of range: stop.
  int result = ArgNearestInt32(L, -1);
  lua_settop(L, top);
  return result;
}

void CallLuaText(const LuaCallbackBridge& bridge, const wchar_t* text) {
  lua_State* L = bridge.L;
  int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, bridge.ref);
  PushTextOrNil(L, text);
  EndOnQuietFailure(L, ProtectedCall(L, 1, 0), "CallLuaText");
  lua_settop(L, top);
}
