#include "uitoolkit/shadowwnd.h"

#include <algorithm>
#include <cmath>

#include "uitoolkit/windowwnd.h"
#include "utility/base/dib32.h"

namespace {
const wchar_t kClassName[] = L"UiToolkitShadow";
const int kMaxAlpha = 72;

bool RegisterShadowClass() {
  static bool registered = RegisterHelperWindowClass(kClassName, &DefWindowProcW, 0);
  return registered;
}
}  // namespace

CShadowWnd::~CShadowWnd() {
  if (m_hwnd && ::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
}

BYTE CShadowWnd::AlphaAt(int distance, int size) {
  if (size <= 0 || distance >= size) return 0;
  if (distance < 0) distance = 0;
  double t = 1.0 - (distance + 0.5) / size;  // 1 at the edge, 0 at the outer border
  return static_cast<BYTE>(kMaxAlpha * t * t);
}

bool CShadowWnd::Create(HWND owner, int size) {
  if (m_hwnd || !owner || !RegisterShadowClass()) return false;
  m_owner = owner;
  m_size = size;
  m_hwnd = ::CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName,
                             L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  return m_hwnd != nullptr;
}

void CShadowWnd::SetSize(int size) {
  if (size == m_size) return;
  m_size = size;
  m_painted = SIZE{0, 0};
}

void CShadowWnd::Update() {
  if (!m_hwnd) return;
  if (!::IsWindow(m_owner) || !::IsWindowVisible(m_owner) || ::IsIconic(m_owner) || ::IsZoomed(m_owner)) {
    ::ShowWindow(m_hwnd, SW_HIDE);
    return;
  }
  RECT owner;
  ::GetWindowRect(m_owner, &owner);
  int width = owner.right - owner.left + 2 * m_size, height = owner.bottom - owner.top + 2 * m_size;
  if (width != m_painted.cx || height != m_painted.cy) Repaint(width, height);
  ::SetWindowPos(m_hwnd, m_owner, owner.left - m_size, owner.top - m_size, width, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CShadowWnd::Repaint(int width, int height) {
  void* bits = nullptr;
  HBITMAP bitmap = CreateDib32(width, height, &bits);
  if (!bitmap) return;
  auto* pixels = static_cast<DWORD*>(bits);
  const int inner = m_size;
  for (int y = 0; y < height; ++y) {
    int dy = y < inner ? inner - y : (y >= height - inner ? y - (height - inner - 1) : 0);
    for (int x = 0; x < width; ++x) {
      int dx = x < inner ? inner - x : (x >= width - inner ? x - (width - inner - 1) : 0);
      if (dx == 0 && dy == 0) continue;  // under the window
      int distance = static_cast<int>(std::lround(std::sqrt(static_cast<double>(dx * dx + dy * dy)))) - 1;
      DWORD alpha = AlphaAt(distance, m_size);
      pixels[y * width + x] = alpha << 24;  // black, premultiplied
    }
  }
  HDC screen = ::GetDC(nullptr);
  HDC mem = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(mem, bitmap);
  POINT src = {0, 0};
  SIZE size = {width, height};
  RECT owner;
  ::GetWindowRect(m_owner, &owner);
  POINT dst = {owner.left - m_size, owner.top - m_size};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::UpdateLayeredWindow(m_hwnd, screen, &dst, &size, mem, &src, 0, &blend, ULW_ALPHA);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::ReleaseDC(nullptr, screen);
  ::DeleteObject(bitmap);
  m_painted = size;
}
