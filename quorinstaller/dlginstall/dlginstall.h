#pragma once
// The installer window (pages, install run, folder picker).
#include "uitoolkit/uitoolkit.h"

class CDlgInstall : public CWindowWnd {
 public:
  // Builds the static map of control notifications (static initialisation).
  static bool BuildNotifyMap();
  const wchar_t* GetWindowClassName() const override { return L"CDlgInstall"; }

 protected:
  // Not built yet: creation is refused, so the interactive path ends.
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    return msg == WM_CREATE ? -1 : CWindowWnd::HandleMessage(msg, wParam, lParam);
  }
};
