// Test stand-in for a library planted beside a program: when loaded it writes
// "<own path>.loaded" beside itself. Its exports (named by a .def) all return 0;
// nothing must ever call them.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[MAX_PATH + 8] = {};
  GetModuleFileNameW(self, path, MAX_PATH);
  lstrcatW(path, L".loaded");
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return TRUE;
}

extern "C" int StandInFail() { return 0; }
