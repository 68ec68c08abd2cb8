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
  // WM_INSTALL_WORK_DONE, WM_CLOSE refused while IsCloseRefused(), and the end of
  // the session while the install worker runs.
  LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
  // The system's close command (Alt+F4) on the start page asks as the close button does.
  LRESULT OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
  const NotifyMap* GetMessageMap() const override;

  // Start page set-up: the start-up option from its globals, the path field's
  // "$name$" placeholder replaced by the global's text.
  void InitInstallPage();

  // The close question of the start page; on OK the window closes.
  void AskToQuit();

  // Notification handlers (the notification map).
  void OnBtnClose(TNotifyUI& msg);
  void OnBtnLicenceLink(TNotifyUI& msg);
  void OnBtnInstall(TNotifyUI& msg);
  void OnBtnSelectPath(TNotifyUI& msg);
  void OnBtnStart(TNotifyUI& msg);
  void OnCheckLicence(TNotifyUI& msg);
  void OnTimer(TNotifyUI& msg);

  // The install run.
  // Shows the progress page and starts the worker and the timers; a worker that
  // cannot be started ends the process with kExitScriptFailedQuietly.
  void StartInstall();
  void OnWorkDone(WPARAM wParam);
  void UpdateProgressLabel();
  // Tells the listener and shows the completion page, or starts the product when the
  // configuration or the skin has no completion page.
  void OnInstallComplete();
  void StartInstalledApp();
  // Thread function of the install worker; the argument is the window handle.
  static unsigned __stdcall InstallWorker(void* window);

  // True while the window must not close: an install was started and its completion
  // has not returned yet (its listener notice runs messages sent to the window), or
  // this thread is inside a script event raised by a handler (the script state and
  // this window's controls are in use further up the stack).
  bool IsCloseRefused() const { return completionPending_ || scriptDepth_ > 0; }
  // Raises one script event on this thread with closing refused and the window
  // disabled meanwhile: a question box of the script has no owner, and input to the
  // window would change choices the event is acting on.
  void RaiseOnWindowThread(void (*raise)());
  // While such an event holds the window disabled, whatever brings the window forward
  // brings the event's box (no owner, same thread) forward instead: to the front with
  // the keyboard, or at least above the window.
  void RaiseScriptBox(bool toFront);

  // The end of the session (sessionend.cpp). While the install worker runs, the
  // session's end is refused with a reason shown by Windows; a forced end then ends
  // the run with kExitSessionEnded. Otherwise both keep the default handling.
  void BlockSessionEnd();
  void UnblockSessionEnd();
  bool OnSessionEndMessage(UINT message, WPARAM wParam, LRESULT& result);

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
  bool completionPending_ = false;  // the worker was started, OnInstallComplete not yet returned
  bool completed_ = false;       // OnInstallComplete has run
  bool appStarted_ = false;      // StartInstalledApp has run
  int scriptDepth_ = 0;
};
