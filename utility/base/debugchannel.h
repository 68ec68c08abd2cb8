#pragma once
// The debug channel: short lines to the debugger output, each tagged "zq ".
#include <windows.h>

// Formats (printf style, wide) into a 1024-unit line after the tag; longer text is cut.
void DebugLine(const wchar_t* format, ...);

// Writes the failure triple of a failed Windows call: message + "zq file:%s\r\n",
// message + "zq line:%d\r\n", message + "zq err:%d\r\n". The message is a literal.
void DebugFailure(const wchar_t* message, const wchar_t* file, int line, DWORD error);

#define QUOR_WIDEN2(x) L##x
#define QUOR_WIDEN(x) QUOR_WIDEN2(x)
// Reports the calling line's failure with the error that the failed call left.
#define DEBUG_FAILURE(message) \
  DebugFailure(message, QUOR_WIDEN(__FILE__), __LINE__, GetLastError())
