#include "tests/harness/harness.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace qtest {

std::wstring Widen(const std::string& utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
  return out;
}

std::string Narrow(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr,
                      nullptr);
  return out;
}

std::wstring InstallerPath() {
  wchar_t buffer[MAX_PATH * 2] = {};
  GetEnvironmentVariableW(L"QUOR_INSTALLER", buffer, MAX_PATH * 2);
  return buffer;
}

std::wstring JoinPath(const std::wstring& a, const std::wstring& b) {
  if (a.empty()) return b;
  if (a.back() == L'\\') return a + b;
  return a + L"\\" + b;
}

std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
    return L"";
  return path;
}

std::wstring MakeTempDir(const std::wstring& tag) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::wstring root = JoinPath(temp, L"quortest");
  CreateDirectoryW(root.c_str(), nullptr);
  for (unsigned n = GetTickCount() % 100000;; ++n) {
    std::wstring dir = JoinPath(root, tag + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                          std::to_wstring(n));
    if (CreateDirectoryW(dir.c_str(), nullptr)) return dir;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return std::wstring();
  }
}

std::wstring SmallDrive() {
  wchar_t buffer[16] = {};
  DWORD n = GetEnvironmentVariableW(L"QUOR_SMALL_DRIVE", buffer, 16);
  return n > 0 && n < 16 ? buffer : L"";
}

static ULONGLONG FreeBytes(const std::wstring& path) {
  std::wstring root = path.substr(0, 3);
  ULARGE_INTEGER available = {};
  return GetDiskFreeSpaceExW(root.c_str(), &available, nullptr, nullptr) ? available.QuadPart : 0;
}

bool LeaveFreeBytes(const std::wstring& filler, ULONGLONG left) {
  DeleteFileW(filler.c_str());
  ULONGLONG free = FreeBytes(filler);
  if (free < left) return false;
  HANDLE file = CreateFileW(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // Written, not only sized: a file grown by SetEndOfFile alone stays sparse on tmpfs.
  const std::string chunk(1 << 20, '\0');
  for (ULONGLONG rest = free - left; rest > 0;) {
    DWORD part = static_cast<DWORD>(std::min<ULONGLONG>(rest, chunk.size())), written = 0;
    if (!WriteFile(file, chunk.data(), part, &written, nullptr) || written != part) break;
    rest -= part;
  }
  CloseHandle(file);
  return FreeBytes(filler) == left;
}

bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadFileBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE |
                            FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string out;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got) out.append(chunk, got);
  CloseHandle(file);
  return out;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  CloseHandle(file);
  return ok && put == bytes.size();
}

namespace {

// One resource of an image: type and name as texts ("#249" for integer ids).
struct ResourceEntry {
  std::wstring type, name;
  WORD language;
  std::string bytes;
};

std::wstring IdText(LPCWSTR id) {
  if (IS_INTRESOURCE(id)) return L"#" + std::to_wstring(reinterpret_cast<UINT_PTR>(id));
  return id;
}

LPCWSTR ResName(const std::wstring& name) {
  if (!name.empty() && name[0] == L'#') return MAKEINTRESOURCEW(_wtoi(name.c_str() + 1));
  return name.c_str();
}

struct Collector {
  HMODULE module;
  std::vector<ResourceEntry> entries;
};

BOOL CALLBACK OnLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR param) {
  auto* c = reinterpret_cast<Collector*>(param);
  HRSRC info = FindResourceExW(module, type, name, language);
  HGLOBAL data = info ? LoadResource(module, info) : nullptr;
  const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
  if (bytes)
    c->entries.push_back({IdText(type), IdText(name), language,
                          std::string(bytes, SizeofResource(module, info))});
  return TRUE;
}

BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
  EnumResourceLanguagesW(module, type, name, OnLanguage, param);
  return TRUE;
}

BOOL CALLBACK OnType(HMODULE module, LPWSTR type, LONG_PTR param) {
  EnumResourceNamesW(module, type, OnName, param);
  return TRUE;
}

}  // namespace

