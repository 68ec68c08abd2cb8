#pragma once
// The numbered actions the installer window reports (MirelStatModule::SubstatAction).
enum : int {
  ACTION_DESKTOP_LAUNCH_ON = 25103,   // desktop option selected
  ACTION_DESKTOP_LAUNCH_OFF = 25104,  // not selected, or no such option box
  ACTION_AUTO_STARTUP_ON = 25105,     // start-with-Windows option selected
  ACTION_AUTO_STARTUP_OFF = 25106,    // not selected, or no such option box
};
