#pragma once
// The install log as the statistics module sees it. The installer hands its logger in
// (statreport sits below the installer and cannot reach its log object); null means
// no log, and nothing is written.
#include <memory>

namespace spdlog {
class logger;
}

void StatLog_SetLogger(std::shared_ptr<spdlog::logger> logger);
std::shared_ptr<spdlog::logger> StatLog_Logger();
