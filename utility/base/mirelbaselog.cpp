#include "utility/base/mirelbaselog.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>
#include <exception>

#include "spdlog/sinks/daily_file_sink.h"
#include "spdlog/spdlog.h"

namespace {

const size_t kPathBytes = 260;
const char kLoggerName[] = "both";
const char kPattern[] = "[%Y-%m-%d %H:%M:%S.%e] [%^%l%$] [%t] %v";

// snprintf into a 260-byte buffer; false when the text does not fit (never a cut path).
template <typename... Args>
bool FormatPath(char (&out)[kPathBytes], const char* format, Args... args) {
  int n = snprintf(out, kPathBytes, format, args...);
  return n >= 0 && static_cast<size_t>(n) < kPathBytes;
}

}  // namespace

CMirelBaseLog& CMirelBaseLog::GetInstance() {
  static CMirelBaseLog instance;
  return instance;
}

void CMirelBaseLog::InitLogger(const char* path) {
  char buffer[kPathBytes] = {};
  if (!path || !FormatPath(buffer, "%s", path)) {
    // A cut path would name another folder to clean up: no log at all instead.
    OutputDebugStringA("InitLogger: log path too long\r\n");
    return;
  }
  PathRemoveExtensionA(buffer);
  char baseName[kPathBytes] = {};
  FormatPath(baseName, "%s", PathFindFileNameA(buffer));
  PathRemoveFileSpecA(buffer);
  DeleteOldLogs(buffer, baseName);

  std::shared_ptr<spdlog::sinks::daily_file_sink_mt> sink;
  try {
    sink = std::make_shared<spdlog::sinks::daily_file_sink_mt>(path, 23, 59, false);
  } catch (const spdlog::spdlog_ex& e) {
    OutputDebugStringA(e.what());
    return;
  } catch (...) {
    OutputDebugStringA("Unknown exception in InitLogger");
    return;
  }
  try {
    auto made = std::make_shared<spdlog::logger>(kLoggerName, spdlog::sinks_init_list{sink});
    spdlog::drop(kLoggerName);  // a second start replaces the first logger
    spdlog::register_logger(made);
    made->set_level(spdlog::level::info);
    made->set_pattern(kPattern, spdlog::pattern_time_type::local);
    made->flush_on(spdlog::level::info);
    logger = made;
  } catch (const std::exception& e) {
    OutputDebugStringA(e.what());
  }
}

void DeleteOldLogs(const char* folder, const char* baseName) {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  char today[kPathBytes] = {};
  char pattern[kPathBytes] = {};
  if (!FormatPath(today, "%s_%d-%02d-%02d.log", baseName, now.wYear, now.wMonth, now.wDay) ||
      !FormatPath(pattern, "%s\\*.*", folder))
    return;

  WIN32_FIND_DATAA entry = {};
  HANDLE search = FindFirstFileA(pattern, &entry);
  if (search == INVALID_HANDLE_VALUE) {
    fputs("搜索失败!", stdout);
    return;
  }
  do {
    const char* name = entry.cFileName;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
    if (strcmp(name, today) == 0) continue;
    const char* underscore = strchr(name, '_');
    size_t stem = underscore ? static_cast<size_t>(underscore - name) : strlen(name);
    if (stem != strlen(baseName) || strncmp(name, baseName, stem) != 0) continue;
    char full[kPathBytes] = {};
    if (FormatPath(full, "%s\\%s", folder, name)) DeleteFileA(full);
  } while (FindNextFileA(search, &entry));
  FindClose(search);
}
