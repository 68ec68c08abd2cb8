#pragma once
// The debug-channel messages the native script functions share. fun is the
// registered name of the function (e.g. L"Lua_UnCompress7z").
#include "utility/base/debugchannel.h"

// "Fun:%s, Description:%s it's not exists!": a path argument names nothing.
void DebugNotExists(const wchar_t* fun, const wchar_t* path);
// "Fun:%s ,LoadResource failed!": a resource cannot be found or loaded.
void DebugLoadResourceFailed(const wchar_t* fun);
// "Fun:%s ,CreateFileW %s failed!": a resource cannot be written to a new file.
void DebugCreateFileFailed(const wchar_t* fun, const wchar_t* path);
// "Fun:%s ,WriteFile %s failed!": writing a resource's bytes fails.
void DebugWriteFileFailed(const wchar_t* fun, const wchar_t* path);
// "Fun:%s, Description: UnCompress failed.!": an extraction fails.
void DebugUnCompressFailed(const wchar_t* fun);
// "Unknow Error in fun:%s" and the file/line/err lines: a failure with no one call to name.
void DebugUnknownError(const wchar_t* fun, const wchar_t* file, int line, DWORD error);

#define DEBUG_UNKNOWN_ERROR(fun) \
  DebugUnknownError(fun, QUOR_WIDEN(__FILE__), __LINE__, GetLastError())
