// The value types AString, WString and RawBuffer and the nearest-integer readings,
// run in the engine's own state in this process. Each case is Lua code whose results
// are compared, tostring'ed and tab-joined, with the expectation.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "lauxlib.h"
#include "utility/quorscriptengine/quorscriptengine.h"
#include "utility/quorscriptengine/scriptnumbers.h"

namespace {

// M holds the RawBuffer accessors, usable on any block: M.OffsetGetAsUInt8(a, 3).
const char kPrelude[] = "local M = getmetatable(RawBuffer.New(1))\n";

std::string Eval(const std::string& code) {
  lua_State* L = QuorScriptEngine::GetInstance().state;
  int top = lua_gettop(L);
  std::string chunk = kPrelude + code;
  std::string out;
  if (luaL_loadstring(L, chunk.c_str()) != LUA_OK || lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
    out = std::string("error: ") + lua_tostring(L, -1);
  } else {
    for (int i = top + 1; i <= lua_gettop(L); ++i) {
      if (i > top + 1) out += "\t";
      out += luaL_tolstring(L, i, nullptr);
      lua_settop(L, -2);
    }
  }
  lua_settop(L, top);
  return out;
}

struct Case {
  const char* code;
  const char* expected;
};

void RunCases(const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(cases[i].expected, Eval(cases[i].code)) << cases[i].code;
}

}  // namespace

TEST(NearestInteger, RoundsTiesToEvenAndMapsOutOfRangeAsDocumented) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const uint32_t kBad = 0x80000000u;  // a call argument's word out of range
  struct {
    double value;
    int32_t asInt32;
    uint32_t asUInt32;
    uint32_t asWord;
  } cases[] = {
      {0, 0, 0, 0},
      {2.4, 2, 2, 2},
      {2.6, 3, 3, 3},
      {0.5, 0, 0, 0},
      {1.5, 2, 2, 2},
      {2.5, 2, 2, 2},
      {-0.5, 0, 0, 0},
      {-1.5, -2, 4294967294u, 4294967294u},
      {-2.5, -2, 4294967294u, 4294967294u},
      {-1, -1, 4294967295u, 4294967295u},
      {2147483647, 2147483647, 2147483647u, 2147483647u},
      {2147483647.5, INT32_MIN, 2147483648u, 2147483648u},
      {2147483650.0, INT32_MIN, 2147483650u, 2147483650u},  // HKEY_LOCAL_MACHINE
      {3221225472.0, INT32_MIN, 3221225472u, 3221225472u},  // GENERIC_READ | GENERIC_WRITE
      {-2147483648.0, INT32_MIN, 2147483648u, 2147483648u},
      {-2147483649.0, INT32_MIN, 2147483647u, kBad},
      {4294967295.0, INT32_MIN, 4294967295u, 4294967295u},
      {4294967295.4, INT32_MIN, 4294967295u, 4294967295u},
      {4294967295.5, INT32_MIN, 0, kBad},
      {4294967296.0, INT32_MIN, 0, kBad},
      {4294967300.0, INT32_MIN, 4, kBad},
      {1e20, INT32_MIN, 0, kBad},
      {-1e20, INT32_MIN, 0, kBad},
      {inf, INT32_MIN, 0, kBad},
      {-inf, INT32_MIN, 0, kBad},
      {nan, INT32_MIN, 0, kBad},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.asInt32, NearestInt32(c.value)) << c.value;
    EXPECT_EQ(c.asUInt32, NearestUInt32(c.value)) << c.value;
    EXPECT_EQ(c.asWord, NearestWord32(c.value)) << c.value;
  }
}

