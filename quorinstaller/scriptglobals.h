#pragma once
// Script globals as the host reads and writes them. Texts cross as UTF-8; callers take
// the install manager's lock where an install worker may be running.
#include <string>

#include "lua.h"

// The global as UTF-16 text; anything but a string or a number is the empty text.
std::wstring GlobalText(lua_State* L, const char* name);
// The global's truth value: nil and false are false, everything else true.
bool GlobalFlag(lua_State* L, const char* name);

void SetGlobalText(lua_State* L, const char* name, const std::wstring& value);
void SetGlobalFlag(lua_State* L, const char* name, bool value);
void SetGlobalNumber(lua_State* L, const char* name, lua_Number value);
