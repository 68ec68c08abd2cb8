#pragma once
// Shared vocabulary of the toolkit: input events, notifications, filters and the
// flags of the control-tree walk.
#include <windows.h>

#include <string>

class CControlUI;

// Input events a control receives through DoEvent.
enum UIEVENT {
  UIEVENT__FIRST = 1,
  UIEVENT__KEYBEGIN,
  UIEVENT_KEYDOWN,
  UIEVENT_KEYUP,
  UIEVENT_CHAR,
  UIEVENT_SYSKEY,
  UIEVENT__KEYEND,
  UIEVENT__MOUSEBEGIN,
  UIEVENT_MOUSEMOVE,
  UIEVENT_MOUSELEAVE,
  UIEVENT_MOUSEENTER,
  UIEVENT_MOUSEHOVER,
  UIEVENT_BUTTONDOWN,
  UIEVENT_BUTTONUP,
  UIEVENT_RBUTTONDOWN,
  UIEVENT_RBUTTONUP,
  UIEVENT_DBLCLICK,
  UIEVENT_CONTEXTMENU,
  UIEVENT_SCROLLWHEEL,
  UIEVENT_DRAGMOVE,  // mouse move with the left button held, for a drag-move control
  UIEVENT__MOUSEEND,
  UIEVENT_KILLFOCUS,
  UIEVENT_SETFOCUS,
  UIEVENT_WINDOWSIZE,
  UIEVENT_SETCURSOR,
  UIEVENT_TIMER,  // wParam: the control's timer id
  UIEVENT__LAST,
};

struct TEventUI {
  int Type = 0;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse = {0, 0};  // client coordinates of the window
  wchar_t chKey = 0;
  WORD wKeyState = 0;  // MK_ flags of the mouse message, or the key modifiers
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

struct TNotifyUI {
  std::wstring sType;
  std::wstring sVirtualWnd;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse = {0, 0};
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class INotifyUI {
 public:
  virtual ~INotifyUI() = default;
  virtual void Notify(TNotifyUI& msg) = 0;
};

// A window message seen before the toolkit handles it; setting handled stops it.
class IMessageFilterUI {
 public:
  virtual ~IMessageFilterUI() = default;
  virtual LRESULT MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) = 0;
};

// The items of a rich edit's edit menu, as the window names them (with their
// "&" access keys); the toolkit has no texts of its own.
struct EditMenuTexts {
  std::wstring undo, redo, cut, copy, paste, clear, selectAll;
};

// Flags of CControlUI::FindControl.
const UINT UIFIND_ALL = 0x00000000;
const UINT UIFIND_VISIBLE = 0x00000001;
const UINT UIFIND_ENABLED = 0x00000002;
const UINT UIFIND_HITTEST = 0x00000004;
const UINT UIFIND_UPDATETEST = 0x00000008;
const UINT UIFIND_TOP_FIRST = 0x00000010;
const UINT UIFIND_ME_FIRST = 0x80000000;

// Control flags (CControlUI::GetControlFlags).
const UINT UIFLAG_TABSTOP = 0x00000001;
const UINT UIFLAG_SETCURSOR = 0x00000002;
const UINT UIFLAG_WANTRETURN = 0x00000004;

typedef CControlUI*(CALLBACK* FINDCONTROLPROC)(CControlUI*, LPVOID);
