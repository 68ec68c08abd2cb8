#pragma once
// Runs the real installer under Wine the way a calling program would: with switches,
// a listener window of its own, the debug channel captured (the harness is the
// installer's debugger), message boxes read and answered, and a kill on timeout.
#include <windows.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qtest {

// The built installer (environment QUOR_INSTALLER, a Windows path).
std::wstring InstallerPath();
// A new empty folder under the temporary folder, named from tag.
std::wstring MakeTempDir(const std::wstring& tag);
std::wstring JoinPath(const std::wstring& a, const std::wstring& b);
// A shell folder by its CSIDL, made when missing (empty when the shell has none).
std::wstring ShellFolder(int csidl);

// Copies the installer to dst with resources replaced: type -> (name -> bytes).
// Script resources ("LUA") may be Lua source text. An empty value deletes the resource.
using ResourceSet = std::map<std::wstring, std::map<std::wstring, std::string>>;
bool PrepareInstaller(const std::wstring& src, const std::wstring& dst, const ResourceSet& resources);
// The common case: replaces GLOBAL_VAR.LUAC and INSTSCRIPT.LUAC with source texts.
std::wstring InstallerWithScripts(const std::wstring& tag, const std::string& globalVar,
                                  const std::string& instScript);

struct BoxRule {
  std::wstring textContains;  // empty matches every box
  int button;                 // IDOK, IDCANCEL, IDRETRY, ...
  bool hold = false;          // recorded but left open: the driver answers it (AnswerBox)
};

// What a run has shown so far (debug lines, listener messages), for a driver that
// waits on it while the installer runs.
class LiveRun {
 public:
  // True as soon as a debug line containing part has come (or had come).
  bool WaitDebug(const std::string& part, DWORD timeoutMs);
  size_t CountDebug(const std::string& part);
  // True as soon as the listener has received message.
  bool WaitListener(UINT message, DWORD timeoutMs);

  void AddDebug(const std::string& line);
  void AddListener(UINT message);

 private:
  template <typename F>
  bool Wait(F seen, DWORD timeoutMs);
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> debug_;
  std::vector<UINT> listener_;
};

struct RunOptions {
  std::wstring exe;
  // Command line after the program path. "{LISTENER}" is replaced by the listener's
  // handle; without it "/InstallListenWnd <handle>" is appended when listener is set.
  std::wstring args;
  bool listener = true;
  DWORD listenerDelayMs = 0;  // the listener's handler sleeps this long (a slow caller)
  DWORD timeoutMs = 60000;
  // Message boxes of the run are answered by the first rule whose text matches, else
  // with OK (or Cancel, No, Abort). File dialogs are never answered.
  std::vector<BoxRule> boxRules;
  std::wstring workDir;
  // Runs on a thread of its own from the start of the process until it returns; the
  // run waits for it after the process has ended. For driving the installer's window.
  std::function<void(DWORD pid)> driver;
  std::shared_ptr<LiveRun> live;  // filled while the run goes on, when set
};

struct BoxSeen {
  std::wstring caption;
  std::wstring text;
  int answer = 0;
};

struct ListenerMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct RunResult {
  bool started = false;
  bool timedOut = false;
  DWORD exitCode = 0;
  DWORD pid = 0;
  HWND listenerWindow = nullptr;
  std::vector<std::string> debug;  // debug lines as the debugger received them
  std::vector<BoxSeen> boxes;
  std::vector<ListenerMessage> listener;

  bool HasDebug(const std::string& part) const;
  size_t CountDebug(const std::string& part) const;
  std::string DebugText() const;  // every line, joined by "\n"
};

RunResult RunInstaller(const RunOptions& options);

// The text of a message box or dialog: its longest Static child.
std::wstring DialogText(HWND dialog);
// Answers a message box with one of its buttons (a posted click).
void AnswerBox(HWND box, int button);

// Lua source text of a string literal holding text (quotes and backslashes escaped).
std::string LuaString(const std::string& utf8);
std::string LuaString(const std::wstring& text);

// Runs script code inside the real installer, as the body of QUORSE_OnInstall of a
// silent install. The code sees the globals test_dir (a fresh folder, no trailing
// backslash) and out(...), which writes its arguments (tostring, tab-joined) as one
// line of the result. prelude is added to the configuration chunk; resources are put
// into the installer copy besides the two scripts (e.g. a "_7Z" "APP.7Z" payload).
struct ScriptRun {
  RunResult run;
  std::wstring dir;                // test_dir
  std::vector<std::string> lines;  // what out() wrote
};
ScriptRun RunScript(const std::wstring& tag, const std::string& code, RunOptions options = {},
                    const std::string& prelude = "", const ResourceSet& resources = {});

// The drive of limited size that the test's environment maps (QUOR_SMALL_DRIVE, e.g.
// "S:"); empty when it maps none.
std::wstring SmallDrive();
// Writes the file filler (replacing it) on its drive until exactly left bytes stay free;
// false when fewer are free without it or the drive will not come out exact.
bool LeaveFreeBytes(const std::wstring& filler, ULONGLONG left);
// Bytes a file of size bytes takes on a drive of 4 KiB pages.
inline ULONGLONG Pages(ULONGLONG bytes) { return (bytes + 4095) / 4096 * 4096; }

// File helpers for expectations.
bool FileExists(const std::wstring& path);
std::string ReadFileBytes(const std::wstring& path);
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& text);

}  // namespace qtest
