// RawBuffer: a zero-filled native block with typed little-endian accessors at byte
// offsets. The accessors also work on any other block a script holds (AString,
// WString, a library value) and on bare addresses (light userdata).
//
// Range rules: on a full userdata an access must lie inside the block (offset >= 0,
// offset + width <= length); on a bare address the caller vouches for the memory,
// except that nothing below 64 KB (never mapped on Windows) is touched. A refused
// access reads nil (text getters: "") and writes nothing.
#include <cstdint>
#include <cstring>

#include "lauxlib.h"
#include "utility/base/debugchannel.h"
#include "utility/base/textconv.h"
#include "utility/quorscriptengine/natives.h"
#include "utility/quorscriptengine/scriptargs.h"
#include "utility/quorscriptengine/scriptnumbers.h"
#include "utility/quorscriptengine/textvalues.h"

namespace {

const char kRawBufferMetaTable[] = "RawBufferMetaTable";
const UINT_PTR kLowestAddress = 0x10000;

// An accessor's arguments, counted from the top: base, offset [, value].
struct Access {
  lua_State* L;
  int base;    // stack index, 0 when absent
  int offset;  // stack index, 0 when absent
  int value;   // stack index, 0 when absent (getters)
  const wchar_t* name;

  static Access Of(lua_State* L, int count, const wchar_t* name) {
    int top = lua_gettop(L);
    auto at = [top, count](int k) { return top - count + k > 0 ? top - count + k : 0; };
    return Access{L, at(1), at(2), count == 3 ? at(3) : 0, name};
  }
  UINT_PTR BaseAddress() const {
    return base ? reinterpret_cast<UINT_PTR>(lua_touserdata(L, base)) : 0;
  }
  int32_t Offset() const { return offset ? ArgNearestInt32(L, offset) : 0; }
  UINT_PTR Address() const { return BaseAddress() + static_cast<UINT_PTR>(static_cast<intptr_t>(Offset())); }

