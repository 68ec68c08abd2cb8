#pragma once
// The window of an interactive install: three pages in one tab layout (start, progress,
// completion) with a floating row of caption buttons, built from the skin file
// "Layout/Layout.xml" of the skin archive. This class is glue only: it looks the
// controls up, reads and writes script globals and runs the install; the toolkit draws.
#include <windows.h>

#include <string>

#include "uitoolkit/uitoolkit.h"

class CDlgInstall : public WindowImplBase {
 public:
  CDlgInstall() = default;
  ~CDlgInstall() override = default;

  // Builds the static map of control notifications (static initialisation, before
  // wWinMain); always true.
  static bool BuildNotifyMap();

  const wchar_t* GetWindowClassName() const override;

 protected:
  std::wstring GetSkinFile() override;
  void InitWindow() override;
  // Posts WM_QUIT: the message loop of start-up ends with this window.
  LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
  // WM_INSTALL_WORK_DONE, and WM_CLOSE refused while IsCloseRefused().
  LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
  const NotifyMap* GetMessageMap() const override;

  // Start page set-up: the start-up option from its globals, the path field's
  // "$name$" placeholder replaced by the global's text.
  void InitInstallPage();

  // Notification handlers (the notification map).
  void OnBtnClose(TNotifyUI& msg);
  void OnBtnLicenceLink(TNotifyUI& msg);
  void OnBtnInstall(TNotifyUI& msg);
  void OnBtnSelectPath(TNotifyUI& msg);
  void OnBtnStart(TNotifyUI& msg);
  void OnCheckLicence(TNotifyUI& msg);
  void OnTimer(TNotifyUI& msg);

  // The install run.
  void StartInstall();
  void OnWorkDone(WPARAM wParam);
  void UpdateProgressLabel();
  void OnInstallComplete();
  void StartInstalledApp();
  // Thread function of the install worker; the argument is the window handle.
  static unsigned __stdcall InstallWorker(void* window);

  // True while the window must not close: the install worker runs, or this thread is
  // inside a script event raised by a handler (the script state and this window's
  // controls are in use further up the stack).
  bool IsCloseRefused() const { return workerRunning_ || scriptDepth_ > 0; }
  // Raises one script event on this thread with closing refused meanwhile.
  void RaiseOnWindowThread(void (*raise)());

  // Controls of the skin; null when missing or of another class.
  CTabLayoutUI* tab_ = nullptr;
  CVerticalLayoutUI* initPage_ = nullptr;
  CVerticalLayoutUI* installPage_ = nullptr;
  CVerticalLayoutUI* completePage_ = nullptr;
  CHorizontalLayoutUI* captionRow_ = nullptr;
  CButtonUI* btnInstall_ = nullptr;
  CRichEditUI* pathEdit_ = nullptr;
  COptionUI* checkDesktop_ = nullptr;
  COptionUI* checkAutoStartup_ = nullptr;
  COptionUI* checkLicence_ = nullptr;
  CProgressUI* progress_ = nullptr;
  CLabelUI* progressLabel_ = nullptr;
  CButtonUI* btnStart_ = nullptr;

  // Once-only guards: a script event may show a message box without an owner, so the
  // window keeps taking clicks (and timer ticks) while one of these runs.
  bool inInstallClick_ = false;  // OnBtnInstall is on the stack
  bool installStarted_ = false;  // the checks passed: this run installs once
  bool workerRunning_ = false;   // started, WM_INSTALL_WORK_DONE not yet received
  bool completed_ = false;       // OnInstallComplete has run
  bool appStarted_ = false;      // StartInstalledApp has run
  int scriptDepth_ = 0;
};
