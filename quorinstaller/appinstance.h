#pragma once
// The single-instance lock: a named mutex that every user may open for synchronisation.
#include <windows.h>

#include <string>

// The lock name: base name followed by the number in decimal (the base alone for 0),
// cut to 259 characters. Writes " szObjectName = <name> " to the debug channel.
std::wstring MakeObjectName(const std::wstring& baseName, int number);

// Null for the first instance (the lock then stays held until exit) or when the mutex
// cannot be made; a handle when another instance holds the lock (its window of class
// "CDlgInstall", if any, has been switched to). The caller closes that handle.
// The mutex grants Everyone synchronize access only and its creator full access; the
// handle is inheritable.
HANDLE CreateAppInstance(const std::wstring& baseName, int number);
