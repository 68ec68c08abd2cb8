#pragma once
// What the installer shares with its window and its caller.
#include <windows.h>

// Sent (not posted) to ListenerWindow when an install has finished.
const UINT WM_INSTALL_FINISHED = 3014;
// Posted by the install worker to the window when the script work is done.
const UINT WM_INSTALL_WORK_DONE = 0x2B18;
// Sent to the running product's window before the install work starts.
const UINT WM_INSTALL_STARTING = 3023;

// The caller's listener window from /InstallListenWnd; 0 when absent.
extern HWND ListenerWindow;

// How long the listener may take over WM_INSTALL_FINISHED; a hung one is not waited for.
const UINT kListenerWaitMs = 10000;

// Sends WM_INSTALL_FINISHED to ListenerWindow (nothing happens for 0) and returns when
// the listener has handled it, or has not answered within kListenerWaitMs.
void NotifyListener();
