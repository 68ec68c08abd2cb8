// DllManager: Windows libraries loaded by scripts and the call objects of their
// exports; GLibTab: the global table that loads a library when indexed by its name.
#include <windows.h>

#include "lauxlib.h"
#include "utility/base/debugchannel.h"
#include "utility/base/systemlibrary.h"
#include "utility/quorscriptengine/callobject.h"
#include "utility/quorscriptengine/natives.h"
#include "utility/quorscriptengine/scriptargs.h"

namespace {

const char kDllManagerMetaTable[] = "DllManagerMetaTable";
const char kGlobalLibTableMetaTable[] = "GlobalLibTableMetaTable";

// A library value: a full userdata holding the module handle.
void PushLibrary(lua_State* L, HMODULE module) {
  HMODULE* slot = static_cast<HMODULE*>(lua_newuserdata(L, sizeof(HMODULE)));
  *slot = module;
  luaL_setmetatable(L, kDllManagerMetaTable);
}

HMODULE* TestLibrary(lua_State* L, int index) {
  return index > 0 ? static_cast<HMODULE*>(luaL_testudata(L, index, kDllManagerMetaTable)) : nullptr;
}

// DllManager.Load(path): the library value, or nil and the Windows error code.
int Load(lua_State* L) {
  int last = lua_gettop(L);
  std::wstring path = last ? ArgText(L, last) : std::wstring();
  HMODULE module = LoadProductLibrary(path.c_str());
  if (!module) {
    DWORD error = GetLastError();
    lua_pushnil(L);
    lua_pushnumber(L, error);
    return 2;
  }
  PushLibrary(L, module);
  return 1;
}

// lib:UnLoad(): frees the library once; the value then holds no handle, so a second
// UnLoad and a later Get do nothing.
int UnLoad(lua_State* L) {
  HMODULE* slot = TestLibrary(L, lua_gettop(L));
  if (slot && *slot) {
    FreeLibrary(*slot);
    *slot = nullptr;
  }
  lua_pushnil(L);
  return 1;
}

// lib:Get(name [, return type [, convention flag]]): a call object and 0; nil and the
// Windows error code; or nil and "hModule is nil".
int Get(lua_State* L) {
  int n = lua_gettop(L);
  HMODULE* slot = TestLibrary(L, n ? 1 : 0);
  if (!slot || !*slot) {
    DebugLine(L"if (nullptr == phMod)");
    lua_pushnil(L);
    lua_pushstring(L, "hModule is nil");
    return 2;
  }
  const char* name = lua_tolstring(L, 2, nullptr);
  FARPROC function = GetProcAddress(*slot, name ? name : "");
  if (!function) {
    DWORD error = GetLastError();
    OutputDebugStringW(L"if (nullptr == pfn)");
    lua_pushnil(L);
    lua_pushnumber(L, error);
    return 2;
  }
  // The return type and flag are the last two arguments once there are more than four.
  int typeAt = n >= 5 ? n - 1 : 3;
  int flagAt = n >= 5 ? n : 4;
  if (n >= 3) lua_pushvalue(L, typeAt); else lua_pushnil(L);
  if (n >= 4) lua_pushvalue(L, flagAt); else lua_pushnil(L);
  lua_pushlightuserdata(L, reinterpret_cast<void*>(function));
  lua_pushcclosure(L, CallObject, 3);
  lua_pushnumber(L, 0);
  return 2;
}

// GLibTab's __index, reached for names not yet in the table: loads the library and
// keeps it under the key; a failure is not kept, so the next lookup tries again.
int GlobalLibIndex(lua_State* L) {
  int type = lua_type(L, 2);
  bool usable = type == LUA_TSTRING || (type == LUA_TNUMBER && lua_tonumber(L, 2) == lua_tonumber(L, 2));
  if (!usable || !lua_istable(L, 1)) {
    lua_pushnil(L);
    return 1;
  }
  lua_pushvalue(L, 2);  // read a number key as text without changing the key itself
  std::wstring name = ArgText(L, -1);
  lua_settop(L, -2);
  HMODULE module = LoadProductLibrary(name.c_str());
  if (!module) {
    lua_pushnil(L);
    return 1;
  }
  PushLibrary(L, module);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, -2);
  lua_rawset(L, 1);
  return 1;
}

}  // namespace

int luaopen_DllManager(lua_State* L) {
  static const luaL_Reg kLibrary[] = {{"Load", Load}, {nullptr, nullptr}};
  static const luaL_Reg kMethods[] = {{"UnLoad", UnLoad}, {"Get", Get}, {nullptr, nullptr}};
  return OpenTypeLibrary(L, kLibrary, kDllManagerMetaTable, kMethods);
}

void RegisterGLibTab(lua_State* L) {
  static const luaL_Reg kMetaMethods[] = {{"__index", GlobalLibIndex}, {nullptr, nullptr}};
  luaL_newmetatable(L, kGlobalLibTableMetaTable);
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "__index");
  luaL_setfuncs(L, kMetaMethods, 0);
  lua_settop(L, -2);
  lua_newtable(L);
  luaL_setmetatable(L, kGlobalLibTableMetaTable);
  lua_setglobal(L, "GLibTab");
}
