// Test stand-in: LaunchViaExplorer(argument, "") from its own folder; the exit code is
// the launch's result.
#include <windows.h>

#include "utility/base/shellhelpers.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv || count < 2) return 1;
  return static_cast<int>(LaunchViaExplorer(argv[1], L""));
}
