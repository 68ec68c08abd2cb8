#pragma once
// The installer's one embedded Lua 5.2 state. Host code takes `state` and uses the
// Lua API on it directly; the install manager's lock guards it across threads.
#include <functional>
#include <string>

#include "lua.h"  // Lua is compiled as C++ here: no extern "C"

class QuorScriptEngine {
 public:
  // Created on first use (a static initialiser makes that happen before wWinMain).
  static QuorScriptEngine& GetInstance();

  // Runs the chunk held in resource (type, name) of the own module. True when it
  // loaded and ran; false when it cannot be found, loaded or compiled (debug lines
  // say why). A run-time failure does not return (see EndOnQuietFailure).
  bool DoResLua(const wchar_t* type, const wchar_t* name);

  // Loads a text or precompiled chunk from memory and runs it under the error handler.
  // False when the chunk does not load; a run-time failure does not return.
  bool RunScriptBuffer(const char* data, size_t size, const char* chunkName);

  lua_State* state = nullptr;

  // Called with the path of a file that could not be deleted and the Win32 error
  // (a DWORD; spelt here so that this header needs no windows.h).
  using DeleteFailure = std::function<int(const std::wstring& path, unsigned long code)>;
  // Deletes a folder with everything below it (a path that is no folder is taken as a
  // pattern). Best effort: what cannot go stays. Links to folders are removed, never
  // walked into. Empty paths and paths too long for a search do nothing.
  static void DeleteDirectories(const std::wstring& path);
  // The same walk, reporting each file that cannot be deleted to onFailure (may be empty).
  static void DeleteDirectoriesEx(const std::wstring& path, const DeleteFailure& onFailure);
  // Moves the current directory to its parent when it is exactly folder.
  static void LeaveDirectory(const std::wstring& folder);

 private:
  QuorScriptEngine();
};

// lua_pcall with ScriptErrorHandler as message handler; the function lies below its
// arguments. Returns lua_pcall's status.
int ProtectedCall(lua_State* L, int nargs, int nresults);

// Message handler: shows the error with the call stack in a box, then ends the process.
int ScriptErrorHandler(lua_State* L);

// For the status of a ProtectedCall (or of any protected call under ScriptErrorHandler):
// returns when it is 0. Any other status means the call failed without the handler
// having run (memory exhaustion, an error inside the handler, a C++ exception caught
// by the call: status -1), so no box was shown: a debug line naming what was called
// and the status, then the process ends at once with kExitScriptFailedQuietly. No
// later event runs and no listener is told the install finished.
void EndOnQuietFailure(lua_State* L, int status, const char* what);

// Appends one line per active call level, innermost first, starting at firstLevel.
void FormatCallStack(lua_State* L, int firstLevel, std::string& text);

// Closes the state (process exit).
void CloseScriptEngine();
