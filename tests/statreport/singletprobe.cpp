// Helper of singlet_test: a process whose singletons are released by their exit hooks.
// Prints "main done" when main returns and "destroyed" from the probe's destructor.
#include <cstdio>
#include <cstring>

#include "statreport/csinglet.h"
#include "statreport/mirelstatmodule.h"

namespace {

class Probe : public CSingleT<Probe> {
 public:
  virtual ~Probe() {
    std::printf("destroyed\n");
    std::fflush(stdout);
  }

 protected:
  Probe() = default;
};

const bool g_probeHook = CSingleT<Probe>::RegisterExitHook();
const bool g_moduleHook = CSingleT<MirelStatModule>::RegisterExitHook();

}  // namespace

int main(int argc, char** argv) {
  CSingleT<Probe>::GetInstance();
  if (argc > 1 && std::strcmp(argv[1], "module") == 0) {
    // A running pool with queued work and no Uninit: the exit hook stops it.
    auto module = CSingleT<MirelStatModule>::GetInstance();
    module->Init(L"Software\\QuorTests\\SingletProbe", L"stat.test.example");
    for (int i = 0; i < 100; ++i) module->SubstatAction(ACTION_DESKTOP_LAUNCH_ON);
  }
  std::printf("main done\n");
  std::fflush(stdout);
  return 0;
}
