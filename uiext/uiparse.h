#pragma once
// The value syntaxes of skin attributes. No parser rejects a value: what does not
// parse reads as 0, false or empty, as each function states.
#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// "true", "on", "yes", "ok", "1" are true; "false", "off", "no", "cancel", "0" are
// false (exact, case-sensitive); any other non-empty text is true; empty is false.
bool ParseBool(const std::wstring& value);

// An optional "-" and decimal digits from the first character up to the first
// non-digit; no blanks skipped; no digits give 0.
int ParseInt(const std::wstring& value);

// Every number of the text: digits form a number, a "-" anywhere in it makes it
// negative, any other character ends it (0 when it had no digits).
std::vector<int> ParseIntegerList(const std::wstring& value);

// The first two (four) numbers of ParseIntegerList, missing ones 0.
SIZE ParseSize(const std::wstring& value);
RECT ParseRect(const std::wstring& value);

// "#AARRGGBB" or "AARRGGBB": hexadecimal digits after an optional "#".
DWORD ParseColor(const std::wstring& value);

// Pieces each ended by ";", in order, empty pieces included; text after the last
// ";" is dropped.
std::vector<std::wstring> SplitSemicolonList(const std::wstring& value);

// name='value' or name="value" pairs separated by blanks, in the order written.
// Reading stops at the first piece that is not such a pair.
std::vector<std::pair<std::wstring, std::wstring>> ParseAttributePairs(const std::wstring& text);

// The same pairs as a map ordered by name; a name given twice keeps its last value.
std::map<std::wstring, std::wstring> ParseAttributeList(const std::wstring& text);

// The words of an "align"/"valign" value applied to a DT_ style: left, center,
// right, top, vcenter, bottom.
UINT ParseTextAlign(const std::wstring& value, UINT style);
