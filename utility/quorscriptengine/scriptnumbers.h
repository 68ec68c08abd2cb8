#pragma once
// Whole-number readings of script values, the same on every compiler.
//
// The engine's own lua_tointeger/lua_tounsigned depend on how Lua was built (a gcc
// build turns 4294967295 into -1, another build into INT_MIN), so natives whose
// results must not depend on that read numbers through these helpers instead.
//
// Contract:
//  - rounding is to the nearest whole number, ties to the even one (2.5 -> 2,
//    3.5 -> 4, -2.5 -> -2), the rounding of the x87 and SSE "round to nearest";
//  - NearestInt32: a result outside -2147483648..2147483647, an infinity or NaN
//    gives -2147483648;
//  - NearestUInt32: rounds to a 64-bit integer and keeps its low 32 bits, so -1
//    gives 4294967295 and 4294967296 gives 0; outside the 64-bit range, an infinity
//    or NaN gives 0;
//  - NearestWord32: the 32-bit word of a native call's argument: a result from
//    -2147483648 to 4294967295 gives its two's-complement pattern (so 4294967295
//    and -1 both give 0xFFFFFFFF, 0x80000002 stays 0x80000002); anything else, an
//    infinity or NaN gives 0x80000000;
//  - the Arg forms read a number or a string that reads as a number (lua_tonumberx,
//    which leaves the stack slot as it is); any other value, or a missing one, is 0.
#include <cstdint>

#include "lua.h"

int32_t NearestInt32(lua_Number value);
uint32_t NearestUInt32(lua_Number value);
uint32_t NearestWord32(lua_Number value);

int32_t ArgNearestInt32(lua_State* L, int index);
uint32_t ArgNearestUInt32(lua_State* L, int index);
