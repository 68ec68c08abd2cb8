#pragma once
// How the native script functions read their arguments and leave their results.
// Nothing checks the number or types of arguments: every reading yields a usable value.
#include <windows.h>

#include <string>

#include "lua.h"

struct luaL_Reg;

// Text: a string (UTF-8) or a number (as its text, which turns the slot into a
// string); anything else or a missing argument is the empty string.
std::wstring ArgText(lua_State* L, int index);
// A text reading that names a file or folder, expanded for environment variables.
std::wstring ArgPath(lua_State* L, int index);
// Signed and unsigned 32-bit integer readings; anything but a number or numeric string is 0.
lua_Integer ArgInt(lua_State* L, int index);
lua_Unsigned ArgUnsigned(lua_State* L, int index);
// nil, false or missing are false; everything else (0 and "" included) is true.
bool ArgFlag(lua_State* L, int index);

// A resource name or id: a number or numeric string is the id (low 16 bits).
struct ResourceArg {
  std::wstring name;
  WORD id = 0;
  bool isId = false;
  LPCWSTR Get() const { return isId ? MAKEINTRESOURCEW(id) : name.c_str(); }
};
ResourceArg ArgResource(lua_State* L, int index);

// A registry reference to the script function at index, or LUA_NOREF for any other
// value. Pair it with a ScopeGuard that calls ReleaseCallbackRef.
int ArgCallbackRef(lua_State* L, int index);
void ReleaseCallbackRef(lua_State* L, int& ref);

// Pushes UTF-16 text as a UTF-8 script string.
void PushText(lua_State* L, const std::wstring& text);
// Pushes a boolean result; returns 1, the count of results, for `return PushBool(...)`.
int PushBool(lua_State* L, bool value);

// A library's open function for a value type: leaves the table of `functions` and
// registers the metatable `meta`, whose __index is itself (so its entries are the
// values' methods) until `methods` (registered into it last) say otherwise.
// Returns 1, the count of results.
int OpenTypeLibrary(lua_State* L, const luaL_Reg* functions, const char* meta, const luaL_Reg* methods);
