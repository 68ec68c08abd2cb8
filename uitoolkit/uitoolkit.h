#pragma once
// The DirectUI layer the installer window is drawn with.
#include <windows.h>

class CPaintManagerUI {
 public:
  static void SetInstance(HINSTANCE instance);
  static HINSTANCE GetInstance();
  // The skin is read from this zip archive in memory from now on.
  static void SetResourceZip(const void* data, unsigned size, const wchar_t* password);
  // Pumps the thread's messages until WM_QUIT.
  static void MessageLoop();
  // Releases the toolkit's process-wide resources.
  static void Term();
};

class CWindowWnd {
 public:
  virtual ~CWindowWnd() = default;
  // Null when the window cannot be made.
  virtual HWND Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, int x, int y,
                      int cx, int cy, HMENU menu);
  HWND GetHWND() const { return hwnd_; }

 protected:
  HWND hwnd_ = nullptr;
};
