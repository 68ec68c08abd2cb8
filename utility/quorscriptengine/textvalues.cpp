// AString and WString: NUL-terminated text in a fixed-size native block, the first
// in the thread's ANSI code page, the second in UTF-16. Every read and write stays
// inside the block, also when native code filled it without a terminator.
#include "utility/quorscriptengine/textvalues.h"

#include <cstring>

#include "lauxlib.h"
#include "utility/base/textconv.h"
#include "utility/quorscriptengine/natives.h"
#include "utility/quorscriptengine/scriptargs.h"
#include "utility/quorscriptengine/scriptnumbers.h"

// Registry names of the two metatables. luaL_testudata identifies a value by them, so they must
// differ from each other and match what Open registers.
const char kAStringMetaTable[] = "AStringMetaTable";
const char kWStringMetaTable[] = "WStringMetaTable";

namespace {

std::string WideToAnsiText(const std::wstring& text) {
  if (text.empty()) return std::string();
  // The first call only measures. The length is passed explicitly, so the count includes no
  // terminator; empty text returned earlier because the API treats length 0 as an error.
  int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()),
                                 nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string out(size, '\0');
  WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0], size,
                      nullptr, nullptr);
  return out;
}

// The block of a value of one of the two types; units is null for any other value.
template <class Unit>
struct TextBlock {
  Unit* units = nullptr;
  size_t capacity = 0;  // in units
  // A block of 4 units holding "abcd" has length 4, with no terminator needed. A block without
  // units has capacity 0 and so length 0.
  size_t Length() const {
    size_t n = 0;
    while (n < capacity && units[n] != 0) ++n;
    return n;
  }
};

template <class Unit>
TextBlock<Unit> TestBlock(lua_State* L, int index, const char* metaTable) {
  TextBlock<Unit> block;
  void* data = luaL_testudata(L, index, metaTable);
  if (data) {
    block.units = static_cast<Unit*>(data);
    // lua_rawlen counts bytes: a WString block of 10 bytes holds 5 units. The memory belongs to
    // Lua, so the pointer is good only while the script value is alive.
    block.capacity = lua_rawlen(L, index) / sizeof(Unit);
  }
  return block;
}

// A script string or number as UTF-8 bytes, without turning a number slot into a string.
std::string ScriptText(lua_State* L, int index) {
  int type = lua_type(L, index);
  if (type != LUA_TNUMBER && type != LUA_TSTRING) return std::string();
  // lua_tolstring converts a number in place, so it works on a copy. The type test above
  // guarantees a non-null result for the std::string.
  lua_pushvalue(L, index);
  std::string text = lua_tolstring(L, -1, nullptr);
  lua_settop(L, -2);
  return text;
}

// Traits for the templates below: storage unit, metatable name, conversions and comparison. Both
// types share one implementation and differ only here and in WideType.
struct AnsiType {
  using Unit = char;
  using Text = std::string;
  static const char* Meta() { return kAStringMetaTable; }
  static Text Read(lua_State* L, int index) { return ToAnsiText(L, index); }
  static Text FromUtf8(const std::string& utf8) { return WideToAnsiText(Utf8ToUtf16(utf8)); }
  static std::string ToUtf8(const Unit* units, size_t n) { return Utf16ToUtf8(AnsiToWide(units, n)); }
  // lstrcmpA compares by the rules of the user's locale, not byte by byte.
  static int Compare(const Text& a, const Text& b) { return lstrcmpA(a.c_str(), b.c_str()); }
};

struct WideType {
  using Unit = wchar_t;
  using Text = std::wstring;
  static const char* Meta() { return kWStringMetaTable; }
  static Text Read(lua_State* L, int index) { return ToWideText(L, index); }
  static Text FromUtf8(const std::string& utf8) { return Utf8ToUtf16(utf8); }
  static std::string ToUtf8(const Unit* units, size_t n) { return Utf16ToUtf8(std::wstring(units, n)); }
  static int Compare(const Text& a, const Text& b) { return lstrcmpW(a.c_str(), b.c_str()); }
};

