#pragma once
// The one call of Lua_ExitWindows that ends the session. Tests replace it so that a
// script can be checked up to that point without logging off or shutting down.
#include <windows.h>

using ExitWindowsCall = BOOL(WINAPI*)(UINT flags, DWORD reason);

// Sets the call Lua_ExitWindows makes (ExitWindowsEx by default) and returns the
// previous one. Not thread-safe: set it before any script runs.
ExitWindowsCall SetExitWindowsCall(ExitWindowsCall call);
