#pragma once
// The install log: one spdlog logger named "both" over a daily file sink, in the
// folder of the path handed to InitLogger, named <base>_<YYYY-MM-DD><ext>.
// Every layer that writes the log (the engine's Lua_Logout, the statistics module)
// reaches it here; the program that starts the log (the installer, the demo
// uninstaller) calls InitLogger once. spdlog is included only by the .cpp; writers
// include "spdlog/spdlog.h" themselves.
#include <memory>

namespace spdlog {
class logger;
}

class CMirelBaseLog {
 public:
  static CMirelBaseLog& GetInstance();
  virtual ~CMirelBaseLog() = default;

  // Removes the older logs of the path's base name (DeleteOldLogs), then opens the day's
  // file for appending: level info, every line flushed. When the file cannot be opened
  // the reason goes to the debugger (narrow, untagged) and the logger stays null. A path
  // of 260 bytes or more starts no log.
  void InitLogger(const char* path);
  // Null until InitLogger succeeded: check before writing. Written only by InitLogger,
  // before any other thread runs; read from any thread afterwards.
  std::shared_ptr<spdlog::logger> logger;

 private:
  CMirelBaseLog() = default;
};

// Deletes every entry of folder whose name, up to its first "_" (the whole name when it
// has none), equals baseName with letter case, except today's "<baseName>_Y-MM-DD.log".
// Writes "搜索失败!" to standard output when the folder cannot be searched.
void DeleteOldLogs(const char* folder, const char* baseName);
