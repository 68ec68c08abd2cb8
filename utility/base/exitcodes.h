#pragma once
// Process exit codes. A run that did not do its job never exits with 0.
// The shipped install script ends the process with the script-side codes itself
// (resources/scripts/instscript.lua keeps the same numbers).
enum QuorExitCode {
  kExitOk = 0,                // the install ran to its end, or a second instance stopped
  kExitScriptError = 2,       // the script error box was shown
  kExitPayloadFailed = 3,     // the payload could not be extracted
  kExitWindowsTooOld = 4,     // Windows older than 7
  kExitInstallRefused = 5,    // an install over an earlier one of the same channel is refused
  kExitProductRunning = 6,    // the user would not let the running product be closed
  kExitInstallPathRefused = 7,  // the install folder given on the command line names no drive
  kExitScriptFailedQuietly = 8,  // a script call failed where no error box could be shown,
                                 // or the install worker could not be started
  kExitScriptNotLoaded = 9,   // the configuration or install script could not be run at all
  kExitWindowNotShown = 10,   // the installer window's skin could not be loaded, or the window made
  kExitSessionEnded = 11,     // the session ended (Windows forced it) while the install worker ran
};
