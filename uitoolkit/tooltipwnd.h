#pragma once
// The toolkit's tooltip: a small top-most popup owned by the window, drawn in the
// skin's tooltip colours, shown under the mouse until hidden.
#include <windows.h>

#include <string>

class CTooltipWnd {
 public:
  CTooltipWnd() = default;
  ~CTooltipWnd();
  CTooltipWnd(const CTooltipWnd&) = delete;
  CTooltipWnd& operator=(const CTooltipWnd&) = delete;

  // Shows the text below and right of pt (screen coordinates); colours 0xAARRGGBB.
  void Show(HWND owner, POINT pt, const std::wstring& text, HFONT font, DWORD bkColor, DWORD textColor);
  void Hide();
  HWND GetHWND() const { return m_hwnd; }
  const std::wstring& GetText() const { return m_text; }
  bool IsShown() const { return m_hwnd && ::IsWindowVisible(m_hwnd); }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnPaint();

  HWND m_hwnd = nullptr;
  HWND m_owner = nullptr;
  std::wstring m_text;
  HFONT m_font = nullptr;
  DWORD m_bkColor = 0;
  DWORD m_textColor = 0;
};
