// Shortcuts (shell links and internet shortcuts) and COM registration of libraries.
#include <windows.h>
#include <intshcut.h>
#include <objbase.h>
#include <ole2.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <string>

#include "utility/base/comptr.h"
#include "utility/base/debugchannel.h"
#include "utility/base/pathparts.h"
#include "utility/base/shellordinals.h"
#include "utility/base/systemlibrary.h"
#include "utility/base/envhelper.h"
#include "utility/base/scopeguard.h"
#include "utility/quorscriptengine/apimessages.h"
#include "utility/quorscriptengine/natives.h"
#include "utility/quorscriptengine/scriptargs.h"

namespace {

// Builds shortcut files through COM and registers or unregisters COM libraries, either inside this
// process or by starting regsvr32. Each script function reads its arguments from the Lua stack,
// initializes COM or OLE for its own duration and leaves one boolean as its result. Scope guards
// and interface holders undo everything on each return path, so their declaration order is also
// the release order, reversed. Failures are written to the debug channel and reach the script as
// false.
const CLSID kShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kShellLinkW = {0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const CLSID kInternetShortcut = {0xFBF23B40, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};
const IID kUniformResourceLocatorW = {0xCABB0DA0, 0xDA57, 0x11CF, {0x99, 0x74, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x62}};
const IID kPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// A failed step with the text involved: one message line, then the failure triple.
int ReportText(lua_State* L, const wchar_t* format, const std::wstring& text) {
  // The format needs exactly one %s, which receives the text. The false pushed here is the
  // script's result, so callers return this call directly.
  DebugLine(format, text.c_str());
  DEBUG_FAILURE(L"");
  return PushBool(L, false);
}

// Full path of a program in the system folder: a bare name would be found in the
// installer's own folder first.
std::wstring SystemProgram(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // A result of MAX_PATH or more is the size needed, not a length written, so the folder is
  // unusable and the bare name is returned.
  if (length == 0 || length >= MAX_PATH) return name;
  std::wstring path(folder);
  // Only a root folder already ends in a backslash; C:\Windows\System32 gets one added before the
  // name.
  if (path.back() != L'\\') path += L'\\';
  return path + name;
}

}  // namespace

int Lua_CreateShortcut(lua_State* L) {
  const HRESULT com = CoInitialize(nullptr);
  ScopeGuard releaseCom([com] {
    if (SUCCEEDED(com)) CoUninitialize();
  });
  std::wstring target = ArgText(L, 1);
  const std::wstring link = ArgPath(L, 2);

  const std::wstring linkFolder = FolderOf(link);
  if (!PathFileExistsW(linkFolder.c_str())) ShellCreateDirectory(linkFolder.c_str());

  ComPtr<IPersistFile> file;
  if (PathIsURLW(target.c_str())) {
    ComPtr<IUniformResourceLocatorW> url;
    if (FAILED(CoCreateInstance(kInternetShortcut, nullptr, CLSCTX_ALL, kUniformResourceLocatorW,
                                url.Out()))) {
      DEBUG_FAILURE(L"CoCreateInstance(CLSID_InternetShortcut) failed!");
      return PushBool(L, false);
    }
    if (FAILED(url->SetURL(target.c_str(), 0))) return ReportText(L, L"SetURL %s failed!\r\n", target);
    if (FAILED(url->QueryInterface(kPersistFile, file.Out()))) {
      DEBUG_FAILURE(L"QueryInterface IID_IPersistFile failed!");
      return PushBool(L, false);
    }
  } else {
    ExpandEnvInPlace(target);
    ComPtr<IShellLinkW> shell;
    if (FAILED(CoCreateInstance(kShellLink, nullptr, CLSCTX_ALL, kShellLinkW, shell.Out()))) {
      DEBUG_FAILURE(L"CoCreateInstance(CLSID_ShellLink) failed!");
      return PushBool(L, false);
    }
    if (lua_gettop(L) > 3) {  // three arguments are not enough for either
      if (!lua_isnil(L, 3)) {
        const std::wstring arguments = ArgText(L, 3);
        if (FAILED(shell->SetArguments(arguments.c_str())))
          return ReportText(L, L"SetArguments %s failed!\r\n", arguments);
      }
      if (!lua_isnil(L, 4)) {
        const std::wstring description = ArgText(L, 4);
        if (FAILED(shell->SetDescription(description.c_str())))
          return ReportText(L, L"SetDescription %s failed!\r\n", description);
      }
    }
    if (FAILED(shell->SetPath(target.c_str()))) return ReportText(L, L"SetPath %s failed!\r\n", target);
    const std::wstring workFolder = FolderOf(target);
    if (FAILED(shell->SetWorkingDirectory(workFolder.c_str())))
      return ReportText(L, L"SetWorkingDirectory %s failed!\r\n", workFolder);
    if (FAILED(shell->QueryInterface(kPersistFile, file.Out()))) {
      DEBUG_FAILURE(L"QueryInterface IID_IPersistFile failed!");
      return PushBool(L, false);
    }
  }
  if (FAILED(file->Save(link.c_str(), TRUE))) return ReportText(L, L"Save %s failed!\r\n", link);
  DebugLine(L"Save Shortcut %s \r\n", link.c_str());
  return PushBool(L, true);
}

int Lua_RegSvr32(lua_State* L) {
  // Made first so that it runs last: OLE is released before the library is freed.
  HMODULE library = nullptr;
  // Captures by reference because the library is loaded only later; the guard must see the handle
  // as it is at scope end.
  ScopeGuard freeLibrary([&library] {
    if (library) FreeLibrary(library);
    library = nullptr;
  });
  const HRESULT ole = OleInitialize(nullptr);
  ScopeGuard releaseOle([ole] {
    if (SUCCEEDED(ole)) OleUninitialize();
  });

  const std::wstring path = ArgPath(L, 1);
  if (!PathFileExistsW(path.c_str())) {
    DebugNotExists(L"Lua_RegSvr32", path.c_str());
    return PushBool(L, false);
  }
  library = LoadProductLibrary(path.c_str());
  if (!library) {
    const DWORD error = GetLastError();  // the loader's, before the first line is written
    DebugLine(L"Fun:%s, Description: LoadLibrary %s Failed!\r\n", L"Lua_RegSvr32", path.c_str());
    DebugFailure(L"", QUOR_WIDEN(__FILE__), __LINE__, error);
    return PushBool(L, false);
  }
  typedef HRESULT(STDAPICALLTYPE * RegisterFn)();
  // A true second argument registers the library, a false one unregisters it.
  const char* exportName = ArgFlag(L, 2) ? "DllRegisterServer" : "DllUnregisterServer";
  const auto call = reinterpret_cast<RegisterFn>(GetProcAddress(library, exportName));
  // A library without the export yields a null pointer, which gives false without a call.
  // Otherwise the HRESULT decides, and success codes other than S_OK count as true.
  return PushBool(L, call && SUCCEEDED(call()));
}

int Lua_RegistDll(lua_State* L) {
  const HRESULT ole = OleInitialize(nullptr);
  ScopeGuard releaseOle([ole] {
    if (SUCCEEDED(ole)) OleUninitialize();
  });
  const std::wstring path = ArgPath(L, 1);
  if (!PathFileExistsW(path.c_str())) {
    DebugNotExists(L"Lua_RegistDll", path.c_str());
    return PushBool(L, false);
  }
  const std::wstring options = ArgText(L, 2);
  // Both paths are quoted so that spaces do not split them. With options /s and C:\My App\a.dll
  // the line ends in regsvr32.exe" /s "C:\My App\a.dll".
  const std::wstring command =
      L"\"" + SystemProgram(L"regsvr32.exe") + L"\" " + options + L" \"" + path + L"\"";
  const UINT started = WinExec(WideToAnsi(command.c_str()).c_str(), SW_HIDE);
  // True means only that regsvr32 was started. Its exit code is not awaited, so a registration
  // that fails later goes unnoticed here.
  if (started > 32) return PushBool(L, true);
  DebugLine(L"reg failed!!! %d", static_cast<int>(GetLastError()));
  return PushBool(L, false);
}
