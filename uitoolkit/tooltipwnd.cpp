#include "uitoolkit/tooltipwnd.h"

#include "uitoolkit/windowwnd.h"

namespace {
const wchar_t kClassName[] = L"UiToolkitToolTip";
const int kPaddingX = 6;
const int kPaddingY = 3;

COLORREF ToColorRef(DWORD c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

bool RegisterTooltipClass() {
  static bool registered = RegisterHelperWindowClass(kClassName, &DefWindowProcW, CS_SAVEBITS);
  return registered;
}
}  // namespace

CTooltipWnd::~CTooltipWnd() {
  if (m_hwnd && ::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
}

LRESULT CALLBACK CTooltipWnd::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CTooltipWnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_PAINT:
      if (self) {
        self->OnPaint();
        return 0;
      }
      break;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

void CTooltipWnd::Show(HWND owner, POINT pt, const std::wstring& text, HFONT font, DWORD bkColor,
                       DWORD textColor) {
  if (text.empty() || !RegisterTooltipClass()) return;
  if (m_hwnd && m_owner != owner) {
    ::DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
  }
  if (!m_hwnd) {
    m_hwnd = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClassName, L"", WS_POPUP,
                               0, 0, 0, 0, owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!m_hwnd) return;
    ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CTooltipWnd::WndProc));
    m_owner = owner;
  }
  m_text = text;
  m_font = font;
  m_bkColor = bkColor;
  m_textColor = textColor;
  HDC hdc = ::GetDC(m_hwnd);
  HGDIOBJ old = ::SelectObject(hdc, font);
  RECT measure = {0, 0, 400, 0};
  ::DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  ::SelectObject(hdc, old);
  ::ReleaseDC(m_hwnd, hdc);
  int width = measure.right + 2 * kPaddingX + 2, height = measure.bottom + 2 * kPaddingY + 2;
  ::SetWindowPos(m_hwnd, HWND_TOPMOST, pt.x + 12, pt.y + 20, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ::InvalidateRect(m_hwnd, nullptr, TRUE);
}

void CTooltipWnd::Hide() {
  if (m_hwnd) ::ShowWindow(m_hwnd, SW_HIDE);
}

void CTooltipWnd::OnPaint() {
  PAINTSTRUCT ps;
  HDC hdc = ::BeginPaint(m_hwnd, &ps);
  RECT rc;
  ::GetClientRect(m_hwnd, &rc);
  HBRUSH bk = ::CreateSolidBrush(ToColorRef(m_bkColor));
  ::FillRect(hdc, &rc, bk);
  ::DeleteObject(bk);
  HBRUSH border = ::CreateSolidBrush(ToColorRef(m_textColor));
  ::FrameRect(hdc, &rc, border);
  ::DeleteObject(border);
  HGDIOBJ old = ::SelectObject(hdc, m_font);
  ::SetBkMode(hdc, TRANSPARENT);
  ::SetTextColor(hdc, ToColorRef(m_textColor));
  RECT text = {rc.left + kPaddingX + 1, rc.top + kPaddingY + 1, rc.right - kPaddingX - 1, rc.bottom - kPaddingY - 1};
  ::DrawTextW(hdc, m_text.c_str(), static_cast<int>(m_text.size()), &text, DT_WORDBREAK | DT_NOPREFIX);
  ::SelectObject(hdc, old);
  ::EndPaint(m_hwnd, &ps);
}
