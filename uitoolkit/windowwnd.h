#pragma once
// A native window bound to a C++ object: its class is registered on first creation
// under GetWindowClassName, and its messages go to HandleMessage (exceptions never
// leave the window procedure).
#include <windows.h>

// Registers a window class of the toolkit's own helper windows once; true when it
// is registered (now or before).
bool RegisterHelperWindowClass(const wchar_t* className, WNDPROC proc, UINT style);

class CWindowWnd {
 public:
  CWindowWnd() = default;
  virtual ~CWindowWnd() = default;
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  HWND GetHWND() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // Null when the window cannot be made.
  HWND Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, int x = CW_USEDEFAULT,
              int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU menu = nullptr);
  HWND Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, const RECT& rc,
              HMENU menu = nullptr);
  void ShowWindow(bool show = true, bool takeFocus = true);
  // Centres the window on its owner, or on the work area of its monitor.
  void CenterWindow();
  // Posts WM_CLOSE with ret as wParam.
  void Close(UINT ret = IDOK);
  void SetIcon(UINT resourceId);
  void ResizeClient(int cx = -1, int cy = -1);
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

  virtual const wchar_t* GetWindowClassName() const = 0;
  virtual UINT GetClassStyle() const { return CS_DBLCLKS; }

 protected:
  bool RegisterWindowClass();
  // The default: DefWindowProc.
  virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // After WM_NCDESTROY; the window handle is gone.
  virtual void OnFinalMessage(HWND hwnd) {}

  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;
};
