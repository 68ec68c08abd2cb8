// Stand-in for the maker's statistics library "rovstat.dll": it sends nothing and
// records every call instead, so tests can check order, arguments and threads.
//
// Record file: the path in the environment variable ROVSTAT_RECORD, or else
// "rovstat.record" beside this DLL. Each call appends one line when it returns:
//
//   <export name> TAB <thread id> [TAB <argument>]... CR LF
//
// Arguments in declaration order: integers in signed decimal (the union id and
// stat_version in unsigned decimal, 8-bit values as 0..255); texts in double quotes,
// byte for byte, with \\ \" \t \r \n and \xHH for other bytes below 0x20; a null
// text as null; the id array of stat_mutilaction as [id,id,...] (null: null).
//
// Behaviour per export, read from the environment at each call:
//   ROVSTAT_RESULT_<export>  decimal result instead of the default (stat_init 1,
//                            stat_http_post 1, every other result 0)
//   ROVSTAT_DELAY_<export>   milliseconds to sleep before returning
//   ROVSTAT_SIGNAL_<export>  name of an event set when the call begins
//
// Signatures (all stdcall, undecorated names):
//   int  stat_init()                              void stat_proxy(const char* host, int port)
//   void stat_dispatch_addr(const char* host, int port)      and the same for
//        stat_online_addr, stat_action_addr, stat_install_addr, stat_loginout_addr
//   void stat_unionid(unsigned id)   void stat_appid(unsigned char id)   void stat_level(int)
//   void stat_version(unsigned v)    void stat_version_ex(int major, int minor, int build, int rev)
//   void stat_online()  void stat_offline()  void stat_close()
//   int  stat_action(unsigned id, unsigned char flag)
//   int  stat_mutilaction(const unsigned* ids, int count, unsigned char flag)
//   int  stat_install(int kind)      int stat_app_install(int kind)
//   int  stat_http_post(const char* url, const char* body, int size, int wait)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

HMODULE g_self = nullptr;

std::string Env(const std::string& name) {
  char value[1024];
  DWORD n = GetEnvironmentVariableA(name.c_str(), value, sizeof(value));
  return (n > 0 && n < sizeof(value)) ? std::string(value, n) : std::string();
}

std::wstring RecordPath() {
  wchar_t path[MAX_PATH * 2];
  DWORD n = GetEnvironmentVariableW(L"ROVSTAT_RECORD", path, MAX_PATH * 2);
  if (n > 0 && n < MAX_PATH * 2) return path;
  std::wstring own(MAX_PATH, L'\0');
  own.resize(GetModuleFileNameW(g_self, &own[0], MAX_PATH));
  return own.substr(0, own.find_last_of(L"\\/") + 1) + L"rovstat.record";
}

// One call: collects the arguments, then writes the line and gives the result.
class Call {
 public:
  explicit Call(const char* name) : name_(name), line_(name) {
    line_ += '\t' + std::to_string(GetCurrentThreadId());
    std::string signal = Env("ROVSTAT_SIGNAL_" + name_);
    if (!signal.empty()) {
      if (HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, signal.c_str())) {
        SetEvent(event);
        CloseHandle(event);
      }
    }
  }
  Call& Int(long long value) {
    line_ += '\t' + std::to_string(value);
    return *this;
  }
  Call& Text(const char* text) {
    line_ += '\t';
    if (!text) {
      line_ += "null";
      return *this;
    }
    line_ += '"';
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
      switch (*p) {
        case '\\': line_ += "\\\\"; break;
        case '"': line_ += "\\\""; break;
        case '\t': line_ += "\\t"; break;
        case '\r': line_ += "\\r"; break;
        case '\n': line_ += "\\n"; break;
        default:
          if (*p < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\x%02X", *p);
            line_ += hex;
          } else {
            line_ += static_cast<char>(*p);
          }
      }
    }
    line_ += '"';
    return *this;
  }
  Call& Ids(const unsigned* ids, int count) {
    if (!ids) {
      line_ += "\tnull";
      return *this;
    }
    line_ += "\t[";
    for (int i = 0; i < count && i < 256; ++i) line_ += (i ? "," : "") + std::to_string(ids[i]);
    line_ += ']';
    return *this;
  }
  // Sleeps as asked, appends the line and returns the result (override or fallback).
  int Finish(int fallback = 0) {
    std::string delay = Env("ROVSTAT_DELAY_" + name_);
    if (!delay.empty()) Sleep(static_cast<DWORD>(std::strtoul(delay.c_str(), nullptr, 10)));
    line_ += "\r\n";
    HANDLE file = CreateFileW(RecordPath().c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(file, line_.data(), static_cast<DWORD>(line_.size()), &written, nullptr);
      CloseHandle(file);
    }
    std::string result = Env("ROVSTAT_RESULT_" + name_);
    return result.empty() ? fallback : static_cast<int>(std::strtol(result.c_str(), nullptr, 10));
  }

 private:
  std::string name_;
  std::string line_;
};

void Address(const char* name, const char* host, int port) { Call(name).Text(host).Int(port).Finish(); }

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_self = instance;
  return TRUE;
}

int WINAPI stat_init() { return Call("stat_init").Finish(1) ? 1 : 0; }
void WINAPI stat_proxy(const char* host, int port) { Address("stat_proxy", host, port); }
void WINAPI stat_dispatch_addr(const char* host, int port) { Address("stat_dispatch_addr", host, port); }
void WINAPI stat_online_addr(const char* host, int port) { Address("stat_online_addr", host, port); }
void WINAPI stat_action_addr(const char* host, int port) { Address("stat_action_addr", host, port); }
void WINAPI stat_install_addr(const char* host, int port) { Address("stat_install_addr", host, port); }
void WINAPI stat_loginout_addr(const char* host, int port) { Address("stat_loginout_addr", host, port); }
void WINAPI stat_unionid(unsigned id) { Call("stat_unionid").Int(id).Finish(); }
void WINAPI stat_appid(unsigned char id) { Call("stat_appid").Int(id).Finish(); }
void WINAPI stat_level(int level) { Call("stat_level").Int(level).Finish(); }
void WINAPI stat_version(unsigned version) { Call("stat_version").Int(version).Finish(); }
void WINAPI stat_version_ex(int major, int minor, int build, int revision) {
  Call("stat_version_ex").Int(major).Int(minor).Int(build).Int(revision).Finish();
}
void WINAPI stat_online() { Call("stat_online").Finish(); }
void WINAPI stat_offline() { Call("stat_offline").Finish(); }
int WINAPI stat_action(unsigned id, unsigned char flag) { return Call("stat_action").Int(id).Int(flag).Finish(); }
int WINAPI stat_mutilaction(const unsigned* ids, int count, unsigned char flag) {
  return Call("stat_mutilaction").Ids(ids, count).Int(count).Int(flag).Finish();
}
int WINAPI stat_install(int kind) { return Call("stat_install").Int(kind).Finish(); }
void WINAPI stat_close() { Call("stat_close").Finish(); }
int WINAPI stat_app_install(int kind) { return Call("stat_app_install").Int(kind).Finish(); }
int WINAPI stat_http_post(const char* url, const char* body, int size, int wait) {
  return Call("stat_http_post").Text(url).Text(body).Int(size).Int(wait).Finish(1);
}

}  // extern "C"
