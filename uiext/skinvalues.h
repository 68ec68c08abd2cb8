#pragma once
// Readers of the skin's value syntaxes used by the image descriptors: attribute lists
// (name='value' name="value"), boolean words, integer lists, colours.
#include <windows.h>

#include <map>
#include <string>

namespace uiext {

// The pairs of an attribute list, ordered by name (character order, case-sensitive); a
// name given twice keeps its last value. Reading stops at the first piece that is not
// name='value' or name="value"; a text without any pair gives an empty map.
std::map<std::wstring, std::wstring> ParseAttributeList(const std::wstring& text);

// "true", "on", "yes", "ok", "1" are true; "false", "off", "no", "cancel", "0" false;
// any other non-empty text true; empty false.
bool ParseBoolWord(const std::wstring& text);

// Up to count integers separated by commas, each an optional "-" and decimal digits
// (blanks before it skipped, anything after it up to the comma ignored); missing or
// unreadable numbers are 0.
void ParseIntList(const std::wstring& text, int* values, int count);
RECT ParseRectValue(const std::wstring& text);

// Hexadecimal colour with an optional leading "#"; unreadable gives 0.
DWORD ParseColorValue(const std::wstring& text);

}  // namespace uiext
