/*
 * Rounds Lua's doubles to 32-bit integers, checking the range before each cast because C++ leaves
 * an out-of-range conversion undefined.
 */
#include "utility/quorscriptengine/scriptnumbers.h"

#include <cmath>

namespace {

// Nearest whole number, ties to even, without relying on the FPU's rounding mode.
double RoundHalfEven(double value) {
  double low = std::floor(value);
  double rest = value - low;
  if (rest > 0.5) return low + 1;
  if (rest < 0.5) return low;
  // An exact tie: 2.5 has low 2, which is even and stays; -2.5 has low -3, which is odd, so the
  // result is -2.
  return std::fmod(low, 2.0) == 0 ? low : low + 1;
}

}  // namespace

int32_t NearestInt32(lua_Number value) {
  if (!std::isfinite(value)) return INT32_MIN;
  double r = RoundHalfEven(value);
  // Tested after rounding, because 2147483647.5 rounds up to 2147483648 and no longer fits.
  if (r < -2147483648.0 || r > 2147483647.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

uint32_t NearestUInt32(lua_Number value) {
  if (!std::isfinite(value)) return 0;
  double r = RoundHalfEven(value);
  if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return 0;
  // The signed step comes first because a negative double cannot be converted directly to an
  // unsigned type.
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(r)));
}

uint32_t NearestWord32(lua_Number value) {
  if (!std::isfinite(value)) return 0x80000000u;
  double r = RoundHalfEven(value);
  if (r < -2147483648.0 || r > 4294967295.0) return 0x80000000u;
  return static_cast<uint32_t>(static_cast<int64_t>(r));
}

int32_t ArgNearestInt32(lua_State* L, int index) {
  int isNumber = 0;
  lua_Number value = lua_tonumberx(L, index, &isNumber);
  return isNumber ? NearestInt32(value) : 0;
}

uint32_t ArgNearestUInt32(lua_State* L, int index) {
  int isNumber = 0;
  lua_Number value = lua_tonumberx(L, index, &isNumber);
  return isNumber ? NearestUInt32(value) : 0;
}
