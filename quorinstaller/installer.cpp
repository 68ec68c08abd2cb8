/*
 * Tells the caller's listener window that the install has finished, with a limited wait.
 */
#include "quorinstaller/installer.h"

HWND ListenerWindow = nullptr;

void NotifyListener() {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(ListenerWindow, WM_INSTALL_FINISHED, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                      kListenerWaitMs, &ignored);
}
