#pragma once
// Where the installer window keeps per-user files, and the name it runs under.
#include <string>

// The per-user data folder (local application data, else roaming application data,
// else the temporary folder) with subPath appended, ending in a backslash, created
// with its missing parents when absent. Empty when the path would not fit 260 units.
std::wstring GetUserDataDir(const std::wstring& subPath);

// The file name of the running executable (the part after the last backslash).
std::wstring GetOwnFileName();

// The part of path after its last backslash; empty when path holds none, or only one
// at its very start.
std::wstring FileNamePart(const std::wstring& path);