// Rewrites the whole resource table: Wine's UpdateResourceW cannot delete one entry.
bool PrepareInstaller(const std::wstring& src, const std::wstring& dst, const ResourceSet& resources) {
  if (!CopyFileW(src.c_str(), dst.c_str(), FALSE)) return false;
  Collector collector;
  collector.module = LoadLibraryExW(src.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!collector.module) return false;
  EnumResourceTypesW(collector.module, OnType, reinterpret_cast<LONG_PTR>(&collector));
  FreeLibrary(collector.module);

  std::vector<ResourceEntry> out;
  for (const ResourceEntry& e : collector.entries) {
    auto type = resources.find(e.type);
    if (type != resources.end() && type->second.count(e.name)) continue;  // replaced below
    out.push_back(e);
  }
  for (const auto& type : resources)
    for (const auto& entry : type.second)
      if (!entry.second.empty()) out.push_back({type.first, entry.first, 0x409, entry.second});

  HANDLE update = BeginUpdateResourceW(dst.c_str(), TRUE);
  if (!update) return false;
  for (const ResourceEntry& e : out) {
    if (!UpdateResourceW(update, ResName(e.type), ResName(e.name), e.language,
                         const_cast<char*>(e.bytes.data()), static_cast<DWORD>(e.bytes.size()))) {
      EndUpdateResourceW(update, TRUE);
      return false;
    }
  }
  return EndUpdateResourceW(update, FALSE) != FALSE;
}

std::wstring InstallerWithScripts(const std::wstring& tag, const std::string& globalVar,
                                  const std::string& instScript) {
  std::wstring dir = MakeTempDir(tag);
  std::wstring exe = JoinPath(dir, L"quorinstaller.exe");
  ResourceSet set;
  set[L"LUA"][L"GLOBAL_VAR.LUAC"] = globalVar;
  set[L"LUA"][L"INSTSCRIPT.LUAC"] = instScript;
  if (!PrepareInstaller(InstallerPath(), exe, set)) return std::wstring();
  return exe;
}

template <typename F>
bool LiveRun::Wait(F seen, DWORD timeoutMs) {
  std::unique_lock<std::mutex> hold(lock_);
  return changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return seen(); });
}

bool LiveRun::WaitDebug(const std::string& part, DWORD timeoutMs) {
  return Wait([&] {
    return std::any_of(debug_.begin(), debug_.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  }, timeoutMs);
}

size_t LiveRun::CountDebug(const std::string& part) {
  std::lock_guard<std::mutex> hold(lock_);
  return std::count_if(debug_.begin(), debug_.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

bool LiveRun::WaitListener(UINT message, DWORD timeoutMs) {
  return Wait([&] { return std::find(listener_.begin(), listener_.end(), message) != listener_.end(); },
              timeoutMs);
}

void LiveRun::AddDebug(const std::string& line) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    debug_.push_back(line);
  }
  changed_.notify_all();
}

void LiveRun::AddListener(UINT message) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    listener_.push_back(message);
  }
  changed_.notify_all();
}

bool RunResult::HasDebug(const std::string& part) const { return CountDebug(part) > 0; }