template <class T>
TextBlock<typename T::Unit> BlockOf(lua_State* L, int index) {
  return TestBlock<typename T::Unit>(L, index, T::Meta());
}

// Pushes a new value of capacity units holding text (cut to fit) and zeros after it.
template <class T>
void PushValue(lua_State* L, size_t capacity, const typename T::Text& text) {
  using Unit = typename T::Unit;
  // Keeps the byte count from wrapping around in the multiplication below, which would allocate a
  // block far smaller than its capacity. lua_error does not return.
  if (capacity > (static_cast<size_t>(-1) - 64) / sizeof(Unit)) {
    lua_pushliteral(L, "not enough memory");  // the engine's own text, with no position
    lua_error(L);
  }
  Unit* units = static_cast<Unit*>(lua_newuserdata(L, capacity * sizeof(Unit)));
  std::memset(units, 0, capacity * sizeof(Unit));
  // Capacity must be at least 1, or capacity - 1 would wrap. With capacity 4 and "abcdef" 3 units
  // are copied, and the fourth stays zero as terminator.
  size_t n = text.size() < capacity ? text.size() : capacity - 1;
  std::memcpy(units, text.data(), n * sizeof(Unit));
  luaL_setmetatable(L, T::Meta());
}

// New(size [, initial]): size units of zeros, or room for at least the initial text.
template <class T>
int New(lua_State* L) {
  int32_t size = ArgNearestInt32(L, 1);
  // The argument count decides, not the value: New(0) gives nil, while New(0, nil) reads an empty
  // initial text and gives a block of one unit.
  if (lua_gettop(L) <= 1) {
    if (size < 1) {
      lua_pushnil(L);
      return 1;
    }
    PushValue<T>(L, static_cast<size_t>(size), typename T::Text());
    return 1;
  }
  typename T::Text initial = T::Read(L, 2);
  size_t n = initial.size();
  // New(10, "abc") makes 10 units; New(3, "abc") makes 4, because a size that leaves no room for
  // the terminator gives way to n + 1.
  size_t capacity = (size > 0 && static_cast<size_t>(size) > n) ? static_cast<size_t>(size) : n + 1;
  PushValue<T>(L, capacity, initial);
  return 1;
}

// value[i]: the unit at i as a one-character string ("" for NUL); nil outside the block.
template <class T>
int Index(lua_State* L) {
  auto block = BlockOf<T>(L, 1);
  int32_t i = ArgNearestInt32(L, 2);
  // Indexes start at 0 and run to the capacity, so the zeros behind the text can be read too, as
  // "".
  if (!block.units || i < 0 || static_cast<size_t>(i) >= block.capacity) {
    lua_pushnil(L);
    return 1;
  }
  const typename T::Unit* unit = &block.units[i];
  lua_pushstring(L, T::ToUtf8(unit, *unit ? 1 : 0).c_str());
  return 1;
}

// value[i] = v: replaces one unit inside the current text with the first unit of v.
template <class T>
int NewIndex(lua_State* L) {
  auto block = BlockOf<T>(L, 1);
  // A key that is not a number would read as 0 and overwrite the first unit, so it is refused
  // here.
  if (!block.units || !lua_isnumber(L, 2)) return 0;
  int32_t i = ArgNearestInt32(L, 2);
  typename T::Text text = T::FromUtf8(ScriptText(L, 3));
  // The bound is the text length, not the capacity: in a 10-unit block holding "abc", index 2 can
  // be replaced and index 3 is ignored. The terminator therefore stays in place.
  if (i >= 0 && static_cast<size_t>(i) < block.Length() && !text.empty()) block.units[i] = text[0];
  return 0;
}

template <class T>
int Len(lua_State* L) {
  lua_pushnumber(L, static_cast<lua_Number>(BlockOf<T>(L, 1).Length()));
  return 1;
}

template <class T>
int ToString(lua_State* L) {
  auto block = BlockOf<T>(L, 1);
  lua_pushstring(L, block.units ? T::ToUtf8(block.units, block.Length()).c_str() : "");
  return 1;
}

