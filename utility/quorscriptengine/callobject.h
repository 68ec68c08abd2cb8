#pragma once
// The call object that DllManager's Get makes: a native closure over three upvalues,
// 1 the return-type name, 2 the convention flag (truthy: cdecl), 3 the function's
// address (light userdata). Called with any arguments, each passed as one 32-bit
// word; returns the converted result and the last error after the call. A table,
// function or thread argument raises "unknow argument type" before anything is called.
// An address that no loaded module holds any more (the script unloaded its library)
// is not called: a debug line, and the single result 0 as for a missing address.
#include "lua.h"

int CallObject(lua_State* L);
