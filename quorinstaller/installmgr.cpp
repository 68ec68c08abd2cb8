/*
 * Runs the script's event functions by their global names, all through Raise, which holds the lock
 * for the whole call so that events from two threads cannot overlap.
 */
#include "quorinstaller/installmgr.h"

#include "utility/quorscriptengine/quorscriptengine.h"

CInstallMgr& CInstallMgr::GetInstance() {
  static CInstallMgr instance;
  return instance;
}

void CInstallMgr::Raise(const char* global) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  lua_State* L = QuorScriptEngine::GetInstance().state;
  lua_getglobal(L, global);
  if (lua_type(L, -1) == LUA_TFUNCTION) {
    // A script error ends the run in the handler; any other failure ends it here.
    EndOnQuietFailure(L, ProtectedCall(L, 0, 0), global);
  } else {
    // Pops the value lua_getglobal pushed, so an event the script does not define leaves the stack
    // as it was.
    lua_settop(L, -2);
  }
}

void CInstallMgr::BeforeInit() { Raise("QUORSE_BeforeInit"); }
void CInstallMgr::BeforeInstall() { Raise("QUORSE_BeforeInstall"); }
void CInstallMgr::OnInstall() { Raise("QUORSE_OnInstall"); }
void CInstallMgr::BeforeComplete() { Raise("QUORSE_BeforeComplete"); }
void CInstallMgr::AfterComplete() { Raise("QUORSE_AfterComplete"); }
