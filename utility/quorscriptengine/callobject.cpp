/*
 * Calls a library function with a script's arguments. CallObject first checks that the address
 * still lies in a loaded module, then has ArgumentWord turn each Lua argument into a 32-bit word,
 * passes the words to CallWords, and lets PushResult convert the returned word as the return-type
 * name asks.
 */
#include "utility/quorscriptengine/callobject.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "lauxlib.h"
#include "utility/base/debugchannel.h"
#include "utility/base/textconv.h"
#include "utility/quorscriptengine/callthunk.h"
#include "utility/quorscriptengine/scriptnumbers.h"
#include "utility/quorscriptengine/textvalues.h"

namespace {

uint32_t Word(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<UINT_PTR>(pointer)); }

uint32_t ArgumentWord(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNIL:
      return 0;
    case LUA_TBOOLEAN:
      return lua_toboolean(L, index) ? 1 : 0;
    case LUA_TNUMBER:
      return NearestWord32(lua_tonumber(L, index));  // 0x80000002 stays HKEY_LOCAL_MACHINE
    case LUA_TSTRING:  // the script string's own bytes, read-only, alive for the call
      return Word(lua_tolstring(L, index, nullptr));
    case LUA_TLIGHTUSERDATA:
    case LUA_TUSERDATA:
      // A full userdata gives the address of its own block, so the callee can read or fill it in
      // place.
      return Word(lua_touserdata(L, index));
    default:
      return luaL_error(L, "unknow argument type");
  }
}

// The return-type name is compared as Windows compares it (lstrcmpA, case-sensitive).
void PushResult(lua_State* L, uint32_t result) {
  const char* type = lua_tolstring(L, lua_upvalueindex(1), nullptr);
  if (!type) {
    lua_pushnil(L);
  } else if (lstrcmpA(type, "int") == 0) {
    // A result of 0xFFFFFFFF becomes -1 here, but 4294967295 under "uint".
    lua_pushnumber(L, static_cast<int32_t>(result));
  } else if (lstrcmpA(type, "uint") == 0) {
    lua_pushnumber(L, result);
  } else if (lstrcmpA(type, "bool") == 0) {
    lua_pushboolean(L, result != 0);
  } else if (lstrcmpA(type, "astr") == 0) {
    lua_pushstring(L, Utf16ToUtf8(AnsiTextAt(result)).c_str());
  } else if (lstrcmpA(type, "wstr") == 0) {
    lua_pushstring(L, result ? Utf16ToUtf8(reinterpret_cast<const wchar_t*>(result)).c_str() : "");
  } else if (lstrcmpA(type, "ptr") == 0) {
    lua_pushlightuserdata(L, reinterpret_cast<void*>(static_cast<UINT_PTR>(result)));
  } else {
    lua_pushnil(L);
  }
}

// True when address lies in a module that is loaded now: a call object outlives
// the library it came from when a script unloads it.
bool InLoadedModule(const void* address) {
  HMODULE module = nullptr;
  // The reference count is left unchanged, so this check neither keeps the library loaded nor
  // calls for a FreeLibrary.
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module) != FALSE;
}

}  // namespace

int CallObject(lua_State* L) {
  const void* function = lua_touserdata(L, lua_upvalueindex(3));
  if (function && !InLoadedModule(function)) {
    DebugLine(L"call of %p: its library is no longer loaded, not called\r\n", function);
    function = nullptr;
  }
  if (!function) {  // nothing to call: the single number 0
    lua_pushnumber(L, 0);
    return 1;
  }
  bool callerPops = lua_toboolean(L, lua_upvalueindex(2)) != 0;
  int count = lua_gettop(L);
  std::vector<uint32_t> words(count + 1);  // never empty
  // Lua's argument 1 lands in words[0]: the arguments 5, true, nil become 5, 1, 0. The whole list
  // is converted before the call, so a refused type raises its error with nothing called.
  for (int i = count; i >= 1; --i) words[i - 1] = ArgumentWord(L, i);
  CallOutcome outcome = {};
  uint32_t result = CallWords(function, words.data(), count, callerPops ? 1 : 0, &outcome);
  if (outcome.stackMismatch)
    DebugLine(L"call of %p: its convention flag does not match the function\r\n", function);
  PushResult(L, result);
  // This is the value CallWords saved right after the call; reading GetLastError here could pick
  // up a change made by the debug output or the result's conversion.
  lua_pushnumber(L, outcome.lastError);
  return 2;
}
