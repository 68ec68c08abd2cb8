#pragma once
// The abort/retry/ignore question box of the script API.
#include <windows.h>

// Shows text under caption with abort, retry and ignore buttons and a question icon,
// no owner. Either may be a string-resource id of the own module (MAKEINTRESOURCEW);
// a null caption shows the system's default. Returns IDABORT, IDRETRY or IDIGNORE,
// 0 when a buffer for a string resource cannot be had (or what MessageBoxW gives).
int ConfirmMessageBox(const wchar_t* text, const wchar_t* caption);
