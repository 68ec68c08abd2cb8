#pragma once
// The statistics library's exports, in look-up order, and the signatures of those
// the module calls. Every function is stdcall (the callee removes its arguments).
#include <windows.h>

enum StatExport {
  STAT_INIT, STAT_PROXY, STAT_DISPATCH_ADDR, STAT_ONLINE_ADDR, STAT_ACTION_ADDR,
  STAT_INSTALL_ADDR, STAT_LOGINOUT_ADDR, STAT_UNIONID, STAT_APPID, STAT_LEVEL,
  STAT_VERSION, STAT_VERSION_EX, STAT_ONLINE, STAT_OFFLINE, STAT_ACTION,
  STAT_MUTILACTION, STAT_INSTALL, STAT_CLOSE, STAT_APP_INSTALL, STAT_HTTP_POST,
  STAT_EXPORT_COUNT
};

extern const char* const kStatExportNames[STAT_EXPORT_COUNT];

typedef unsigned char(WINAPI* StatInitFn)();
typedef void(WINAPI* StatDispatchAddrFn)(const char* host, int port);
typedef void(WINAPI* StatUnionIdFn)(unsigned int unionId);
typedef void(WINAPI* StatAppIdFn)(unsigned char appId);
typedef void(WINAPI* StatVersionExFn)(int major, int minor, int build, int revision);
typedef void(WINAPI* StatVoidFn)();  // stat_offline, stat_close
typedef int(WINAPI* StatMutilActionFn)(const unsigned int* ids, int count, unsigned char flag);
