#pragma once
// The installer window (pages, install run, folder picker).
#include "uitoolkit/uitoolkit.h"

class CDlgInstall : public CWindowWnd {
 public:
  // Builds the static map of control notifications (static initialisation).
  static bool BuildNotifyMap();
};
