// The install run of the window: the checks of the install button, the worker that
// raises the two install events, the time-driven progress page, completion and the
// start of the installed program.
#include <windows.h>
#include <process.h>
#include <shellapi.h>

#include <memory>
#include <mutex>
#include <vector>

#include "quorinstaller/dlginstall/dlginstall.h"
#include "quorinstaller/dlginstall/installrules.h"
#include "quorinstaller/dlginstall/userfolders.h"
#include "quorinstaller/installer.h"
#include "quorinstaller/installmgr.h"
#include "quorinstaller/scriptglobals.h"
#include "statreport/mirelstatmodule.h"
#include "utility/base/debugchannel.h"
#include "utility/base/envhelper.h"
#include "utility/base/exitcodes.h"
#include "utility/base/moduleresource.h"
#include "utility/base/scopeguard.h"
#include "utility/base/shellhelpers.h"
#include "utility/base/shellordinals.h"
#include "utility/base/textconv.h"
#include "utility/quorscriptengine/quorscriptengine.h"

namespace {

const UINT TIMER_INSTALL_BACKGROUND = 1989;
const UINT TIMER_INSTALL_PROGRESS = 1990;
const UINT kProgressPeriodMs = 300;
// Added on each progress tick, so the bar follows time and not the worker's real progress.
const int kProgressStep = 2;

const wchar_t kBadPath[] = L"安装路径非法，请重新修改！";
const wchar_t kBadBackupPath[] = L"备份路径非法，请重新修改！";
const wchar_t kErrorCaption[] = L"错误";
const wchar_t kNoticeCaption[] = L"提示";

lua_State* Script() { return QuorScriptEngine::GetInstance().state; }

// Every option box below root, depth first in the toolkit's child order.
void CollectOptions(CControlUI* control, std::vector<COptionUI*>& out) {
  // A missing start page arrives here as null and simply yields no options.
  if (!control) return;
  if (auto* option = static_cast<COptionUI*>(control->GetInterface(L"Option")))
    out.push_back(option);
  // Tested apart from the option check, not as its alternative, so a control that is both is
  // listed and still searched for children.
  if (auto* container = static_cast<CContainerUI*>(control->GetInterface(L"Container")))
    for (int i = 0; i < container->GetCount(); ++i) CollectOptions(container->GetItemAt(i), out);
}

// Size of the payload resource of the running executable; 0 when it has none.
DWORD PayloadSize() { return ModuleResource(GetModuleHandleW(nullptr), L"APP.7Z", L"_7Z").size(); }

}  // namespace

void CDlgInstall::OnBtnInstall(TNotifyUI&) {
  if (!pathEdit_) return;
  // A script's message box has no owner: a click may arrive while the first one is
  // still inside QUORSE_BeforeInstall. One install per run.
  if (inInstallClick_ || installStarted_) return;
  inInstallClick_ = true;
  ScopeGuard endClick([this] { inInstallClick_ = false; });

  lua_State* L = Script();
  const PayloadNameLengths lengths = PayloadNameLengthsOfModule();
  const std::wstring path = InstallFolderOfText(pathEdit_->GetText());
  if (!CheckInstallFolder(path, lengths, /*ownable=*/true)) {
    MessageBoxW(GetHWND(), kBadPath, kErrorCaption, MB_ICONWARNING);
    return;
  }
  SetGlobalText(L, Utf16ToThreadAnsi(pathEdit_->GetUserData()).c_str(), path);

  std::vector<COptionUI*> options;
  CollectOptions(initPage_, options);
  for (COptionUI* option : options)
    SetGlobalFlag(L, Utf16ToThreadAnsi(option->GetUserData()).c_str(), option->IsSelected());

  std::wstring backup = GlobalText(L, "BackUpPath");
  if (!backup.empty()) {
    DebugLine(L"backpath = %s", backup.c_str());
    backup = InstallFolderOfText(backup);
    if (!CheckInstallFolder(backup, lengths, /*ownable=*/false)) {
      MessageBoxW(GetHWND(), kBadBackupPath, kErrorCaption, MB_ICONWARNING);
      return;
    }
  }

  ULONGLONG need = ParseNeededBytes(GlobalText(L, "global_need_disk_space"));
  if (FreeBytesOfDrive(path) < need) {
    MessageBoxW(GetHWND(), NotEnoughSpaceText(need).c_str(), kNoticeCaption, MB_ICONINFORMATION);
    return;
  }

  // The checks left nothing behind: a run that ends in the script's own question
  // leaves no folder. The folders are made once the install goes on.
  installStarted_ = true;
  RaiseOnWindowThread([] { CInstallMgr::GetInstance().BeforeInstall(); });
  CreateDirectoryTree(path.c_str());
  if (!backup.empty()) CreateDirectoryTree(backup.c_str());
  StartInstall();

  std::shared_ptr<MirelStatModule> stat = CSingleT<MirelStatModule>::GetInstance();
  stat->SubstatAction(checkDesktop_ && checkDesktop_->IsSelected() ? ACTION_DESKTOP_LAUNCH_ON
                                                                   : ACTION_DESKTOP_LAUNCH_OFF);
  stat->SubstatAction(checkAutoStartup_ && checkAutoStartup_->IsSelected() ? ACTION_AUTO_STARTUP_ON
                                                                           : ACTION_AUTO_STARTUP_OFF);
}

