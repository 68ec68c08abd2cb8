#include "utility/quorscriptengine/quorscriptengine.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

#include "lauxlib.h"
#include "lualib.h"
#include "utility/base/debugchannel.h"
#include "utility/base/exitcodes.h"
#include "utility/base/moduleresource.h"
#include "utility/base/textconv.h"
#include "utility/quorscriptengine/natives.h"

namespace {

const wchar_t kErrorCaption[] = L":-( 杯具，脚本执行时发生错误";
const wchar_t kErrorFooter[] = L"请向我们反馈以上错误信息，以便我们改善产品质量！";

struct NativeEntry {
  const char* name;
  lua_CFunction function;
};

// Registration order matters to nobody but is kept fixed.
const NativeEntry kNatives[] = {
    {"Lua_UnCompress7z", Lua_UnCompress7z},
    {"Lua_RegSvr32", Lua_RegSvr32},
    {"Lua_RegistDll", Lua_RegistDll},
    {"Lua_RegQuery", Lua_RegQuery},
    {"Lua_RegAdd", Lua_RegAdd},
    {"Lua_RegDel", Lua_RegDel},
    {"Lua_CreateShortcut", Lua_CreateShortcut},
    {"Lua_CreateDirectory", Lua_CreateDirectory},
    {"Lua_CopyFile", Lua_CopyFile},
    {"Lua_MoveFile", Lua_MoveFile},
    {"Lua_RenameFile", Lua_RenameFile},
    {"Lua_DeleteFile", Lua_DeleteFile},
    {"Lua_DeleteFileEx", Lua_DeleteFileEx},
    {"Lua_Exec", Lua_Exec},
    {"Lua_ExplorerExec", Lua_ExplorerExec},
    {"Lua_TaskKill", Lua_TaskKill},
    {"Lua_SCM", Lua_SCM},
    {"Lua_RegVarByCSIDL", Lua_RegVarByCSIDL},
    {"Lua_ExtractResource", Lua_ExtractResource},
    {"Lua_GetOSVersion", Lua_GetOSVersion},
    {"Lua_Logout", Lua_Logout},
    {"Lua_MsgBox", Lua_MsgBox},
    {"Lua_DelFileRecursive", Lua_DelFileRecursive},
    {"Lua_DelFileRecursiveEx", Lua_DelFileRecursiveEx},
    {"Lua_DeleteFileAfterReboot", Lua_DeleteFileAfterReboot},
    {"Lua_IsWow64", Lua_IsWow64},
    {"Lua_GetProcessId", Lua_GetProcessId},
    {"Lua_ExitWindows", Lua_ExitWindows},
    {"Lua_GetModuleFileName", Lua_GetModuleFileName},
    {"Lua_GetCommandLineArgv", Lua_GetCommandLineArgv},
    {"Lua_EnablePrivilege", Lua_EnablePrivilege},
    {"Lua_GetTempFileName", Lua_GetTempFileName},
    {"Lua_GetTempPath", Lua_GetTempPath},
    {"Lua_ExpandEnv", Lua_ExpandEnv},
    {"Lua_GetImagePathByPid", Lua_GetImagePathByPid},
    {"Lua_GetDriverInstallPath", Lua_GetDriverInstallPath},
    {"Lua_KillAllTaskByName", Lua_KillAllTaskByName},
    {"Lua_PathFileExists", Lua_PathFileExists},
    {"Lua_PathYetAnotherMakeUniqueName", Lua_PathYetAnotherMakeUniqueName},
    {"Lua_ShellExec", Lua_ShellExec},
};

// Each name serves twice, as the key in package.loaded and as the global that scripts use.
const luaL_Reg kStandardLibs[] = {
    {"_G", luaopen_base},          {"package", luaopen_package}, {"coroutine", luaopen_coroutine},
    {"table", luaopen_table},      {"io", luaopen_io},           {"os", luaopen_os},
    {"string", luaopen_string},    {"bit32", luaopen_bit32},     {"math", luaopen_math},
    {"debug", luaopen_debug},
};

const luaL_Reg kValueTypes[] = {
    {"AString", luaopen_AString},
    {"WString", luaopen_WString},
    {"RawBuffer", luaopen_RawBuffer},
    {"DllManager", luaopen_DllManager},
};

// Owns the engine object; its destruction at exit closes the state.
struct EngineHolder {
  QuorScriptEngine* engine;
  ~EngineHolder() { CloseScriptEngine(); }
};

// Stays null until the constructor has finished. CloseScriptEngine reads this pointer because it
// also runs from the holder's destructor, when GetInstance would hand out a static that is being
// destroyed.
QuorScriptEngine* g_engine = nullptr;

}  // namespace

