// Test stand-in: writes a few debug lines through the installer's debug channel, for a
// test that runs it as its debugger and reads them back.
#include <windows.h>

#include <string>

#include "utility/base/debugchannel.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  DebugLine(L"%s|%d|%s", L"wide", 7, L"end\r\n");
  DebugLine(L"%s", std::wstring(2000, L'x').c_str());
  DebugLine(L"100%% literal");
  SetLastError(ERROR_ACCESS_DENIED);
  DEBUG_FAILURE(L"Probe failed.");
  SetLastError(ERROR_FILE_NOT_FOUND);
  DEBUG_FAILURE(L"");
  return 0;
}