void CDlgInstall::StartInstall() {
  if (!tab_ || !installPage_ || !progress_ || !captionRow_) return;
  tab_->SelectItem(installPage_, true);
  captionRow_->SetVisible(false);

  if (lua_State* L = Script())
    SetGlobalNumber(L, "global_install_progress_elapse", ProgressElapse(PayloadSize()));

  workerRunning_ = completionPending_ = true;
  BlockSessionEnd();
  uintptr_t worker = _beginthreadex(nullptr, 0, &CDlgInstall::InstallWorker, GetHWND(), 0, nullptr);
  if (!worker) {
    // Nothing would ever complete this install: the run ends here, never as a success.
    const DWORD error = GetLastError();
    DebugLine(L"install worker could not be started (err %lu), the install did not run\r\n", error);
    ExitProcess(kExitScriptFailedQuietly);
  }

  progress_->SetValue(0);
  m_pm.SetTimer(progress_, TIMER_INSTALL_PROGRESS, kProgressPeriodMs);
  m_pm.SetTimer(installPage_, TIMER_INSTALL_BACKGROUND, static_cast<UINT>(installPage_->GetTag()));
  installPage_->SetTag(0);
  CloseHandle(reinterpret_cast<HANDLE>(worker));
}

unsigned __stdcall CDlgInstall::InstallWorker(void* window) {
  try {
    if (HWND product = FindWindowW(L"MirelBaseRecordWnd", L"MirelRecordWnd_Tarvo")) {
      DWORD_PTR ignored = 0;
      SendMessageTimeoutW(product, WM_INSTALL_STARTING, 0, 0,
                          SMTO_BLOCK | SMTO_NOTIMEOUTIFNOTHUNG, 1000, &ignored);
    }
    CInstallMgr::GetInstance().OnInstall();
    CInstallMgr::GetInstance().BeforeComplete();
  } catch (...) {
    // The script work stopped half way: no completion, no product start.
    DebugLine(L"install worker: unexpected exception, the install did not finish\r\n");
    ExitProcess(kExitScriptFailedQuietly);
  }
  ::PostMessageW(static_cast<HWND>(window), WM_INSTALL_WORK_DONE, 0, 0);
  return 0;
}

