#include "uitoolkit/uitoolkit.h"

namespace {
HINSTANCE g_instance = nullptr;
const void* g_zip = nullptr;
unsigned g_zipSize = 0;
}  // namespace

void CPaintManagerUI::SetInstance(HINSTANCE instance) { g_instance = instance; }
HINSTANCE CPaintManagerUI::GetInstance() { return g_instance; }

void CPaintManagerUI::SetResourceZip(const void* data, unsigned size, const wchar_t*) {
  g_zip = data;
  g_zipSize = size;
}

void CPaintManagerUI::MessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void CPaintManagerUI::Term() {
  g_zip = nullptr;
  g_zipSize = 0;
}

// Not built yet: no window class of the toolkit exists.
HWND CWindowWnd::Create(HWND, const wchar_t*, DWORD, DWORD, int, int, int, int, HMENU) {
  return nullptr;
}
