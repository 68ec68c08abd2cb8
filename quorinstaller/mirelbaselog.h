#pragma once
// The install log: one spdlog logger named "both" over a daily file sink.
#include <memory>

namespace spdlog {
class logger;
}

class CMirelBaseLog {
 public:
  static CMirelBaseLog& GetInstance();
  virtual ~CMirelBaseLog() = default;

  // Starts the log on path (ANSI); the logger stays null when the file cannot be opened.
  void InitLogger(const char* path);
  // Null until InitLogger succeeded: check before writing.
  std::shared_ptr<spdlog::logger> logger;

 private:
  CMirelBaseLog() = default;
};

// Deletes the older log files of baseName in folder (today's file stays).
void DeleteOldLogs(const char* folder, const char* baseName);
