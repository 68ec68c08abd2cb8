#pragma once
// Where Lua_Logout finds the install log's writer. The engine sits below the
// installer that owns the log, so the installer hands it a getter at start-up.
#include <memory>

namespace spdlog {
class logger;
}

// Returns the install log's logger, or null while there is no log.
using InstallLogSource = std::shared_ptr<spdlog::logger> (*)();

// Sets the getter (none by default: Lua_Logout then writes the debug line only).
void SetInstallLogSource(InstallLogSource source);
