#include "statreport/statlog.h"

#include <atomic>

namespace {
std::shared_ptr<spdlog::logger> g_logger;  // read by the pool's worker, set on the main thread
}

void StatLog_SetLogger(std::shared_ptr<spdlog::logger> logger) { std::atomic_store(&g_logger, logger); }

std::shared_ptr<spdlog::logger> StatLog_Logger() { return std::atomic_load(&g_logger); }