template <class T>
int Concat(lua_State* L) {
  // Lua looks for __concat in the left operand first, so AString .. WString gives an AString and
  // the reverse a WString. Strings and numbers are converted by Read; other foreign values add
  // nothing.
  typename T::Text joined = T::Read(L, 1);
  joined += T::Read(L, 2);
  PushValue<T>(L, joined.size() + 1, joined);
  return 1;
}

template <class T>
int Equal(lua_State* L) {
  auto a = BlockOf<T>(L, 1);
  auto b = BlockOf<T>(L, 2);
  bool same = a.units && b.units &&
              T::Compare(typename T::Text(a.units, a.Length()), typename T::Text(b.units, b.Length())) == 0;
  lua_pushboolean(L, same);
  return 1;
}

template <class T>
int Open(lua_State* L) {
  static const luaL_Reg kLibrary[] = {{"New", New<T>}, {nullptr, nullptr}};
  static const luaL_Reg kMetaMethods[] = {
      {"__index", Index<T>},       {"__newindex", NewIndex<T>}, {"__len", Len<T>},
      {"__tostring", ToString<T>}, {"__concat", Concat<T>},     {"__eq", Equal<T>},
      {nullptr, nullptr}};
  // The __index entry here replaces the metatable's reference to itself, so indexing a value goes
  // to Index and finds no methods.
  return OpenTypeLibrary(L, kLibrary, T::Meta(), kMetaMethods);
}

}  // namespace

std::wstring AnsiToWide(const char* bytes, size_t count) {
  if (count == 0) return std::wstring();
  // Measures first, then converts. The explicit count means the bytes need no terminator.
  int size = MultiByteToWideChar(CP_THREAD_ACP, 0, bytes, static_cast<int>(count), nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring out(size, L'\0');
  MultiByteToWideChar(CP_THREAD_ACP, 0, bytes, static_cast<int>(count), &out[0], size);
  return out;
}

std::wstring AnsiTextAt(UINT_PTR address) {
  if (address == 0) return std::wstring();
  // Values up to 0xFFFF cannot be valid pointers on Windows and are taken as string-table ids.
  if (address <= 0xFFFF) {
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself and
    // returns its length. That text need not end in a NUL, so the string is built from n.
    int n = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(address),
                        reinterpret_cast<LPWSTR>(&text), 0);
    return n > 0 && text ? std::wstring(text, n) : std::wstring();
  }
  const char* bytes = reinterpret_cast<const char*>(address);
  // Nothing bounds this read, so the caller must pass the address of NUL-terminated text.
  return AnsiToWide(bytes, std::strlen(bytes));
}

std::wstring ToWideText(lua_State* L, int index) {
  int type = lua_type(L, index);
  if (type == LUA_TNUMBER || type == LUA_TSTRING) return Utf8ToUtf16(ScriptText(L, index));
  // Only full userdata passes; light userdata has its own type and gives empty text, as do nil,
  // booleans and tables.
  if (type != LUA_TUSERDATA) return std::wstring();
  auto ansi = BlockOf<AnsiType>(L, index);
  if (ansi.units) return AnsiToWide(ansi.units, ansi.Length());
  auto wide = BlockOf<WideType>(L, index);
  if (wide.units) return std::wstring(wide.units, wide.Length());
  return std::wstring();
}

std::string ToAnsiText(lua_State* L, int index) {
  int type = lua_type(L, index);
  if (type == LUA_TNUMBER || type == LUA_TSTRING) return AnsiType::FromUtf8(ScriptText(L, index));
  if (type != LUA_TUSERDATA) return std::string();
  auto ansi = BlockOf<AnsiType>(L, index);
  // ANSI bytes are copied as they are, while the WString branch converts and can lose characters
  // that the code page lacks.
  if (ansi.units) return std::string(ansi.units, ansi.Length());
  auto wide = BlockOf<WideType>(L, index);
  if (wide.units) return WideToAnsiText(std::wstring(wide.units, wide.Length()));
  return std::string();
}

// Called through kValueTypes during engine construction; the returned table becomes the global
// AString, whose New makes the values.
int luaopen_AString(lua_State* L) { return Open<AnsiType>(L); }
int luaopen_WString(lua_State* L) { return Open<WideType>(L); }