size_t RunResult::CountDebug(const std::string& part) const {
  return std::count_if(debug.begin(), debug.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

std::string RunResult::DebugText() const {
  std::string out;
  for (const std::string& line : debug) out += line + "\n";
  return out;
}

namespace {

BOOL CALLBACK CollectText(HWND child, LPARAM param) {
  wchar_t cls[64] = {};
  GetClassNameW(child, cls, 64);
  if (lstrcmpiW(cls, L"Static") == 0) {
    wchar_t text[4096] = {};
    GetWindowTextW(child, text, 4096);
    auto* out = reinterpret_cast<std::wstring*>(param);
    if (wcslen(text) > out->size()) *out = text;
  }
  return TRUE;
}

}  // namespace

std::wstring DialogText(HWND dialog) {
  std::wstring text;
  EnumChildWindows(dialog, CollectText, reinterpret_cast<LPARAM>(&text));
  return text;
}

void AnswerBox(HWND box, int button) {
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

namespace {

const UINT kFinished = 3014;

struct Listener {
  DWORD delayMs = 0;
  LiveRun* live = nullptr;
  std::mutex lock;
  std::vector<ListenerMessage> seen;
  HWND window = nullptr;
  HANDLE ready = nullptr;
  DWORD threadId = 0;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<Listener*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && msg >= WM_USER && msg < 0x8000) {
      {
        std::lock_guard<std::mutex> hold(self->lock);
        self->seen.push_back({msg, wp, lp});
      }
      if (self->live) self->live->AddListener(msg);
      if (msg == kFinished && self->delayMs) Sleep(self->delayMs);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  void Run() {
    threadId = GetCurrentThreadId();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QuorTestListener";
    RegisterClassW(&wc);
    window = CreateWindowExW(0, wc.lpszClassName, L"listener", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                             nullptr, wc.hInstance, nullptr);
    if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetEvent(ready);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    if (window) DestroyWindow(window);
  }
};

struct BoxWatcher {
  DWORD pid = 0;
  std::vector<BoxRule> rules;
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::vector<BoxSeen> seen;
  std::set<HWND> handled;

  static BOOL CALLBACK Visit(HWND hwnd, LPARAM param) {
    auto* self = reinterpret_cast<BoxWatcher*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner != self->pid || self->handled.count(hwnd)) return TRUE;
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (wcscmp(cls, L"#32770") != 0 || !IsWindowVisible(hwnd)) return TRUE;
    if (GetDlgItem(hwnd, 0x480)) return TRUE;  // a file dialog: left to the run's driver
    BoxSeen box;
    wchar_t caption[1024] = {};
    GetWindowTextW(hwnd, caption, 1024);
    box.caption = caption;
    box.text = DialogText(hwnd);
    int answer = 0;
    bool hold = false;
    for (const BoxRule& rule : self->rules) {
      if (rule.textContains.empty() || box.text.find(rule.textContains) != std::wstring::npos) {
        answer = rule.button;
        hold = rule.hold;
        break;
      }
    }
    if (!answer) {
      for (int id : {IDOK, IDCANCEL, IDNO, IDABORT}) {
        if (GetDlgItem(hwnd, id)) {
          answer = id;
          break;
        }
      }
    }
    box.answer = answer;
    self->handled.insert(hwnd);
    {
      std::lock_guard<std::mutex> guard(self->lock);
      self->seen.push_back(box);
    }
    if (!hold) AnswerBox(hwnd, answer);
    return TRUE;
  }

  void Run() {
    while (!stop) {
      EnumWindows(Visit, reinterpret_cast<LPARAM>(this));
      Sleep(50);
    }
  }
};

std::string ReadDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
  if (info.fUnicode) {
    std::wstring text(info.nDebugStringLength, L'\0');
    SIZE_T got = 0;
    ReadProcessMemory(process, info.lpDebugStringData, &text[0], text.size() * 2, &got);
    text.resize(wcsnlen(text.c_str(), got / 2));
    return Narrow(text);
  }
  std::string text(info.nDebugStringLength, '\0');
  SIZE_T got = 0;
  ReadProcessMemory(process, info.lpDebugStringData, &text[0], text.size(), &got);
  text.resize(strnlen(text.c_str(), got));
  // ANSI from the debuggee: bring it to UTF-8 like the rest.
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
  return Narrow(wide);
}

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

RunResult RunInstaller(const RunOptions& options) {
  RunResult result;
  Listener listener;
  listener.delayMs = options.listenerDelayMs;
  listener.live = options.live.get();
  std::thread listenerThread;
  if (options.listener) {
    listener.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    listenerThread = std::thread([&] { listener.Run(); });
    WaitForSingleObject(listener.ready, 10000);
    CloseHandle(listener.ready);
    result.listenerWindow = listener.window;
  }

  std::wstring args = options.args;
  std::wstring handle = std::to_wstring(reinterpret_cast<UINT_PTR>(listener.window));
  if (args.find(L"{LISTENER}") != std::wstring::npos) {
    ReplaceAll(args, L"{LISTENER}", handle);
  } else if (options.listener) {
    args += L" /InstallListenWnd " + handle;
  }
  std::wstring commandLine = L"\"" + options.exe + L"\" " + args;
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');

  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  BOOL created = CreateProcessW(options.exe.c_str(), line.data(), nullptr, nullptr, FALSE,
                                DEBUG_ONLY_THIS_PROCESS, nullptr,
                                options.workDir.empty() ? nullptr : options.workDir.c_str(), &si, &pi);
  if (created) {
    result.started = true;
    result.pid = pi.dwProcessId;
    BoxWatcher watcher;
    watcher.pid = pi.dwProcessId;
    watcher.rules = options.boxRules;
    std::thread watcherThread([&] { watcher.Run(); });
    std::thread driverThread;
    if (options.driver) driverThread = std::thread([&] { options.driver(pi.dwProcessId); });

    const DWORD deadline = GetTickCount() + options.timeoutMs;
    bool exited = false;
    while (!exited) {
      DEBUG_EVENT event = {};
      if (!WaitForDebugEvent(&event, 100)) {
        if (!result.timedOut && static_cast<LONG>(GetTickCount() - deadline) > 0) {
          result.timedOut = true;
          TerminateProcess(pi.hProcess, 0xDEAD);
        }
        continue;
      }
      DWORD status = DBG_CONTINUE;
      switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
          if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
          break;
        case LOAD_DLL_DEBUG_EVENT:
          if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
          break;
        case OUTPUT_DEBUG_STRING_EVENT:
          result.debug.push_back(ReadDebugString(pi.hProcess, event.u.DebugString));
          if (options.live) options.live->AddDebug(result.debug.back());
          break;
        case EXCEPTION_DEBUG_EVENT:
          if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
            status = DBG_EXCEPTION_NOT_HANDLED;
          break;
        case EXIT_PROCESS_DEBUG_EVENT:
          if (event.dwProcessId == pi.dwProcessId) {
            result.exitCode = event.u.ExitProcess.dwExitCode;
            exited = true;
          }
          break;
        default:
          break;
      }
      ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    watcher.stop = true;
    watcherThread.join();
    if (driverThread.joinable()) driverThread.join();
    result.boxes = watcher.seen;
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }

  if (options.listener) {
    // Let a message sent just before the exit land, then end the listener.
    Sleep(50);
    PostThreadMessageW(listener.threadId, WM_QUIT, 0, 0);
    listenerThread.join();
    std::lock_guard<std::mutex> hold(listener.lock);
    result.listener = listener.seen;
  }
  return result;
}

std::string LuaString(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

std::string LuaString(const std::wstring& text) { return LuaString(Narrow(text)); }

ScriptRun RunScript(const std::wstring& tag, const std::string& code, RunOptions options,
                    const std::string& prelude, const ResourceSet& resources) {
  static LONG counter = 0;
  ScriptRun result;
  result.dir = MakeTempDir(tag);
  std::wstring results = JoinPath(result.dir, L"~results.txt");
  std::wstring guid = L"Local\\quortest-" + tag + L"-" + std::to_wstring(GetCurrentProcessId()) +
                      L"-" + std::to_wstring(InterlockedIncrement(&counter));
  std::string config = "global_app_id = 0\nglobal_install_mutex_guid = " + LuaString(guid) +
                       "\nglobal_install_path = " + LuaString(JoinPath(result.dir, L"install")) +
                       "\ntest_dir = " + LuaString(result.dir) +
                       "\nresults_path = " + LuaString(results) + "\n" + prelude + "\n";
  std::string script =
      "function out(...)\n"
      "  local parts = {}\n"
      "  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end\n"
      "  local f = io.open(results_path, 'ab') f:write(table.concat(parts, '\\t'), '\\n') f:close()\n"
      "end\n"
      "function QUORSE_OnInstall()\n" + code + "\nend\n";
  std::wstring exe = JoinPath(result.dir, L"~installer.exe");
  ResourceSet set = resources;
  set[L"LUA"][L"GLOBAL_VAR.LUAC"] = config;
  set[L"LUA"][L"INSTSCRIPT.LUAC"] = script;
  if (!PrepareInstaller(InstallerPath(), exe, set)) return result;
  options.exe = exe;
  if (options.args.empty()) options.args = L"/InstallSlience true";
  result.run = RunInstaller(options);
  std::string text = ReadFileBytes(results);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    result.lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

}  // namespace qtest
