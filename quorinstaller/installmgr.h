#pragma once
// Raises the five script events, one at a time, under one recursive lock. The lock
// is also the lock of the script state: other code touching the state while an
// install worker may run takes it too.
#include <mutex>

class CInstallMgr {
 public:
  static CInstallMgr& GetInstance();
  virtual ~CInstallMgr() = default;

  // Each calls its QUORSE_ global when it is a function; returns when it has returned.
  // A failed call does not return: the error box or EndOnQuietFailure ends the run.
  void BeforeInit();
  void BeforeInstall();
  void OnInstall();
  void BeforeComplete();
  void AfterComplete();

  std::recursive_mutex& Lock() { return lock_; }

 private:
  CInstallMgr() = default;
  void Raise(const char* global);
  std::recursive_mutex lock_;
};
