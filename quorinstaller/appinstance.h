#pragma once
// The single-instance lock: a named mutex that every user may open for synchronisation.
#include <windows.h>

#include <string>

// The lock name: base name followed by the number in decimal (the base alone for 0).
std::wstring MakeObjectName(const std::wstring& baseName, int number);

// Null for the first instance (the lock then stays held until exit) or when the mutex
// cannot be made; a handle when another instance holds the lock (its window has been
// brought to the front). The caller closes that handle.
HANDLE CreateAppInstance(const std::wstring& baseName, int number);
