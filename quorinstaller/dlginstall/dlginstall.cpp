#include "quorinstaller/dlginstall/dlginstall.h"

#include <shellapi.h>

#include "quorinstaller/installer.h"
#include "quorinstaller/installmgr.h"
#include "quorinstaller/scriptglobals.h"
#include "utility/base/debugchannel.h"
#include "utility/base/textconv.h"
#include "utility/quorscriptengine/quorscriptengine.h"

namespace {

const wchar_t kQuitQuestion[] = L"您确定要退出安装程序？";
const wchar_t kQuitCaption[] = L"提醒";
const wchar_t kPlaceholderSeparator[] = L"-----------------------------";

// Posted to the window: the script's box comes forward once the message that asked
// for it has been handled. wParam: 1 to the front with the keyboard, 0 only above the
// window.
const UINT kRaiseScriptBox = WM_APP + 1;

lua_State* Script() { return QuorScriptEngine::GetInstance().state; }

// How far message brings the window forward: to the front (its activation, or a press
// on it while it is disabled), to a new place in the z-order, or not at all (-1).
int BringsForward(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE: return LOWORD(wParam) != WA_INACTIVE ? 1 : -1;
    case WM_WINDOWPOSCHANGED:
      return reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_NOZORDER ? -1 : 0;
    case WM_SETCURSOR:
      return LOWORD(lParam) == static_cast<WORD>(HTERROR) &&
                     (HIWORD(lParam) == WM_LBUTTONDOWN || HIWORD(lParam) == WM_RBUTTONDOWN ||
                      HIWORD(lParam) == WM_MBUTTONDOWN)
                 ? 1
                 : -1;
    default: return -1;
  }
}

// The visible, enabled dialog box of this thread other than window; null when none.
// A script's box has no owner, so the thread is where it is found.
struct ThreadDialog {
  HWND window;
  HWND found = nullptr;