QuorScriptEngine::QuorScriptEngine() {
  state = luaL_newstate();
  // The throw leaves GetInstance's static uninitialised and g_engine null, so the next GetInstance
  // call tries the construction again.
  if (!state) throw std::runtime_error("E_FAIL: the script state cannot be created");
  for (const luaL_Reg& lib : kStandardLibs) {
    luaL_requiref(state, lib.name, lib.func, 1);
    // luaL_requiref leaves the module on the stack; settop to -2 pops that one value, so the stack
    // does not grow with each library.
    lua_settop(state, -2);
  }
  // Follows the preload step of luaL_openlibs: the table is made to exist, gets no entries here
  // and is popped again.
  luaL_getsubtable(state, LUA_REGISTRYINDEX, "_PRELOAD");
  lua_settop(state, -2);
  for (const luaL_Reg& type : kValueTypes) {
    luaL_requiref(state, type.name, type.func, 1);
    lua_settop(state, -2);
  }
  RegisterGLibTab(state);
  // lua_register writes globals, so scripts call the natives by bare name, and a later entry would
  // replace an earlier global of the same name.
  for (const NativeEntry& native : kNatives) lua_register(state, native.name, native.function);
}

QuorScriptEngine& QuorScriptEngine::GetInstance() {
  // The language runs this initialiser once, even when several threads arrive together. The engine
  // object itself is not deleted at exit; only its state is closed.
  static EngineHolder holder{[] {
    g_engine = new QuorScriptEngine();
    return g_engine;
  }()};
  return *holder.engine;
}

bool QuorScriptEngine::DoResLua(const wchar_t* type, const wchar_t* name) {
  ModuleResource script(GetModuleHandleW(nullptr), name, type);
  if (!script.loaded()) {
    DWORD error = GetLastError();
    DebugLine(L"LoadResource failed. Type : %s ID : %s\r\n", type, name);
    DebugFailure(L"", QUOR_WIDEN(__FILE__), __LINE__, error);
    return false;
  }
  if (!script.data()) {
    DEBUG_FAILURE(L"LockResource failed.");
    return false;
  }
  if (script.size() == 0) {
    DebugLine(L"ResSize == 0\r\n");
    return false;
  }
  // Loaded straight from the mapped resource, no copy.
  return RunScriptBuffer(reinterpret_cast<const char*>(script.data()), script.size(),
                         Utf16ToThreadAnsi(name).c_str());
}

bool QuorScriptEngine::RunScriptBuffer(const char* data, size_t size, const char* chunkName) {
  if (luaL_loadbuffer(state, data, size, chunkName) != LUA_OK) {
    const char* message = lua_tolstring(state, -1, nullptr);
    std::wstring text = Utf8ToUtf16(message ? message : "");
    // The message pointer is valid only while its string is on the stack, so the pop comes after
    // the conversion to text.
    lua_settop(state, -2);
    DebugLine(L"%s\r\n", text.c_str());
    DebugLine(L"luaL_loadbuffer failed!\r\n");
    return false;
  }
  // The handler must lie below the function. On an empty stack the chunk is at 1; the handler is
  // pushed at 2 and inserted at 1, which moves the chunk to 2, and lua_pcall gets 1 as handler
  // index.
  int chunk = lua_gettop(state);
  lua_pushcfunction(state, ScriptErrorHandler);
  lua_insert(state, chunk);
  int status = lua_pcall(state, 0, 0, chunk);
  // After a failure this brings the error value to the top, where EndOnQuietFailure looks for it.
  lua_remove(state, chunk);
  EndOnQuietFailure(state, status, chunkName);
  return true;
}

