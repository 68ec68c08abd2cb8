#pragma once
// Expectations of a whole install kept as data: one check per line of a text file,
// fields separated by tabs, "#" starting a comment line.
//
//   file    PATH                       a file exists
//   dir     PATH                       a folder exists
//   absent  PATH                       nothing exists there
//   value   ROOT\KEY  NAME  TYPE  DATA a registry value with its type and data
//                                      (REG_SZ text, REG_DWORD decimal, REG_BINARY hex; * any)
//   novalue ROOT\KEY  NAME             the value does not exist
//   nokey   ROOT\KEY                   the key does not exist
//   link    PATH  TARGET  ARGUMENTS    a shell link to TARGET with those arguments
//
// Paths and data may hold {NAME} placeholders, filled from the map given to Check.
#include <map>
#include <string>
#include <vector>

namespace e2e {

using Placeholders = std::map<std::wstring, std::wstring>;

// Placeholders every check knows: DESKTOP, COMMPROGRAMS, APPDATA, TODAY (YYYYMMDD).
Placeholders StandardPlaceholders();

// Checks every line of the file; returns one message per failed line (empty: all hold).
std::vector<std::string> CheckExpectations(const std::wstring& file, const Placeholders& values);

// Registry helpers of the checks (root names HKLM and HKCU).
bool ReadRegistryText(const std::wstring& rootAndKey, const std::wstring& name, std::wstring& text);
bool ReadRegistryDword(const std::wstring& rootAndKey, const std::wstring& name, unsigned long& value);
bool WriteRegistryDword(const std::wstring& rootAndKey, const std::wstring& name, unsigned long value);
bool WriteRegistryText(const std::wstring& rootAndKey, const std::wstring& name, const std::wstring& text);
void DeleteRegistryTree(const std::wstring& rootAndKey);
void DeleteRegistryValue(const std::wstring& rootAndKey, const std::wstring& name);

}  // namespace e2e