  static BOOL CALLBACK Visit(HWND candidate, LPARAM param) {
    auto* self = reinterpret_cast<ThreadDialog*>(param);
    wchar_t name[8] = {};
    if (candidate == self->window || !IsWindowVisible(candidate) || !IsWindowEnabled(candidate) ||
        !GetClassNameW(candidate, name, 8) || wcscmp(name, L"#32770") != 0)
      return TRUE;
    self->found = candidate;
    return FALSE;
  }
  static HWND Find(HWND window) {
    ThreadDialog search{window};
    EnumThreadWindows(GetCurrentThreadId(), Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
};

bool IsAbove(HWND upper, HWND lower) {
  for (HWND below = GetWindow(upper, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
    if (below == lower) return true;
  return false;
}

// The control cast to its class by interface name; null when it is of another class.
template <typename T>
T* As(CControlUI* control, const wchar_t* interfaceName) {
  // GetInterface hands back an untyped pointer, so T and interfaceName must name the same class;
  // the compiler cannot check that they match.
  return control ? static_cast<T*>(control->GetInterface(interfaceName)) : nullptr;
}

CNotifyPump::NotifyMap& Map() {
  // Built on first use and kept until the program exits, so the pointer GetMessageMap hands out
  // stays valid.
  static CNotifyPump::NotifyMap map;
  return map;
}

}  // namespace

bool CDlgInstall::BuildNotifyMap() {
  CNotifyPump::NotifyMap& map = Map();
  map.Add(L"click", L"BtnClose", &CDlgInstall::OnBtnClose);
  map.Add(L"click", L"BtnLicenceLink", &CDlgInstall::OnBtnLicenceLink);
  map.Add(L"click", L"BtnInstall", &CDlgInstall::OnBtnInstall);
  map.Add(L"click", L"BtnSelectPath", &CDlgInstall::OnBtnSelectPath);
  map.Add(L"click", L"BtnStart", &CDlgInstall::OnBtnStart);
  map.Add(L"selectchanged", L"CheckLicence", &CDlgInstall::OnCheckLicence);
  map.Add(L"timer", L"", &CDlgInstall::OnTimer);
  return true;
}

const wchar_t* CDlgInstall::GetWindowClassName() const { return L"CDlgInstall"; }

std::wstring CDlgInstall::GetSkinFile() { return L"Layout/Layout.xml"; }

const CNotifyPump::NotifyMap* CDlgInstall::GetMessageMap() const { return &Map(); }

void CDlgInstall::InitWindow() {
  SetIcon(128);
  m_pm.SetEditMenuTexts(EditMenuTexts{L"撤销(&U)", L"重做(&R)", L"剪切(&T)", L"复制(&C)", L"粘贴(&P)",
                                      L"删除(&D)", L"全选(&A)"});

  std::wstring title = GlobalText(Script(), "global_product_name") + L"安装";
  SetWindowTextW(GetHWND(), title.c_str());

  tab_ = As<CTabLayoutUI>(m_pm.FindControl(L"TabMain"), L"TabLayout");
  initPage_ = As<CVerticalLayoutUI>(m_pm.FindControl(L"VertInitView"), L"VerticalLayout");
  installPage_ = As<CVerticalLayoutUI>(m_pm.FindControl(L"VertInstallView"), L"VerticalLayout");
  completePage_ = As<CVerticalLayoutUI>(m_pm.FindControl(L"VertCompleteView"), L"VerticalLayout");
  captionRow_ = As<CHorizontalLayoutUI>(m_pm.FindControl(L"HorizCaptionBtn"), L"HorizontalLayout");
  auto below = [this](CControlUI* page, const wchar_t* name) {
    return page ? m_pm.FindSubControlByName(page, name) : nullptr;
  };
  btnInstall_ = As<CButtonUI>(below(initPage_, L"BtnInstall"), L"Button");
  pathEdit_ = As<CRichEditUI>(below(initPage_, L"EditInstallPath"), L"RichEdit");
  checkDesktop_ = As<COptionUI>(below(initPage_, L"CheckDesktopLaunch"), L"Option");
  checkAutoStartup_ = As<COptionUI>(below(initPage_, L"CheckAutoStartup"), L"Option");
  checkLicence_ = As<COptionUI>(below(initPage_, L"CheckLicence"), L"Option");
  progress_ = As<CProgressUI>(below(installPage_, L"ProgressInstall"), L"Progress");
  progressLabel_ = As<CLabelUI>(below(installPage_, L"LabelInstallValue"), L"Label");
  btnStart_ = As<CButtonUI>(below(completePage_, L"BtnStart"), L"Button");

  CPaintManagerUI::SetAllDPI(CDPI::SnapDPI(CDPI::GetDPIOfWindow(GetHWND())));
  InitInstallPage();
  CenterWindow();
}

// Sets the startup check box from the script's globals, then replaces a $name$ placeholder in the
// path box with the script global of that name. Only the first name found is looked up, but each
// occurrence of it is replaced. With the global name set to Quor, D:\$name$\App becomes
// D:\Quor\App.
void CDlgInstall::InitInstallPage() {
  if (!initPage_) return;
  lua_State* L = Script();
  bool visible = GlobalFlag(L, "global_startup_check_visable");
  bool wanted = GlobalFlag(L, "global_startup_check");
  if (checkAutoStartup_) {
    checkAutoStartup_->SetVisible(visible);
    checkAutoStartup_->Selected(wanted, true);
  }
  if (!pathEdit_) return;
  std::wstring text = pathEdit_->GetText();
  DebugLine(L"%s", text.c_str());
  size_t open = text.find(L'$');
  // When there is no first $, npos is passed on as it is; open + 1 would wrap to 0 and search from
  // the start. In D:\$name$\App, open is 3 and close is 8, so the name is the 4 characters from
  // position 4.
  size_t close = open == std::wstring::npos ? open : text.find(L'$', open + 1);
  if (close == std::wstring::npos) return;
  std::wstring name = text.substr(open + 1, close - open - 1);
  DebugLine(L"%s", name.c_str());
  std::wstring value = GlobalText(L, Utf16ToThreadAnsi(name).c_str());
  // An unset or empty global leaves the placeholder in the box as it was.
  if (value.empty()) return;
  const std::wstring placeholder = L"$" + name + L"$";
  // The search goes on behind the inserted value, so a value that itself contains the placeholder
  // cannot keep the loop running forever.
  for (size_t at = text.find(placeholder); at != std::wstring::npos;
       at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  pathEdit_->SetText(text);
  DebugLine(L"%s", kPlaceholderSeparator);
  DebugLine(L"%s", text.c_str());
  DebugLine(L"%s", kPlaceholderSeparator);
}

void CDlgInstall::OnBtnClose(TNotifyUI&) {
  if (completePage_ && completePage_->IsVisible()) {
    StartInstalledApp();
    return;
  }
  AskToQuit();
}

void CDlgInstall::AskToQuit() {
  if (MessageBoxW(GetHWND(), kQuitQuestion, kQuitCaption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
    ::PostMessageW(GetHWND(), WM_CLOSE, 2, 0);
}

LRESULT CDlgInstall::OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  // A WM_CLOSE sent by another program still closes at once: only the command asks.
  if ((wParam & 0xFFF0) == SC_CLOSE && initPage_ && initPage_->IsVisible() && !installStarted_) {
    AskToQuit();
    handled = TRUE;
    return 0;
  }
  return WindowImplBase::OnSysCommand(message, wParam, lParam, handled);
}

void CDlgInstall::OnBtnLicenceLink(TNotifyUI&) {
  std::wstring url = GlobalText(Script(), "global_licence_url");
  ShellExecuteW(nullptr, nullptr, url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CDlgInstall::OnCheckLicence(TNotifyUI&) {
  // The install button follows the licence box: ticked enables it, cleared disables it.
  if (checkLicence_ && btnInstall_) btnInstall_->SetEnabled(checkLicence_->IsSelected());
}

void CDlgInstall::OnBtnStart(TNotifyUI&) { StartInstalledApp(); }

void CDlgInstall::RaiseOnWindowThread(void (*raise)()) {
  HWND window = GetHWND();
  const bool wasForeground = GetForegroundWindow() == window;
  const bool wasEnabled = !EnableWindow(window, FALSE);
  ++scriptDepth_;
  struct Restore {
    HWND window;
    bool enable, foreground;
    int& depth;
    ~Restore() {
      --depth;
      if (!enable) return;
      EnableWindow(window, TRUE);
      // The script's box took the activation while the window could not.
      if (foreground && GetForegroundWindow() != window) SetForegroundWindow(window);
    }
  } restore{window, wasEnabled, wasForeground, scriptDepth_};
  raise();
}

void CDlgInstall::RaiseScriptBox(bool toFront) {
  HWND window = GetHWND();
  if (scriptDepth_ == 0 || IsWindowEnabled(window)) return;
  HWND box = ThreadDialog::Find(window);
  if (!box) return;
  if (toFront || !IsAbove(box, window))
    SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (toFront) SetForegroundWindow(box);
}

LRESULT CDlgInstall::HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                         BOOL& handled) {
  if (message == kRaiseScriptBox) {
    RaiseScriptBox(wParam != 0);
    handled = TRUE;
    return 0;
  }
  if (scriptDepth_ > 0) {
    int forward = BringsForward(message, wParam, lParam);
    if (forward >= 0) ::PostMessageW(GetHWND(), kRaiseScriptBox, forward, 0);
  }
  // Alt+F4, the system menu and WM_CLOSE from outside all arrive as WM_CLOSE.
  if (message == WM_CLOSE && IsCloseRefused()) {
    handled = TRUE;
    return 0;
  }
  if (message == WM_INSTALL_WORK_DONE) OnWorkDone(wParam);
  LRESULT result = 0;
  if (OnSessionEndMessage(message, wParam, result)) {
    handled = TRUE;
    return result;
  }
  return WindowImplBase::HandleCustomMessage(message, wParam, lParam, handled);
}

LRESULT CDlgInstall::OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  // Puts WM_QUIT in this thread's queue, which ends a GetMessageW loop running on it.
  PostQuitMessage(0);
  return WindowImplBase::OnDestroy(message, wParam, lParam, handled);
}
