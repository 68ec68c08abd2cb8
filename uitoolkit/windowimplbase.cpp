#include "uitoolkit/windowimplbase.h"

#include <windowsx.h>

#include "uitoolkit/controlui.h"
#include "uitoolkit/shadowwnd.h"

namespace {
const wchar_t* const kStaticClasses[] = {L"ControlUI",        L"LabelUI",            L"TextUI",
                                         L"ProgressUI",       L"ContainerUI",        L"VerticalLayoutUI",
                                         L"HorizontalLayoutUI", L"TabLayoutUI"};

const int kShadowSize = 10;  // 100 % units

bool IsStaticClass(const wchar_t* name) {
  for (const wchar_t* known : kStaticClasses) {
    if (wcscmp(name, known) == 0) return true;
  }
  return false;
}
}  // namespace

WindowImplBase::WindowImplBase() = default;

WindowImplBase::~WindowImplBase() { delete m_pShadow; }

bool WindowImplBase::IsInStaticControl(CControlUI* control) {
  if (!control) return false;
  for (CControlUI* c = control; c; c = c->GetParent()) {
    if (c->IsDynamic() || !IsStaticClass(c->GetClass())) return false;
  }
  return true;
}

void WindowImplBase::Notify(TNotifyUI& msg) { LoopDispatch(msg); }

LRESULT WindowImplBase::MessageHandler(UINT msg, WPARAM wParam, LPARAM, bool& handled) {
  if (msg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    handled = true;
    return 0;
  }
  handled = false;
  return 0;
}

const CNotifyPump::NotifyMap* WindowImplBase::GetBaseMessageMap() const {
  static const NotifyMap map = NotifyMap()
                                   .Add(L"click", L"minbtn", &WindowImplBase::OnMinBtn)
                                   .Add(L"click", L"maxbtn", &WindowImplBase::OnMaxBtn)
                                   .Add(L"click", L"restorebtn", &WindowImplBase::OnRestoreBtn)
                                   .Add(L"click", L"closebtn", &WindowImplBase::OnCloseBtn);
  return &map;
}

void WindowImplBase::OnMinBtn(TNotifyUI&) { ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); }
void WindowImplBase::OnMaxBtn(TNotifyUI&) { ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }
void WindowImplBase::OnRestoreBtn(TNotifyUI&) { ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0); }
void WindowImplBase::OnCloseBtn(TNotifyUI&) { Close(IDCLOSE); }

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& handled) {
  handled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL& handled) {
  LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
  style &= ~static_cast<LONG_PTR>(WS_CAPTION);
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  m_pm.Init(m_hWnd);
  m_pm.AddPreMessageFilter(this);
  CDialogBuilder builder;
  CControlUI* root = builder.Create(GetSkinFile(), GetSkinType(), this, &m_pm);
  if (!root) {
    ::OutputDebugStringW((L"zq skin not built: " + builder.GetLastErrorText()).c_str());
    handled = TRUE;
    return -1;  // the window is not created
  }
  m_pm.AttachDialog(root);
  m_pm.AddNotifier(this);
  SIZE size = m_pm.GetInitSize();
  if (size.cx > 0 && size.cy > 0) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  }
  if (m_pm.IsShowShadow()) {
    m_pShadow = new CShadowWnd();
    m_pShadow->Create(m_hWnd, m_pm.ScaleValue(kShadowSize));
  }
  InitWindow();
  handled = TRUE;
  return 0;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& handled) {
  handled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
  delete m_pShadow;
  m_pShadow = nullptr;
  handled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  if (::IsIconic(m_hWnd)) {
    handled = FALSE;
    return 0;
  }
  handled = TRUE;
  return wParam == 0 ? TRUE : FALSE;
}

LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL& handled) {
  handled = TRUE;
  return 0;  // the whole window is client area
}

LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL& handled) {
  handled = TRUE;
  return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
  handled = TRUE;
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  if (!::IsZoomed(m_hWnd)) {
    RECT inset = m_pm.GetSizeBoxInset();
    RECT box = m_pm.GetSizeBox();
    RECT area = {client.left + inset.left, client.top + inset.top, client.right - inset.right,
                 client.bottom - inset.bottom};
    bool top = box.top > 0 && pt.y >= area.top && pt.y < area.top + box.top;
    bool bottom = box.bottom > 0 && pt.y < area.bottom && pt.y >= area.bottom - box.bottom;
    bool left = box.left > 0 && pt.x >= area.left && pt.x < area.left + box.left;
    bool right = box.right > 0 && pt.x < area.right && pt.x >= area.right - box.right;
    if (top) return left ? HTTOPLEFT : (right ? HTTOPRIGHT : HTTOP);
    if (bottom) return left ? HTBOTTOMLEFT : (right ? HTBOTTOMRIGHT : HTBOTTOM);
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
  }
  RECT caption = m_pm.GetCaptionRect();
  if (pt.x >= client.left + caption.left && pt.x < client.right - caption.right && pt.y >= caption.top &&
      pt.y < caption.bottom) {
    if (IsInStaticControl(m_pm.FindControl(pt))) return HTCAPTION;
  }
  return HTCLIENT;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  MONITORINFO monitor = {sizeof(monitor)};
  ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT work = monitor.rcWork;
  info->ptMaxPosition.x = work.left - monitor.rcMonitor.left;
  info->ptMaxPosition.y = work.top - monitor.rcMonitor.top;
  info->ptMaxSize.x = work.right - work.left;
  info->ptMaxSize.y = work.bottom - work.top;
  SIZE minimum = m_pm.GetMinInfo();
  if (minimum.cx > 0) info->ptMinTrackSize.x = minimum.cx;
  if (minimum.cy > 0) info->ptMinTrackSize.y = minimum.cy;
  SIZE maximum = m_pm.GetMaxInfo();
  if (maximum.cx > 0) info->ptMaxTrackSize.x = maximum.cx;
  if (maximum.cy > 0) info->ptMaxTrackSize.y = maximum.cy;
  handled = TRUE;
  return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, BOOL& handled) {
  handled = FALSE;  // the paint manager relays out
  return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT, WPARAM, LPARAM, BOOL& handled) {
  handled = FALSE;
  return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  BOOL handled = TRUE;
  switch (msg) {
    case WM_CREATE: result = OnCreate(msg, wParam, lParam, handled); break;
    case WM_CLOSE: result = OnClose(msg, wParam, lParam, handled); break;
    case WM_DESTROY: result = OnDestroy(msg, wParam, lParam, handled); break;
    case WM_NCACTIVATE: result = OnNcActivate(msg, wParam, lParam, handled); break;
    case WM_NCCALCSIZE: result = OnNcCalcSize(msg, wParam, lParam, handled); break;
    case WM_NCPAINT: result = OnNcPaint(msg, wParam, lParam, handled); break;
    case WM_NCHITTEST: result = OnNcHitTest(msg, wParam, lParam, handled); break;
    case WM_GETMINMAXINFO: result = OnGetMinMaxInfo(msg, wParam, lParam, handled); break;
    case WM_SIZE: result = OnSize(msg, wParam, lParam, handled); break;
    case WM_SYSCOMMAND: result = OnSysCommand(msg, wParam, lParam, handled); break;
    case WM_WINDOWPOSCHANGED:
      if (m_pShadow) {
        m_pShadow->SetSize(m_pm.ScaleValue(kShadowSize));
        m_pShadow->Update();
      }
      handled = FALSE;
      break;
    default: handled = FALSE; break;
  }
  if (handled) return result;
  result = HandleCustomMessage(msg, wParam, lParam, handled);
  if (handled) return result;
  if (m_pm.MessageHandler(msg, wParam, lParam, result)) return result;
  return CWindowWnd::HandleMessage(msg, wParam, lParam);
}

void WindowImplBase::OnFinalMessage(HWND) {
  m_pm.RemovePreMessageFilter(this);
  m_pm.RemoveNotifier(this);
  m_pm.DetachWindow();
}