TEST(NearestInteger, ScriptReadingsTakeNumericStringsAndGiveZeroForTheRest) {
  lua_State* L = QuorScriptEngine::GetInstance().state;
  int top = lua_gettop(L);
  lua_pushstring(L, " 12.5 ");
  lua_pushstring(L, "0x10");
  lua_pushstring(L, "twelve");
  lua_pushboolean(L, 1);
  lua_newtable(L);
  lua_pushnumber(L, -1);
  EXPECT_EQ(12, ArgNearestInt32(L, top + 1));
  EXPECT_EQ(16, ArgNearestInt32(L, top + 2));
  EXPECT_EQ(0, ArgNearestInt32(L, top + 3));
  EXPECT_EQ(0, ArgNearestInt32(L, top + 4));
  EXPECT_EQ(0u, ArgNearestUInt32(L, top + 5));
  EXPECT_EQ(4294967295u, ArgNearestUInt32(L, top + 6));
  EXPECT_EQ(0, ArgNearestInt32(L, top + 7));  // missing
  EXPECT_EQ(LUA_TSTRING, lua_type(L, top + 1));
  lua_settop(L, top);
}

TEST(TextValues, CreationSizesAndCapacity) {
  // Capacity shows through the accessors' range rule: the last byte reads, the next is nil.
  const Case cases[] = {
      {"return AString.New(0), WString.New(-3), AString.New({}), AString.New()", "nil\tnil\tnil\tnil"},
      {"local a = AString.New(0, 'abc') return tostring(a), #a, M.OffsetGetAsUInt8(a, 3), M.OffsetGetAsUInt8(a, 4)",
       "abc\t3\t0\tnil"},
      {"local w = WString.New(10) return #w, tostring(w), M.OffsetGetAsUInt8(w, 19), M.OffsetGetAsUInt8(w, 20)",
       "0\t\t0\tnil"},
      {"local w = WString.New(3, 'hello') return tostring(w), #w, M.OffsetGetAsUInt16(w, 10), M.OffsetGetAsUInt16(w, 12)",
       "hello\t5\t0\tnil"},
      {"local a = AString.New(10, '') return #a, M.OffsetGetAsUInt8(a, 9), M.OffsetGetAsUInt8(a, 10)", "0\t0\tnil"},
      {"local a = AString.New(-3, 'ab') return tostring(a), M.OffsetGetAsUInt8(a, 2), M.OffsetGetAsUInt8(a, 3)",
       "ab\t0\tnil"},
      {"local a = AString.New(2.5) return M.OffsetGetAsUInt8(a, 1), M.OffsetGetAsUInt8(a, 2)", "0\tnil"},
      {"local a = AString.New('3') return M.OffsetGetAsUInt8(a, 2), M.OffsetGetAsUInt8(a, 3)", "0\tnil"},
      {"return tostring(WString.New(0, 12)), tostring(AString.New(0, 2.5)), tostring(WString.New(4, {}))",
       "12\t2.5\t"},
      {"return tostring(WString.New(0, AString.New(0, 'from a'))), tostring(AString.New(0, WString.New(0, 'from w')))",
       "from a\tfrom w"},
      {"return tostring(WString.New(0, '\xe4\xb8\xad\xe6\x96\x87')), #WString.New(0, '\xe4\xb8\xad\xe6\x96\x87')",
       "\xe4\xb8\xad\xe6\x96\x87\t2"},
  };
  RunCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(TextValues, IndexingAndAssignmentStayInsideTheText) {
  const Case cases[] = {
      {"local w = WString.New(0, 'abc') return w[0], w[2], w[3], w[-1], w.foo, w['1'], w[0.6], w[4]",
       "a\tc\t\tnil\ta\tb\tb\tnil"},
      {"local a = AString.New(0, 'abc') return a[0], a[2], a[3], a[-1], a.foo, a[4]", "a\tc\t\tnil\ta\tnil"},
      {"local w = WString.New(0, 'abc') w[0] = 'X' w[1] = '' w[3] = 'd' w[-1] = 'q' w.foo = 'Q' "
       "w[1] = 'yzw' w['2'] = 5 return tostring(w), #w",
       "Xy5\t3"},
      {"local a = AString.New(8, 'abc') a[0] = 'X' a[3] = 'd' a[5] = 'e' a[2] = 'long' return tostring(a), #a",
       "Xbl\t3"},
  };
  RunCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(TextValues, ConcatenationAndEquality) {
  const Case cases[] = {
      {"local w = WString.New(0, 'abc') local c, d = 'xyz' .. w, w .. 5 "
       "return tostring(c), tostring(d), getmetatable(c) == getmetatable(w), getmetatable(d) == getmetatable(w)",
       "xyzabc\tabc5\ttrue\ttrue"},
      {"local a, w = AString.New(0, 'a'), WString.New(0, 'w') "
       "return getmetatable(a .. w) == getmetatable(a), getmetatable(w .. a) == getmetatable(w), tostring(a .. w), tostring(w .. a)",
       "true\ttrue\taw\twa"},
      {"local c = WString.New(0, 'ab') .. 'c' return M.OffsetGetAsUInt16(c, 6), M.OffsetGetAsUInt16(c, 8)", "0\tnil"},
      {"return WString.New(0, 'abc') == WString.New(9, 'abc'), AString.New(0, 'abc') == AString.New(4, 'abc'), "
       "WString.New(0, 'abc') == AString.New(0, 'abc'), WString.New(0, 'abc') == 'abc', "
       "AString.New(0, 'abc') == AString.New(0, 'abd'), WString.New(0, 'abc') == WString.New(0, 'ABC')",
       "true\ttrue\tfalse\tfalse\tfalse\tfalse"},
      // A NUL inside: length, text and comparison stop there.
      {"local w = WString.New(0, 'abcdef') M.OffsetSetAsUInt16(w, 4, 0) "
       "return #w, tostring(w), w == WString.New(0, 'ab'), tostring(w .. '!')",
       "2\tab\ttrue\tab!"},
  };
  RunCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(TextValues, BlocksWithoutTerminatorAreReadAndWrittenOnlyToTheirEnd) {
  const Case cases[] = {
      {"local a = AString.New(4) M.OffsetSetAsUInt32(a, 0, 0x64636261) "
       "local before = #a a[3] = 'z' "
       "return before, tostring(a), a[3], a[4], tostring(WString.New(0, '') .. a), a == AString.New(0, 'abcz')",
       "4\tabcz\tz\tnil\tabcz\ttrue"},
      {"local w = WString.New(2) M.OffsetSetAsUInt32(w, 0, 0x00690068) "
       "return #w, tostring(w), w[1], w[2], tostring(AString.New(0, w)), w == WString.New(0, 'hi')",
       "2\thi\ti\tnil\thi\ttrue"},
      {"local w = WString.New(1) local b = RawBuffer.New(8) M.OffsetSetAsUInt32(b, 0, 0x00410042) "
       "M.OffsetSetAsUInt16(w, 0, 0x43) return tostring(w), #(w .. w)",
       "C\t2"},
  };
  RunCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(TextValues, MetamethodsCalledDirectlyOnOtherValuesDoNotFail) {
  const Case cases[] = {
      {"local mt = getmetatable(AString.New(1)) return mt.__len({}), mt.__tostring(5), mt.__index(7, 0), "
       "mt.__eq(1, 2), mt.__newindex(nil, 0, 'x')",
       "0\t\tnil\tfalse"},
  };
  RunCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(TextValues, AnsiBytesAboveAsciiGoThroughTheCodePage) {
  if (GetACP() != 1252) GTEST_SKIP() << "code page " << GetACP();
  const Case cases[] = {
      {"local a = AString.New(0, '\xc3\xa9t\xc3\xa9') return #a, a[0], tostring(a), M.OffsetGetAsUInt8(a, 0)",
       "3\t\xc3\xa9\t\xc3\xa9t\xc3\xa9\t233"},
  };
  RunCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(RawBuffer, NumberAccessors) {
  const Case cases[] = {
      {"return RawBuffer.New(0), RawBuffer.New(-0.4), RawBuffer.New({}), RawBuffer.New(4):OffsetGetAsUInt32(0)",
       "nil\tnil\tnil\t0"},
      {"local b = RawBuffer.New(4) b:OffsetSetAsInt32(0, -1) "
       "return b:OffsetGetAsUInt32(0), b:OffsetGetAsInt32(0), b:OffsetGetAsInt16(2), b:OffsetGetAsUInt16(2), "
       "b:OffsetGetAsUInt8(3), b:OffsetGetAsInt8(3)",
       "4294967295\t-1\t-1\t65535\t255\t-1"},
      {"local b = RawBuffer.New(8) b:OffsetSetAsUInt32(0, 4294967295) b:OffsetSetAsInt32(4, 4294967295) "
       "return b:OffsetGetAsUInt32(0), b:OffsetGetAsUInt32(4), b:OffsetGetAsInt32(4)",
       "4294967295\t2147483648\t-2147483648"},
      {"local b = RawBuffer.New(4) b:OffsetSetAsUInt8(0, 300) b:OffsetSetAsInt8(1, -1) b:OffsetSetAsUInt16(2, -1) "
       "return b:OffsetGetAsUInt8(0), b:OffsetGetAsUInt8(1), b:OffsetGetAsUInt16(2)",
       "44\t255\t65535"},
      {"local b = RawBuffer.New(8) b:OffsetSetAsInt16(0, 2.5) b:OffsetSetAsInt16(2, 3.5) b:OffsetSetAsUInt32(4, '7') "
       "return b:OffsetGetAsInt16(0), b:OffsetGetAsInt16(2), b:OffsetGetAsUInt32(4)",
       "2\t4\t7"},
      {"local b = RawBuffer.New(4) b:OffsetSetAsUInt32(0, 9) b:OffsetSetAsUInt32(0, 'nine') return b:OffsetGetAsUInt32(0)",
       "0"},
      // Odd offsets, little-endian, no alignment.
      {"local b = RawBuffer.New(8) b:OffsetSetAsUInt32(3, 0x11223344) "
       "return b:OffsetGetAsUInt8(3), b:OffsetGetAsUInt8(6), b:OffsetGetAsUInt16(4), b:OffsetGetAsInt32(1), "
       "b:OffsetGetAsUInt16(5)",
       "68\t17\t8755\t860094464\t4386"},
      {"local b = RawBuffer.New(8) b:OffsetSetAsUInt8('3', 7) return b:OffsetGetAsUInt8(3), b:OffsetGetAsUInt8('3.0')",
       "7\t7"},
      {"local b = RawBuffer.New(8) b:OffsetSetAsBoolean(0, nil) b:OffsetSetAsBoolean(4, 0) "
       "local r1, r2 = b:OffsetGetAsUInt32(0), b:OffsetGetAsUInt32(4) b:OffsetSetAsBoolean(4, false) "
       "return r1, r2, b:OffsetGetAsUInt32(4), b:OffsetGetAsBoolean(0)",
       "0\t1\t0\tfalse"},
      {"local b = RawBuffer.New(5) b:OffsetSetAsUInt8(4, 2) return b:OffsetGetAsBoolean(1), b:OffsetGetAsBoolean(0)",
       "true\tfalse"},
  };
  RunCases(cases, sizeof(cases) / sizeof(cases[0]));
}

// Sizes beyond what the engine can ever allocate raise its memory error.
TEST(ValueTypes, ImpossibleSizesRaiseTheMemoryError) {
  const Case cases[] = {
      {"return RawBuffer.New(-1)", "error: not enough memory"},
      {"return RawBuffer.New(4294967295)", "error: not enough memory"},
      {"return WString.New(2147483647)", "error: not enough memory"},
      {"return RawBuffer.New(65536):OffsetGetAsUInt8(65535)", "0"},
  };
  RunCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(RawBuffer, AccessesOutsideTheBlockAreRefused) {
  const Case cases[] = {
      {"local b = RawBuffer.New(4) return b:OffsetGetAsUInt32(1), b:OffsetGetAsUInt32(-1), b:OffsetGetAsUInt8(4), "
       "b:OffsetGetAsUInt8(3), b:OffsetGetAsBoolean(2), b:OffsetGetAsInt16(3)",
       "nil\tnil\tnil\t0\tnil\tnil"},
      {"local b = RawBuffer.New(4) b:OffsetSetAsUInt32(1, -1) b:OffsetSetAsUInt16(3, -1) b:OffsetSetAsUInt8(-1, 1) "
       "b:OffsetSetAsBoolean(1, true) b:OffsetSetAsPointer(2, b) return b:OffsetGetAsUInt32(0)",
       "0"},
      // A bare address in the unmapped first 64 KB is refused too.
      {"return M.OffsetGetAsUInt32(nil, 0), M.OffsetGetAsUInt8(5, 100), M.OffsetGetAsWString(nil, 0), "
       "M.OffsetGetAsAString(nil, 0), M.OffsetSetAsUInt32(nil, 0, 1)",
       "nil\tnil\t\t"},
      // Too few arguments: the missing base reads as no address.
      {"return M.OffsetGetAsUInt32(), M.OffsetSetAsUInt32(), M.OffsetSetAsUInt32(4)", "nil\tnil"},
  };
  RunCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(RawBuffer, PointersTextAndBlockCopies) {
  const Case cases[] = {
      {"local b = RawBuffer.New(16) b:OffsetSetAsUInt32(8, 12345) local p = b:OffsetGetAsPointer(8) "
       "M.OffsetSetAsUInt16(p, 5, 0xABCD) "
       "return type(p), M.OffsetGetAsUInt32(p, 0), b:OffsetGetAsUInt16(13), p == b:OffsetGetAsPointer(8), "
       "p == b:OffsetGetAsPointer(9)",
       "userdata\t12345\t43981\ttrue\tfalse"},
      {"local b, w = RawBuffer.New(16), WString.New(0, 'hi') b:OffsetSetAsWString(2, w) "
       "b:OffsetSetAsAString(9, AString.New(0, 'abc')) "
       "return b:OffsetGetAsWString(2), b:OffsetGetAsUInt16(6), b:OffsetGetAsAString(9), b:OffsetGetAsAString(10)",
       "hi\t0\tabc\tbc"},
      // The whole block is copied, bytes after the terminator included; a copy that
      // does not fit, or of a value without a block, writes nothing.
      {"local b, a = RawBuffer.New(8), AString.New(4, 'x') M.OffsetSetAsUInt8(a, 3, 0x7A) "
       "b:OffsetSetAsAString(0, a) b:OffsetSetAsAString(5, a) b:OffsetSetAsAString(4, 'zz') b:OffsetSetAsWString(4, 7) "
       "return b:OffsetGetAsUInt32(0), b:OffsetGetAsUInt32(4)",
       "2046820472\t0"},
      // Text reads on a block end at its end.
      {"local b = RawBuffer.New(4) b:OffsetSetAsUInt32(0, 0x64636261) "
       "return b:OffsetGetAsAString(0), b:OffsetGetAsAString(2), b:OffsetGetAsWString(0), b:OffsetGetAsAString(4), "
       "b:OffsetGetAsAString(5)",
       "abcd\tcd\t\xe6\x89\xa1\xe6\x91\xa3\t\t"},
      // Pointers to other blocks; anything without an address stores 0.
      {"local b, w = RawBuffer.New(8), WString.New(0, 'pointed') b:OffsetSetAsUInt32(4, 1) "
       "b:OffsetSetAsPointer(0, w) b:OffsetSetAsPointer(4, 5) "
       "local p = tostring(M.OffsetGetAsPointer(w, 0)):match('(%x+)$') "
       "return b:OffsetGetAsUInt32(0) == tonumber(p, 16), b:OffsetGetAsUInt32(4)",
       "true\t0"},
      {"local b = RawBuffer.New(4) b:OffsetSetAsPointer(0, b:OffsetGetAsPointer(2)) "
       "local p = tostring(M.OffsetGetAsPointer(b, 2)):match('(%x+)$') return b:OffsetGetAsUInt32(0) == tonumber(p, 16)",
       "true"},
      // Accessors work on a library value's 4-byte block too.
      {"local lib = DllManager.Load('kernel32') return M.OffsetGetAsUInt32(lib, 0) ~= 0, M.OffsetGetAsUInt32(lib, 1)",
       "true\tnil"},
  };
  RunCases(cases, sizeof(cases) / sizeof(cases[0]));
}
