// The delay-load hook of every exe that links a library made delay-loaded by
// cmake/delayload.cmake: the runtime's helper asks it first, and it loads the
// library from the system folder only, so the helper never searches for it itself.
#include <windows.h>

#include <delayimp.h>

#include "utility/base/debugchannel.h"
#include "utility/base/systemlibrary.h"

namespace {

FARPROC WINAPI LoadFromSystemFolder(unsigned notify, PDelayLoadInfo info) {
  if (notify != dliNotePreLoadLibrary || !info || !info->szDll) return nullptr;
  wchar_t name[MAX_PATH] = {};
  if (!MultiByteToWideChar(CP_ACP, 0, info->szDll, -1, name, MAX_PATH)) return nullptr;
  if (HMODULE module = LoadSystemLibrary(name)) return reinterpret_cast<FARPROC>(module);
  // Returning null would let the helper search the usual places: fail as it would
  // have failed for a library that does not exist at all.
  DWORD error = GetLastError();
  DebugLine(L"system library %s not loaded, error %lu\r\n", name, error);
  info->dwLastError = error;
  ULONG_PTR argument = reinterpret_cast<ULONG_PTR>(info);
  RaiseException(VcppException(ERROR_SEVERITY_ERROR, ERROR_MOD_NOT_FOUND), 0, 1, &argument);
  return nullptr;
}

}  // namespace

extern "C" {
PfnDliHook __pfnDliNotifyHook2 = LoadFromSystemFolder;
}
