/*
 * Puts the caller's function name, and a path where there is one, into fixed texts sent through
 * DebugLine.
 */
#include "utility/quorscriptengine/apimessages.h"

void DebugNotExists(const wchar_t* fun, const wchar_t* path) {
  DebugLine(L"Fun:%s, Description:%s it's not exists!\r\n", fun, path);
}

void DebugLoadResourceFailed(const wchar_t* fun) {
  DebugLine(L"Fun:%s ,LoadResource failed!\r\n", fun);
}

void DebugCreateFileFailed(const wchar_t* fun, const wchar_t* path) {
  DebugLine(L"Fun:%s ,CreateFileW %s failed!\r\n", fun, path);
}

void DebugWriteFileFailed(const wchar_t* fun, const wchar_t* path) {
  DebugLine(L"Fun:%s ,WriteFile %s failed!\r\n", fun, path);
}

void DebugUnCompressFailed(const wchar_t* fun) {
  DebugLine(L"Fun:%s, Description: UnCompress failed.!\r\n", fun);
}

// DEBUG_UNKNOWN_ERROR reads the error code as an argument, before the first line goes out, so that
// output cannot change it.
void DebugUnknownError(const wchar_t* fun, const wchar_t* file, int line, DWORD error) {
  DebugLine(L"Unknow Error in fun:%s\r\n", fun);
  DebugFailure(L"", file, line, error);
}
