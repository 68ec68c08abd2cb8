#pragma once
// Process exit codes. A run that did not do its job never exits with 0.
enum QuorExitCode {
  kExitOk = 0,
  kExitScriptError = 2,  // the script error box was shown
};
