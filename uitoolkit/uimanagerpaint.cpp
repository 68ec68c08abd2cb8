// CPaintManagerUI: invalidation, layout and painting into the 32-bit back buffer.
#include <algorithm>
#include <cstring>

#include "uitoolkit/controlui.h"
#include "uitoolkit/renderengine.h"
#include "uitoolkit/uimanager.h"
#include "uitoolkit/uimessages.h"
#include "utility/base/dib32.h"

UINT UiMessage::LayeredPaint() {
  static UINT id = ::RegisterWindowMessageW(L"UiToolkit.LayeredPaint");
  return id;
}

UINT UiMessage::AsyncNotify() {
  static UINT id = ::RegisterWindowMessageW(L"UiToolkit.AsyncNotify");
  return id;
}

void CPaintManagerUI::Invalidate() {
  SIZE client = GetClientSize();
  Invalidate(RECT{0, 0, client.cx, client.cy});
}

void CPaintManagerUI::Invalidate(const RECT& rcIn) {
  if (!m_hWndPaint) return;
  RECT rc = rcIn;
  if (rc.right <= rc.left || rc.bottom <= rc.top) return;
  ::UnionRect(&m_rcDirty, &m_rcDirty, &rc);
  if (m_bLayered) {
    if (!m_bPaintPending) {
      m_bPaintPending = true;
      ::PostMessageW(m_hWndPaint, UiMessage::LayeredPaint(), 0, 0);
    }
  } else {
    ::InvalidateRect(m_hWndPaint, &rc, FALSE);
  }
}

void CPaintManagerUI::ReleaseOffscreen() {
  if (m_hDcOffscreen) {
    ::SelectObject(m_hDcOffscreen, m_hbmpOld);
    ::DeleteDC(m_hDcOffscreen);
    m_hDcOffscreen = nullptr;
  }
  if (m_hbmpOffscreen) ::DeleteObject(m_hbmpOffscreen);
  m_hbmpOffscreen = nullptr;
  m_hbmpOld = nullptr;
  m_pOffscreenBits = nullptr;
  m_szOffscreen = SIZE{0, 0};
}

void CPaintManagerUI::EnsureOffscreen() {
  SIZE client = GetClientSize();
  if (m_hDcOffscreen && client.cx == m_szOffscreen.cx && client.cy == m_szOffscreen.cy) return;
  ReleaseOffscreen();
  if (client.cx <= 0 || client.cy <= 0) return;
  void* bits = nullptr;
  m_hbmpOffscreen = CreateDib32(client.cx, client.cy, &bits);
  if (!m_hbmpOffscreen) return;
  m_hDcOffscreen = ::CreateCompatibleDC(m_hDcPaint);
  m_hbmpOld = ::SelectObject(m_hDcOffscreen, m_hbmpOffscreen);
  m_pOffscreenBits = static_cast<DWORD*>(bits);
  m_szOffscreen = client;
  m_rcDirty = RECT{0, 0, client.cx, client.cy};
}

void CPaintManagerUI::Paint() {
  m_bPaintPending = false;
  if (!m_hWndPaint || !m_pRoot) return;
  EnsureOffscreen();
  if (!m_hDcOffscreen) return;
  RECT client = {0, 0, m_szOffscreen.cx, m_szOffscreen.cy};
  if (m_bUpdateNeeded || m_bFirstLayout) {
    m_bUpdateNeeded = false;
    m_bFirstLayout = false;
    try {
      m_pRoot->SetPos(client, false);
    } catch (...) {
    }
    m_rcDirty = client;
  }
  RECT dirty;
  if (!::IntersectRect(&dirty, &m_rcDirty, &client)) return;
  m_rcDirty = RECT{0, 0, 0, 0};
  ::GdiFlush();
  for (LONG y = dirty.top; y < dirty.bottom; ++y) {
    std::memset(m_pOffscreenBits + y * m_szOffscreen.cx + dirty.left, 0,
                (dirty.right - dirty.left) * sizeof(DWORD));
  }
  // A control that throws ends the frame where it stands: the DC gets back its own
  // clip and saved states (a state left behind would clip every later paint), and
  // what was drawn is shown.
  int saved = ::SaveDC(m_hDcOffscreen);
  ::IntersectClipRect(m_hDcOffscreen, dirty.left, dirty.top, dirty.right, dirty.bottom);
  const CPaintSurface surface(m_hDcOffscreen, m_pOffscreenBits, m_szOffscreen.cx, m_szOffscreen.cy);
  try {
    m_pRoot->DoPaint(surface, dirty);
  } catch (...) {
  }
  ::RestoreDC(m_hDcOffscreen, saved);
  ::GdiFlush();
  if (m_bLayered) {
    PushLayered(dirty);
  } else {
    HDC hdc = ::GetDC(m_hWndPaint);
    ::BitBlt(hdc, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top,
             m_hDcOffscreen, dirty.left, dirty.top, SRCCOPY);
    ::ReleaseDC(m_hWndPaint, hdc);
  }
}

void CPaintManagerUI::PushLayered(const RECT& dirty) {
  RECT window;
  ::GetWindowRect(m_hWndPaint, &window);
  POINT dst = {window.left, window.top};
  SIZE size = m_szOffscreen;
  POINT src = {0, 0};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UPDATELAYEREDWINDOWINFO info = {};
  info.cbSize = sizeof(info);
  info.pptDst = &dst;
  info.psize = &size;
  info.hdcSrc = m_hDcOffscreen;
  info.pptSrc = &src;
  info.pblend = &blend;
  info.dwFlags = ULW_ALPHA;
  info.prcDirty = &dirty;
  if (!::UpdateLayeredWindowIndirect(m_hWndPaint, &info)) {
    ::UpdateLayeredWindow(m_hWndPaint, nullptr, &dst, &size, m_hDcOffscreen, &src, 0, &blend, ULW_ALPHA);
  }
}
