// The process's entry point. The library search is narrowed to the system folder
// before anything else runs: before the runtime starts and before the static
// initialisers (GDI+ among them) load a library.
#include "utility/base/systemlibrary.h"

extern "C" int WinMainCRTStartup();  // the runtime's own entry (wWinMain with -municode)

extern "C" __attribute__((force_align_arg_pointer)) int QuorEntry() {
  RestrictDllSearchToSystem();  // kernel32 calls only: the runtime is not up yet
  return WinMainCRTStartup();
}
