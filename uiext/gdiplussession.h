#pragma once
// GDI+ for the whole process: started when the session is made, shut down when it
// is destroyed. The installer makes one as its first static initialiser, and a
// test program that draws makes its own the same way; nothing else starts GDI+.
#include <windows.h>

class CGdiplusSession {
 public:
  CGdiplusSession();
  ~CGdiplusSession();
  CGdiplusSession(const CGdiplusSession&) = delete;
  CGdiplusSession& operator=(const CGdiplusSession&) = delete;

  bool IsStarted() const { return m_token != 0; }

 private:
  ULONG_PTR m_token = 0;
};
