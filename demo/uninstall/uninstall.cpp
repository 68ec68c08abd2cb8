// The demo product's uninstaller: runs the uninstall script that the installer left
// in the install folder ("Uninst.dar0" is the configuration, "Uninst.dar1" the
// uninstall logic), the way the product's own uninstaller does.
//
//   Uninstall.exe [-path:FOLDER] [/clear] [/reason:ID]
//
// Started from the install folder it copies itself and the two scripts to the work
// folder below %TEMP% and runs the copy (-uninstrun), which reads the scripts from its
// own folder, so that the install folder can be deleted whole. It waits for the copy
// and exits with its code: 0 done, 1 the work copy could not be started, 3 the
// scripts could not be read, 2 a script error (the error box was shown).
//
// The work copy keeps its own log, %TEMP%\MirelTarvoUninstall_<date>.log, the same log
// object as the installer's: the script's Lua_Logout lines go there.
#include <windows.h>
#include <shlobj.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "utility/base/mirelbaselog.h"
#include "utility/base/scopeguard.h"
#include "utility/base/textconv.h"
#include "utility/quorscriptengine/quorscriptengine.h"

namespace {

const wchar_t kRunSwitch[] = L"-uninstrun";
const wchar_t kWorkFolder[] = L"Ombrel\\MirelTarvo";

struct Options {
  bool isRun = false;
  bool clearUserData = false;
  std::wstring installFolder;
  std::wstring reasonId;
  std::vector<std::wstring> passOn;  // switches handed to the work copy
};

std::string ToAnsi(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string out(size, '\0');
  WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
  out.resize(size - 1);
  return out;
}

std::wstring OwnPath() {
  wchar_t path[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  return path;
}

std::wstring FolderOf(const std::wstring& path) {
  size_t cut = path.find_last_of(L'\\');
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

Options ReadOptions() {
  Options options;
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  ScopeGuard freeArgv([argv] { LocalFree(argv); });
  for (int i = 1; i < count; ++i) {
    std::wstring arg = argv[i];
    if (arg == kRunSwitch) {
      options.isRun = true;
    } else if (arg.compare(0, 6, L"-path:") == 0) {
      options.installFolder = arg.substr(6);
    } else if (arg == L"/clear") {
      options.clearUserData = true;
      options.passOn.push_back(arg);
    } else if (arg.compare(0, 8, L"/reason:") == 0) {
      options.reasonId = arg.substr(8);
      options.passOn.push_back(arg);
    }
  }
  while (!options.installFolder.empty() && options.installFolder.back() == L'\\')
    options.installFolder.pop_back();
  if (options.installFolder.empty()) options.installFolder = FolderOf(OwnPath());
  return options;
}

// Copies this program to the work folder and runs the copy; returns its exit code.
int RunWorkCopy(const Options& options) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + kWorkFolder;
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  std::wstring copy = folder + L"\\Uninstall.exe";
  if (!CopyFileW(OwnPath().c_str(), copy.c_str(), FALSE)) return 1;
  for (const wchar_t* script : {L"\\Uninst.dar0", L"\\Uninst.dar1"})
    CopyFileW((options.installFolder + script).c_str(), (folder + script).c_str(), FALSE);
  std::wstring command = L"\"" + copy + L"\" " + kRunSwitch + L" \"-path:" + options.installFolder + L"\"";
  for (const std::wstring& arg : options.passOn) command += L" \"" + arg + L"\"";
  STARTUPINFOW startup = {sizeof startup};
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(copy.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &process))
    return 1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ScopeGuard close([file] { CloseHandle(file); });
  DWORD size = GetFileSize(file, nullptr);
  if (size == INVALID_FILE_SIZE || size == 0) return false;
  bytes.resize(size);
  DWORD read = 0;
  return ReadFile(file, &bytes[0], size, &read, nullptr) && read == size;
}

void SetGlobalText(lua_State* L, const char* name, const std::wstring& value) {
  lua_pushstring(L, Utf16ToUtf8(value).c_str());
  lua_setglobal(L, name);
}

void SetGlobalFlag(lua_State* L, const char* name, bool value) {
  lua_pushboolean(L, value);
  lua_setglobal(L, name);
}

// The globals the uninstall script expects of its uninstaller.
void ProvideGlobals(lua_State* L, const Options& options) {
  SetGlobalText(L, "global_install_path", options.installFolder);
  SetGlobalFlag(L, "ChkUserSetting", true);
  SetGlobalFlag(L, "ClearUserData", options.clearUserData);
  if (!options.reasonId.empty()) SetGlobalText(L, "ReasonID", options.reasonId);
  SetGlobalText(L, "_Uninstall_Path", options.installFolder + L"\\Uninstall.exe");
  SetGlobalText(L, "service_file_name", L"MirelTarvoService.exe");
  SetGlobalText(L, "sibling_search_name", L"米瑞搜索");
  SetGlobalText(L, "sibling_record_name", L"米瑞录屏");
}

// Calls the event when the script defines it; a script error does not come back.
void Raise(lua_State* L, const char* event) {
  lua_getglobal(L, event);
  if (lua_type(L, -1) != LUA_TFUNCTION) {
    lua_settop(L, -2);
    return;
  }
  EndOnQuietFailure(L, ProtectedCall(L, 0, 0), event);
}

int RunUninstall(const Options& options) {
  std::string config, logic;
  std::wstring scripts = FolderOf(OwnPath());
  if (!ReadWholeFile(scripts + L"\\Uninst.dar0", config) ||
      !ReadWholeFile(scripts + L"\\Uninst.dar1", logic))
    return 3;

  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  CMirelBaseLog::GetInstance().InitLogger(
      ToAnsi(std::wstring(temp) + L"MirelTarvoUninstall.log").c_str());

  QuorScriptEngine& engine = QuorScriptEngine::GetInstance();
  lua_State* L = engine.state;
  if (!engine.RunScriptBuffer(config.data(), config.size(), "Uninst.dar0")) return 3;
  ProvideGlobals(L, options);
  if (!engine.RunScriptBuffer(logic.data(), logic.size(), "Uninst.dar1")) return 3;

  Raise(L, "QUORSE_BeforeInit");
  Raise(L, "QUORSE_OnUninstall");
  if (!options.reasonId.empty()) Raise(L, "QUORSE_FeedBack");
  Raise(L, "QUORSE_AfterUnintall");
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  Options options = ReadOptions();
  return options.isRun ? RunUninstall(options) : RunWorkCopy(options);
}