void CDlgInstall::OnTimer(TNotifyUI& msg) {
  if (installPage_ && msg.pSender == installPage_ && msg.wParam == TIMER_INSTALL_BACKGROUND) {
    // The index runs 1, 2, 0, 1 and so on, since StartInstall leaves the tag at 0 and it is raised
    // before use.
    int index = (installPage_->GetTag() + 1) % 3;
    installPage_->SetTag(index);
    wchar_t image[64] = {};
    _snwprintf(image, 63, L"Image/InstallBk%d.png", index);
    installPage_->SetBkImage(image);
    return;
  }
  if (!progress_ || msg.pSender != progress_ || msg.wParam != TIMER_INSTALL_PROGRESS) return;
  int value = progress_->GetValue();
  // The strict comparison keeps the bar short of its end while the worker runs. With a maximum of
  // 100 it climbs to 98 and waits there, until OnWorkDone sets it to 100 and the next tick
  // completes the install.
  if (value + kProgressStep < progress_->GetMaxValue()) progress_->SetValue(value + kProgressStep);
  UpdateProgressLabel();
  if (lua_State* L = Script()) {
    std::recursive_mutex& lock = CInstallMgr::GetInstance().Lock();
    // A missed lock only skips this tick's value; the next tick writes a newer one.
    if (lock.try_lock()) {  // never wait for a running script
      SetGlobalNumber(L, "global_install_progress_pos", progress_->GetValue());
      lock.unlock();
    }
  }
  if (progress_->GetValue() >= progress_->GetMaxValue()) OnInstallComplete();
}

void CDlgInstall::OnWorkDone(WPARAM) {
  workerRunning_ = false;
  UnblockSessionEnd();
  if (progress_) progress_->SetValue(progress_->GetMaxValue());
}

void CDlgInstall::UpdateProgressLabel() {
  if (progressLabel_ && progress_) progressLabel_->SetText(ProgressLabelText(progress_->GetValue()));
}

void CDlgInstall::OnInstallComplete() {
  // A tick already queued when the timers were killed below must not complete twice.
  if (completed_) return;
  completed_ = true;
  // The install started, so the tab, the progress page, the bar and the caption row
  // exist (StartInstall). The completion page and its start button may be missing:
  // the install still completes, without what cannot be shown.
  m_pm.KillTimer(installPage_, TIMER_INSTALL_BACKGROUND);
  m_pm.KillTimer(progress_, TIMER_INSTALL_PROGRESS);
  progress_->SetValue(progress_->GetMaxValue());
  UpdateProgressLabel();
  UpdateWindow(GetHWND());
  captionRow_->SetVisible(true);
  NotifyListener();  // runs messages sent to this window meanwhile: closing is still refused
  BringToFront(GetHWND());

  if (GetOwnFileName().find(L"@ung") != std::wstring::npos) {
    std::wstring folder = GetUserDataDir(L"Ombrel\\MirelSearch");
    if (!folder.empty()) {
      ShellCreateDirectory(folder.c_str(), GetHWND());
      wchar_t index[16] = {};
      _snwprintf(index, 15, L"%d", 5);
      WritePrivateProfileStringW(L"MirelSearch", L"GuideNewbieIndex", index,
                                 (folder + L"Config.ini").c_str());
    }
  }

  // Without a completion page to show, the product starts as if none were wanted.
  if (GlobalFlag(Script(), "global_show_completewindow") && tab_->SelectItem(completePage_, false)) {
    if (btnStart_) btnStart_->SetFocus();
  } else {
    StartInstalledApp();
  }
  completionPending_ = false;  // the window may close from now on
}

void CDlgInstall::StartInstalledApp() {
  // The product starts once, however many clicks arrive while its start event runs.
  if (appStarted_) return;
  appStarted_ = true;
  lua_State* L = Script();
  std::wstring path = GlobalText(L, "global_install_path");
  // Only the folder is expanded; the program name is appended afterwards and stays as the script
  // gave it.
  ExpandEnvInPlace(path);
  path += L"\\" + GlobalText(L, "global_main_app_name");
  std::wstring arguments = GlobalText(L, "global_start_parameter");
  if (GlobalFlag(L, "global_startuseexplorer_level")) {
    DebugLine(L"ProcessLauncherExplorerLevel~!\r\n");
    LaunchViaExplorer(path, arguments);
  } else {
    ShellExecuteW(nullptr, nullptr, path.c_str(), arguments.c_str(), nullptr, SW_SHOWNORMAL);
  }
  // The close request is posted after this event has returned, since WM_CLOSE is refused while a
  // script event is on the stack.
  RaiseOnWindowThread([] { CInstallMgr::GetInstance().AfterComplete(); });
  ::PostMessageW(GetHWND(), WM_CLOSE, 1, 0);
}
