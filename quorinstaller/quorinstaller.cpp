// The entry point: start-up, then the silent or the interactive install.
#include <winsock2.h>  // before windows.h, for curl
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>

#include <curl/curl.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>

#include "quorinstaller/appinstance.h"
#include "quorinstaller/commandlineargs.h"
#include "quorinstaller/dlginstall/dlginstall.h"
#include "quorinstaller/dlginstall/installrules.h"
#include "quorinstaller/installer.h"
#include "quorinstaller/installmgr.h"
#include "quorinstaller/scriptglobals.h"
#include "statreport/mirelstatmodule.h"
#include "uitoolkit/uitoolkit.h"
#include "utility/base/debugchannel.h"
#include "utility/base/exitcodes.h"
#include "utility/base/mirelbaselog.h"
#include "utility/base/moduleresource.h"
#include "utility/base/systemlibrary.h"
#include "utility/base/textconv.h"
#include "utility/quorscriptengine/quorscriptengine.h"

namespace {

const wchar_t kLogName[] = L"MirelTarvoInstall.log";
const wchar_t kDefaultMutexBase[] = L"Global\\{A043B702-166A-4FB8-9733-E2BC4713F36F}";
const wchar_t kProductKey[] = L"SOFTWARE\\MirelTarvo";
const char kStatDispatchHost[] = "stat.example.com";

// The silent install; its folder passes the window's check first, before anything is
// written or closed. Returns the run's exit code.
int RunSilentInstall(lua_State* L) {
  SetGlobalFlag(L, "global_ss_install", true);
  DebugLine(L"global_ss_install==true ~!\r\n");
  DebugLine(L"start ss install!");

  const std::wstring given = GlobalText(L, "global_install_path");
  const std::wstring folder = InstallFolderOfText(given);
  if (!CheckInstallFolder(folder, PayloadNameLengthsOfModule(), /*ownable=*/true)) {
    DebugLine(L"install folder refused: [%s]\r\n", given.c_str());
    if (auto logger = CMirelBaseLog::GetInstance().logger)
      logger->info("install folder refused: [{}]", Utf16ToThreadAnsi(given));
    CoUninitialize();
    return kExitInstallPathRefused;
  }
  SetGlobalText(L, "InstallPath", folder);

  CInstallMgr& manager = CInstallMgr::GetInstance();
  manager.BeforeInstall();
  manager.OnInstall();
  manager.BeforeComplete();
  manager.AfterComplete();

  NotifyListener();
  CoUninitialize();
  return kExitOk;
}

// Hands the skin archive, resource ZIP 249, to the toolkit, which keeps it open in the
// module's memory. False (and debug lines) when it cannot be loaded or is empty.
bool SetSkinFromResource() {
  ModuleResource skin(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(249), L"ZIP");
  if (!skin.loaded()) {
    DEBUG_FAILURE(L"");
    return false;
  }
  if (!skin.data()) {
    DEBUG_FAILURE(L"LockResource failed.");
    return false;
  }
  if (skin.size() == 0) {
    DebugLine(L"ResSize == 0\r\n");
    return false;
  }
  CPaintManagerUI::SetResourceZip(skin.data(), skin.size(), L"");
  return true;
}

// Returns false when the skin cannot be loaded; the run then ends at once. *shown is
// false when the window could not be shown (no skin, or no window made).
bool RunInteractiveInstall(HINSTANCE instance, CDlgInstall& window, bool* shown) {
  *shown = false;
  CPaintManagerUI::SetInstance(instance);
  if (!SetSkinFromResource()) return false;

  if (HMODULE shcore = LoadSystemLibrary(L"Shcore.dll")) {
    typedef HRESULT(WINAPI * SetAwareness)(int);
    auto set = reinterpret_cast<SetAwareness>(GetProcAddress(shcore, "SetProcessDpiAwareness"));
    if (set) set(2);
    FreeLibrary(shcore);
  }

  curl_global_init(CURL_GLOBAL_ALL);
  CSingleT<MirelStatModule>::GetInstance()->Init(kProductKey, ThreadAnsiToUtf16(kStatDispatchHost));

  // Without a window nothing would ever post WM_QUIT: the run ends instead of waiting.
  if (window.Create(nullptr, L"", 0x96C80000, WS_EX_WINDOWEDGE, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, nullptr)) {
    *shown = true;
    CPaintManagerUI::MessageLoop();
  } else {
    DebugLine(L"CDlgInstall create failed\r\n");
  }
  CPaintManagerUI::Term();
  CSingleT<MirelStatModule>::GetInstance()->Uninit();
  curl_global_cleanup();
  CoUninitialize();
  return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  PathAddBackslashW(temp);
  // The log itself writes the dated name (CMirelBaseLog); this undated name is only
  // cleared here, and scheduled for deletion at the end should anything have made it.
  const std::wstring logPath = std::wstring(temp) + kLogName;
  DeleteFileW(logPath.c_str());

  CMirelBaseLog::GetInstance().InitLogger(Utf16ToThreadAnsi(logPath).c_str());

  CommandLineArgs args(GetCommandLineW());
  args.Parse();
  std::wstring value;
  ListenerWindow = args.Get(L"InstallListenWnd", value)
                       ? reinterpret_cast<HWND>(static_cast<UINT_PTR>(wcstoul(value.c_str(), nullptr, 10)))
                       : nullptr;

  QuorScriptEngine& engine = QuorScriptEngine::GetInstance();
  // A script that cannot run at all makes a damaged installer: never a success.
  if (!engine.DoResLua(L"LUA", L"GLOBAL_VAR.LUAC")) {
    DebugLine(L"DoResLua failed, GLOBAL_VAR.LUAC");
    return kExitScriptNotLoaded;
  }
  if (!engine.DoResLua(L"LUA", L"INSTSCRIPT.LUAC")) {
    DebugLine(L"DoResLua failed, INSTSCRIPT.LUAC");
    return kExitScriptNotLoaded;
  }
  lua_State* L = engine.state;

  std::wstring base = GlobalText(L, "global_install_mutex_guid");
  int number = 0;
  if (base.empty()) {
    base = kDefaultMutexBase;
    lua_getglobal(L, "global_app_id");
    number = static_cast<int>(lua_tointegerx(L, -1, nullptr));
    lua_settop(L, -2);
  }
  HANDLE other = CreateAppInstance(base, number);
  if (other && !args.Get(L"InstallSlience", value)) {
    DebugLine(L"CreateAppInstance return true");
    CloseHandle(other);
    return 0;
  }

  CoInitialize(nullptr);
  CInstallMgr::GetInstance().BeforeInit();

  bool silent = args.Get(L"InstallSlience", value) && value == L"true";
  if (!silent && GlobalFlag(L, "global_enable_ss_install"))
    silent = GlobalFlag(L, "global_ss_install");

  std::unique_ptr<CDlgInstall> window;  // the interactive path only
  bool finished = true;
  bool shown = true;
  int silentCode = kExitOk;
  if (silent) {
    silentCode = RunSilentInstall(L);
  } else {
    window.reset(new CDlgInstall());
    finished = RunInteractiveInstall(instance, *window, &shown);
  }
  if (finished && GetFileAttributesW(logPath.c_str()) != INVALID_FILE_ATTRIBUTES)
    MoveFileExW(logPath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  window.reset();
  if (other) CloseHandle(other);
  // An installer whose window cannot be shown has installed nothing: never a success.
  if (!shown) return kExitWindowNotShown;
  return silentCode;
}
