#pragma once
// Window messages the toolkit posts to its own windows (registered once per process).
#include <windows.h>

namespace UiMessage {
// A layered window repaints its invalidated part and pushes it.
UINT LayeredPaint();
// Queued asynchronous notifications are delivered.
UINT AsyncNotify();
}  // namespace UiMessage
