#pragma once
// The statistics module: binds the maker's statistics library "rovstat.dll" from the
// installer's own folder, tells it who reports, and reports numbered actions as jobs
// on its own one-thread pool, so the window thread never waits for the library.
// Every export is optional: a call through a missing one is skipped.
// Init, SubstatAction and Uninit are called on the main (window) thread; only
// stat_mutilaction runs on the pool's worker.
#include <windows.h>

#include <string>

#include "statreport/csinglet.h"
#include "statreport/statactions.h"
#include "statreport/statexports.h"
#include "statreport/threadpool.h"

class MirelStatModule : public CSingleT<MirelStatModule>, public ThreadPoolImpl {
 public:
  // Starts the pool, loads the library and hands it app id 111, the union id (value
  // "UnionId" under HKCU\productKey, 4003 when unusable), the version of the running
  // executable and dispatchHost:8700. True only when the library loaded and stat_init
  // answered non-zero. The pool runs either way.
  bool Init(const std::wstring& productKey, const std::wstring& dispatchHost);
  // Queues one report of actionId; always true.
  bool SubstatAction(int actionId);
  // Lets the running job end, drops the queued ones, tells the library offline and
  // close, and unloads it.
  void Uninit();
  // Stops the pool before the fields a job reads are released; does not unload.
  ~MirelStatModule() override;

 protected:
  MirelStatModule() = default;

 private:
  void ResolveExports();
  unsigned int ReadUnionId() const;
  void ReportAction(int actionId, unsigned char flag);
  bool CountActionInIni(int actionId);

  FARPROC exports_[STAT_EXPORT_COUNT] = {};
  HMODULE library_ = nullptr;
  int appId_ = 0;
  std::wstring productKey_;
  std::wstring dispatchHost_;
  std::wstring actionCountPath_;  // never set: actions are not counted
};
