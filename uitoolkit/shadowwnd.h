#pragma once
// The soft shadow around a skinned window: a layered, click-through popup just
// below the window in the z-order, larger than it by the shadow's size on every
// side, transparent where the window lies. It follows the window's place, size,
// visibility and DPI scale; the window's own client area is not touched.
#include <windows.h>

class CShadowWnd {
 public:
  CShadowWnd() = default;
  ~CShadowWnd();
  CShadowWnd(const CShadowWnd&) = delete;
  CShadowWnd& operator=(const CShadowWnd&) = delete;

  // size: the shadow's width in pixels (already scaled).
  bool Create(HWND owner, int size);
  // Follows the owner's place and visibility; call on its moves, sizes and shows.
  void Update();
  // Takes effect at the next Update.
  void SetSize(int size);
  int GetSize() const { return m_size; }
  HWND GetHWND() const { return m_hwnd; }
  // The shadow's alpha at a distance (pixels) outside the window's edge.
  static BYTE AlphaAt(int distance, int size);

 private:
  void Repaint(int width, int height);

  HWND m_hwnd = nullptr;
  HWND m_owner = nullptr;
  int m_size = 0;
  SIZE m_painted = {0, 0};
};