int ProtectedCall(lua_State* L, int nargs, int nresults) {
  // The function's own index: with a function and two arguments on the stack, top 3 minus 2 gives
  // 1. The handler takes that slot during the call, and once it is removed the results start
  // there.
  int base = lua_gettop(L) - nargs;
  lua_pushcfunction(L, ScriptErrorHandler);
  lua_insert(L, base);
  int status = lua_pcall(L, nargs, nresults, base);
  lua_remove(L, base);
  return status;
}

// Lua calls the message handler before it unwinds the failed call, so the frames that raised the
// error can still be listed here.
int ScriptErrorHandler(lua_State* L) {
  const char* message = lua_tolstring(L, -1, nullptr);
  // An error value that is neither string nor number has no text and shows as (null).
  std::string text = message ? message : "(null)";
  text += "\n";
  FormatCallStack(L, 0, text);
  std::wstring box = Utf8ToUtf16(text);
  box += kErrorFooter;
  MessageBoxW(nullptr, box.c_str(), kErrorCaption, MB_ICONERROR);
  // A run that failed must not read as success to the program that started it.
  ExitProcess(kExitScriptError);
  return 0;
}

void EndOnQuietFailure(lua_State* L, int status, const char* what) {
  if (status == LUA_OK) return;
  // Nothing here allocates: memory may be exhausted. The error value, when it is a
  // text ("not enough memory" for exhaustion), ends the line.
  const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, nullptr) : nullptr;
  // In a wide format string %S takes a narrow string, which is what Lua and the callers supply.
  DebugLine(L"%S failed without its error box, status %d: %S\r\n", what ? what : "", status,
            message ? message : "");
  ExitProcess(kExitScriptFailedQuietly);
}

namespace {

// Appends printf-formatted text of any length: a chunk loaded from a string has that
// whole string as its source name.
void AppendFormat(std::string& text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args while measuring, so the writing pass needs its own copy.
  va_copy(again, args);
  int length = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    size_t at = text.size();
    // One extra place takes the terminator that vsnprintf writes, and the last resize drops it.
    // Appending 3 characters to "ab" grows the text to 6 and then cuts it to 5.
    text.resize(at + length + 1);
    vsnprintf(&text[at], length + 1, format, again);
    text.resize(at + length);
  }
  va_end(again);
}

}  // namespace

void FormatCallStack(lua_State* L, int firstLevel, std::string& text) {
  lua_Debug ar;
  // lua_getstack returns 0 once the level exceeds the stack depth, which ends the loop.
  for (int level = firstLevel; lua_getstack(L, level, &ar); ++level) {
    lua_getinfo(L, "nSlu", &ar);
    // The heading and the arrow belong to level 0, the running function; a walk that starts higher
    // has neither.
    if (level == 0) text += "      <call stack>\n";
    const char* prefix = level == 0 ? "-> | " : "--  | ";
    // Lua derives a name from the calling code, so some functions, such as a main chunk, have
    // none.
    if (ar.name) {
      AppendFormat(text, "%s%s() : line %d [%s : line %d]\n", prefix, ar.name, ar.currentline,
                   ar.source, ar.linedefined);
    } else {
      AppendFormat(text, "%sunknown : line %d [%s : line %d]\n", prefix, ar.currentline,
                   ar.source, ar.linedefined);
    }
  }
}

void CloseScriptEngine() {
  // Clearing the pointer after lua_close makes a second call do nothing.
  if (g_engine && g_engine->state) {
    lua_close(g_engine->state);
    g_engine->state = nullptr;
  }
}
