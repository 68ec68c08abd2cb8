// The demo product's support library: the exports the install and uninstall scripts
// call, undecorated stdcall. Each call is noted in MirelBase.record; the shortcut
// exports do real work so an install shows its shortcuts.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <string>

#include "demo/common/record.h"

namespace {

HMODULE g_module = nullptr;

void Record(const std::wstring& line) { demo::AppendRecord(g_module, L"MirelBase.record", line); }

std::wstring Text(const wchar_t* text) { return text ? text : L"(null)"; }

std::wstring Expand(const wchar_t* text) {
  wchar_t out[MAX_PATH * 2] = {};
  if (!text || !ExpandEnvironmentStringsW(text, out, MAX_PATH * 2)) return Text(text);
  return out;
}

// Saves a shell link to target at link (its folder is created); true when saved.
bool SaveLink(const std::wstring& target, const std::wstring& link) {
  HRESULT init = CoInitialize(nullptr);
  bool saved = false;
  IShellLinkW* shellLink = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&shellLink)))) {
    std::wstring folder = target.substr(0, target.find_last_of(L'\\'));
    shellLink->SetPath(target.c_str());
    shellLink->SetWorkingDirectory(folder.c_str());
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      std::wstring linkFolder = link.substr(0, link.find_last_of(L'\\'));
      SHCreateDirectoryExW(nullptr, linkFolder.c_str(), nullptr);
      saved = SUCCEEDED(file->Save(link.c_str(), TRUE));
      file->Release();
    }
    shellLink->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return saved;
}

std::wstring UserFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetSpecialFolderPathW(nullptr, path, csidl, TRUE);
  return path;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

// Windows 11 reports build 22000 or later.
__declspec(dllexport) BOOL WINAPI IsOSWin11() {
  OSVERSIONINFOW info = {sizeof info};
  typedef LONG(WINAPI * RtlGetVersionFn)(OSVERSIONINFOW*);
  auto get = reinterpret_cast<RtlGetVersionFn>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion"));
  BOOL win11 = get && get(&info) == 0 && info.dwMajorVersion >= 10 && info.dwBuildNumber >= 22000;
  Record(std::wstring(L"IsOSWin11 -> ") + (win11 ? L"1" : L"0"));
  return win11;
}

// The real library opens the folder to every user account; the stand-in only notes it.
__declspec(dllexport) BOOL WINAPI AllowAccountPrivilege(const wchar_t* folder) {
  Record(L"AllowAccountPrivilege " + Text(folder));
  return TRUE;
}

__declspec(dllexport) void WINAPI CreateDesktopShortcut(const wchar_t* program, const wchar_t* windowClass,
                                  const wchar_t* name) {
  Record(L"CreateDesktopShortcut " + Text(program) + L" | " + Text(windowClass) + L" | " +
         Text(name));
  if (program && name) SaveLink(program, UserFolder(CSIDL_DESKTOPDIRECTORY) + L"\\" + name + L".lnk");
}

// Unpinning removes the pinned shortcut file.
__declspec(dllexport) void WINAPI UnpinFromTaskbar(const wchar_t* link) {
  std::wstring path = Expand(link);
  Record(L"UnpinFromTaskbar " + path);
  DeleteFileW(path.c_str());
}

__declspec(dllexport) void WINAPI CreateTaskbarShortcut(const wchar_t* program, const wchar_t* windowTitle,
                                  const wchar_t* name) {
  Record(L"CreateTaskbarShortcut " + Text(program) + L" | " + Text(windowTitle) + L" | " +
         Text(name));
  if (program && name)
    SaveLink(program, UserFolder(CSIDL_APPDATA) + L"\\Microsoft\\Internet Explorer\\Quick Launch\\" +
                          name + L".lnk");
}

}  // extern "C"
