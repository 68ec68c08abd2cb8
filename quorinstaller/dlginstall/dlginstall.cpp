#include "quorinstaller/dlginstall/dlginstall.h"

// Not built yet: the window has no notifications and cannot be created.
bool CDlgInstall::BuildNotifyMap() { return true; }
