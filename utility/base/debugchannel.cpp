/*
 * Formats short lines and sends them to the debugger output. DebugLine and the internal WriteLine
 * both hand their arguments as a va_list to WriteLineV, which adds the tag and cuts the text.
 */
#include "utility/base/debugchannel.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
const size_t kLineUnits = 1024;
const wchar_t kTag[] = L"zq ";

void WriteLineV(const wchar_t* format, va_list args) {
  wchar_t line[kLineUnits] = {};
  wcscpy(line, kTag);
  // The tag takes 3 units and the terminator 1, which leaves 1020. _vsnwprintf adds no terminator
  // when the text fills the room.
  const size_t room = kLineUnits - 3 - 1;  // keep the terminator
  _vsnwprintf(line + 3, room, format, args);
  line[kLineUnits - 1] = L'\0';
  OutputDebugStringW(line);
}

void WriteLine(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  WriteLineV(format, args);
  va_end(args);
}
}  // namespace

void DebugLine(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  WriteLineV(format, args);
  va_end(args);
}

void DebugFailure(const wchar_t* message, const wchar_t* file, int line, DWORD error) {
  const std::wstring m = message ? message : L"";
  WriteLine((m + L"zq file:%s\r\n").c_str(), file);
  WriteLine((m + L"zq line:%d\r\n").c_str(), line);
  WriteLine((m + L"zq err:%d\r\n").c_str(), static_cast<int>(error));
}
