#pragma once
// Calls a script function held by a registry reference from native code, in
// protected mode with the script error handler: a script error inside the callback
// shows the error box and ends the process like any script error; a failure without
// the box (memory exhaustion) ends it through EndOnQuietFailure.
#include <windows.h>

#include "lua.h"

struct LuaCallbackBridge {
  lua_State* L;
  int ref;  // luaL_ref on LUA_REGISTRYINDEX
};

// Calls f(text as UTF-8 or nil, number as unsigned) for one result: its integer
// reading (0 when it is no number, e.g. when nothing was returned).
int CallLuaProgress(const LuaCallbackBridge& bridge, const wchar_t* text, DWORD number);

// Calls f(text as UTF-8 or nil) and drops what it returns.
void CallLuaText(const LuaCallbackBridge& bridge, const wchar_t* text);