  // The address of width bytes at the offset, or null when the range rules refuse it.
  uint8_t* Bytes(size_t width) const {
    int32_t off = Offset();
    if (base && lua_type(L, base) == LUA_TUSERDATA) {
      size_t length = lua_rawlen(L, base);
      if (off >= 0 && static_cast<size_t>(off) <= length && width <= length - off)
        return static_cast<uint8_t*>(lua_touserdata(L, base)) + off;
      DebugLine(L"Fun:%s, offset %d width %u is outside the block of %u bytes\r\n", name, off,
                static_cast<unsigned>(width), static_cast<unsigned>(length));
      return nullptr;
    }
    UINT_PTR address = Address();
    return address >= kLowestAddress ? reinterpret_cast<uint8_t*>(address) : nullptr;
  }
  // Bytes left in the block from the offset (for text reads); -1 for a bare address.
  ptrdiff_t Room() const {
    if (!base || lua_type(L, base) != LUA_TUSERDATA) return -1;
    ptrdiff_t left = static_cast<ptrdiff_t>(lua_rawlen(L, base)) - Offset();
    return left > 0 ? left : 0;
  }
};

template <class T>
int GetNumber(lua_State* L, const wchar_t* name) {
  Access a = Access::Of(L, 2, name);
  const uint8_t* p = a.Bytes(sizeof(T));
  if (!p) {
    lua_pushnil(L);
    return 1;
  }
  T value;
  std::memcpy(&value, p, sizeof(T));
  lua_pushnumber(L, static_cast<lua_Number>(value));
  return 1;
}

// Signed setters store the low bits of the 32-bit signed reading, unsigned ones
// those of the unsigned reading.
template <class T, bool isSigned>
int SetNumber(lua_State* L, const wchar_t* name) {
  Access a = Access::Of(L, 3, name);
  uint8_t* p = a.Bytes(sizeof(T));
  if (!p) return 0;
  uint32_t word = isSigned ? static_cast<uint32_t>(ArgNearestInt32(L, a.value))
                           : ArgNearestUInt32(L, a.value);
  T value = static_cast<T>(word);
  std::memcpy(p, &value, sizeof(T));
  return 0;
}

#define QUOR_NUMBER_ACCESSORS(Name, Type, isSigned)                                          \
  int OffsetGetAs##Name(lua_State* L) { return GetNumber<Type>(L, L"OffsetGetAs" #Name); } \
  int OffsetSetAs##Name(lua_State* L) { return SetNumber<Type, isSigned>(L, L"OffsetSetAs" #Name); }
QUOR_NUMBER_ACCESSORS(Int32, int32_t, true)
QUOR_NUMBER_ACCESSORS(UInt32, uint32_t, false)
QUOR_NUMBER_ACCESSORS(Int16, int16_t, true)
QUOR_NUMBER_ACCESSORS(UInt16, uint16_t, false)
QUOR_NUMBER_ACCESSORS(Int8, int8_t, true)
QUOR_NUMBER_ACCESSORS(UInt8, uint8_t, false)
#undef QUOR_NUMBER_ACCESSORS

int OffsetGetAsWString(lua_State* L) {
  Access a = Access::Of(L, 2, L"OffsetGetAsWString");
  ptrdiff_t room = a.Room();
  const uint8_t* p = a.Bytes(0);
  std::wstring text;
  if (p && room < 0) {
    text = reinterpret_cast<const wchar_t*>(p);
  } else if (p) {
    size_t units = static_cast<size_t>(room) / sizeof(wchar_t);
    for (size_t i = 0; i < units; ++i) {
      wchar_t unit;
      std::memcpy(&unit, p + i * sizeof(wchar_t), sizeof(unit));
      if (!unit) break;
      text += unit;
    }
  }
  PushText(L, text);
  return 1;
}

int OffsetGetAsAString(lua_State* L) {
  Access a = Access::Of(L, 2, L"OffsetGetAsAString");
  ptrdiff_t room = a.Room();
  std::wstring text;
  if (room < 0) {
    text = AnsiTextAt(a.Address());  // small addresses name string-table entries
  } else if (const uint8_t* p = a.Bytes(0)) {
    const char* bytes = reinterpret_cast<const char*>(p);
    text = AnsiToWide(bytes, strnlen(bytes, static_cast<size_t>(room)));
  }
  PushText(L, text);
  return 1;
}

int OffsetGetAsBoolean(lua_State* L) {
  Access a = Access::Of(L, 2, L"OffsetGetAsBoolean");
  const uint8_t* p = a.Bytes(4);
  if (!p) {
    lua_pushnil(L);
    return 1;
  }
  uint32_t word;
  std::memcpy(&word, p, 4);
  lua_pushboolean(L, word != 0);
  return 1;
}

int OffsetGetAsPointer(lua_State* L) {
  lua_pushlightuserdata(L, reinterpret_cast<void*>(Access::Of(L, 2, L"OffsetGetAsPointer").Address()));
  return 1;
}

// Copies the value's whole block (terminator and all) to the offset, no conversion.
int OffsetSetAsBlock(lua_State* L, const wchar_t* name) {
  Access a = Access::Of(L, 3, name);
  if (!a.value || lua_type(L, a.value) != LUA_TUSERDATA) return 0;
  size_t length = lua_rawlen(L, a.value);
  uint8_t* p = a.Bytes(length);
  if (p) std::memmove(p, lua_touserdata(L, a.value), length);
  return 0;
}
int OffsetSetAsWString(lua_State* L) { return OffsetSetAsBlock(L, L"OffsetSetAsWString"); }
int OffsetSetAsAString(lua_State* L) { return OffsetSetAsBlock(L, L"OffsetSetAsAString"); }

int OffsetSetAsBoolean(lua_State* L) {
  Access a = Access::Of(L, 3, L"OffsetSetAsBoolean");
  uint8_t* p = a.Bytes(4);
  if (!p) return 0;
  uint32_t word = a.value && lua_toboolean(L, a.value) ? 1 : 0;
  std::memcpy(p, &word, 4);
  return 0;
}

int OffsetSetAsPointer(lua_State* L) {
  Access a = Access::Of(L, 3, L"OffsetSetAsPointer");
  uint8_t* p = a.Bytes(4);
  if (!p) return 0;
  uint32_t word = a.value ? static_cast<uint32_t>(reinterpret_cast<UINT_PTR>(lua_touserdata(L, a.value))) : 0;
  std::memcpy(p, &word, 4);
  return 0;
}

// RawBuffer.New(length): length zero bytes; nil for length 0.
int New(lua_State* L) {
  uint32_t length = ArgNearestUInt32(L, 1);
  if (length == 0) {
    lua_pushnil(L);
    return 1;
  }
  // Lengths the engine would refuse as "block too big" fail like any other allocation.
  if (length > static_cast<uint32_t>(-1) - 64) {
    lua_pushliteral(L, "not enough memory");
    lua_error(L);
  }
  void* block = lua_newuserdata(L, length);
  std::memset(block, 0, length);
  luaL_setmetatable(L, kRawBufferMetaTable);
  return 1;
}

}  // namespace

int luaopen_RawBuffer(lua_State* L) {
  static const luaL_Reg kLibrary[] = {{"New", New}, {nullptr, nullptr}};
  static const luaL_Reg kAccessors[] = {
      {"OffsetGetAsInt32", OffsetGetAsInt32},     {"OffsetGetAsUInt32", OffsetGetAsUInt32},
      {"OffsetGetAsInt16", OffsetGetAsInt16},     {"OffsetGetAsUInt16", OffsetGetAsUInt16},
      {"OffsetGetAsInt8", OffsetGetAsInt8},       {"OffsetGetAsUInt8", OffsetGetAsUInt8},
      {"OffsetGetAsWString", OffsetGetAsWString}, {"OffsetGetAsAString", OffsetGetAsAString},
      {"OffsetGetAsBoolean", OffsetGetAsBoolean}, {"OffsetGetAsPointer", OffsetGetAsPointer},
      {"OffsetSetAsInt32", OffsetSetAsInt32},     {"OffsetSetAsUInt32", OffsetSetAsUInt32},
      {"OffsetSetAsInt16", OffsetSetAsInt16},     {"OffsetSetAsUInt16", OffsetSetAsUInt16},
      {"OffsetSetAsInt8", OffsetSetAsInt8},       {"OffsetSetAsUInt8", OffsetSetAsUInt8},
      {"OffsetSetAsWString", OffsetSetAsWString}, {"OffsetSetAsAString", OffsetSetAsAString},
      {"OffsetSetAsBoolean", OffsetSetAsBoolean}, {"OffsetSetAsPointer", OffsetSetAsPointer},
      {nullptr, nullptr}};
  return OpenTypeLibrary(L, kLibrary, kRawBufferMetaTable, kAccessors);
}
