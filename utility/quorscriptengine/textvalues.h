#pragma once
// Native text from script values, shared by the value types AString, WString,
// RawBuffer and the DllManager call objects.
#include <windows.h>

#include <string>

#include "lua.h"

// Registry names of the two text value types' metatables.
extern const char kAStringMetaTable[];
extern const char kWStringMetaTable[];

// UTF-16 text of the value at index: a number (as "%.14g") or a string converted
// from UTF-8; an AString (ANSI, thread code page) or WString block up to its first
// NUL, never past the block's end; anything else the empty text. Never fails and
// leaves the stack as found (a number slot is not turned into a string).
std::wstring ToWideText(lua_State* L, int index);
// The same dispatch giving text in the thread's ANSI code page.
std::string ToAnsiText(lua_State* L, int index);

// Text at a native address: 0 gives the empty text; 1 to 65535 the entry of that id
// in the installer's own string table (empty when there is none); any other address
// the NUL-terminated ANSI bytes there. The caller vouches for the memory.
std::wstring AnsiTextAt(UINT_PTR address);
// ANSI bytes (thread code page) to UTF-16, exactly count bytes.
std::wstring AnsiToWide(const char* bytes, size_t count);
