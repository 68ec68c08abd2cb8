// CPaintManagerUI: the control tree, input routing, focus, the Tab ring, timers and
// notifications.
#include <windowsx.h>

#include <algorithm>

#include "uitoolkit/controlui.h"
#include "uitoolkit/tooltipwnd.h"
#include "uitoolkit/uimanager.h"
#include "uitoolkit/uimessages.h"

namespace {
// The name travels as the untyped data pointer of the tree search; returning the control ends the
// search with it, null lets it go on.
CControlUI* CALLBACK FindByName(CControlUI* control, LPVOID data) {
  return control->GetName() == static_cast<const wchar_t*>(data) ? control : nullptr;
}

// Accepts whatever control the search offers, so the result depends on the UIFIND flags and the
// point given with them.
CControlUI* CALLBACK FindAny(CControlUI* control, LPVOID) { return control; }

// Compares addresses only and never reads through data, so a pointer held elsewhere can be checked
// against the live tree first.
CControlUI* CALLBACK FindSame(CControlUI* control, LPVOID data) {
  return control == data ? control : nullptr;
}

// Collects by side effect: it returns null even for a match, so the search never stops early and
// the vector ends up with the tab stops in search order.
CControlUI* CALLBACK CollectTabStops(CControlUI* control, LPVOID data) {
  if ((control->GetControlFlags() & UIFLAG_TABSTOP) != 0 && control->IsKeyboardEnabled()) {
    static_cast<std::vector<CControlUI*>*>(data)->push_back(control);
  }
  return nullptr;
}

// Builds the modifier flags from the keyboard for events whose wParam doesn't carry them.
// GetKeyState gives a negative value while a key is down.
WORD KeyState() {
  WORD state = 0;
  if (::GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
  if (::GetKeyState(VK_SHIFT) < 0) state |= MK_SHIFT;
  if (::GetKeyState(VK_MENU) < 0) state |= MK_ALT;
  return state;
}
}  // namespace

// Takes ownership of root and deletes a different previous root. Attaching the same root again
// keeps the tree but still drops focus, hover, press and tab ring, and lays out as for the first
// time.
bool CPaintManagerUI::AttachDialog(CControlUI* root) {
  if (!root) return false;
  if (m_pTooltip) m_pTooltip->Hide();
  // These pointers refer to controls of the old tree, so they are dropped before it is deleted.
  m_tabRing.clear();
  m_pFocus = nullptr;
  m_pEventHover = nullptr;
  m_pEventClick = nullptr;
  if (m_pRoot && m_pRoot != root) {
    CControlUI* old = m_pRoot;
    // Cleared before the delete so that name and point lookups made while the old tree is being
    // destroyed find nothing, not half-destroyed controls.
    m_pRoot = nullptr;
    delete old;
  }
  m_pRoot = root;
  m_bUpdateNeeded = true;
  m_bFirstLayout = true;
  bool ok = InitControls(root);
  Invalidate();
  return ok;
}

// Ties the control to this manager. Without an explicit parent the one the control already has is
// kept.
bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
  if (!control) return false;
  control->SetManager(this, parent ? parent : control->GetParent(), true);
  return true;
}

void CPaintManagerUI::ReapObjects(CControlUI* control) {
  if (!control) return;
  if (m_pEventHover == control) m_pEventHover = nullptr;
  if (m_pEventClick == control) m_pEventClick = nullptr;
  if (m_pFocus == control) m_pFocus = nullptr;
  if (m_pTooltipOwner == control) {
    m_pTooltipOwner = nullptr;
    if (m_pTooltip) m_pTooltip->Hide();
  }
  KillTimer(control);
  for (CControlUI*& entry : m_tabRing) {
    if (entry == control) entry = nullptr;
  }
  for (auto& group : m_optionGroups) {
    auto& members = group.second;
    members.erase(std::remove(members.begin(), members.end(), control), members.end());
  }
  m_asyncNotify.erase(std::remove_if(m_asyncNotify.begin(), m_asyncNotify.end(),
                                     [control](const TNotifyUI& n) { return n.pSender == control; }),
                      m_asyncNotify.end());
  if (m_pRoot == control) m_pRoot = nullptr;
  for (CControlWatch* watch : m_watches) {
    if (watch->m_pControl == control) watch->m_pControl = nullptr;
  }
}

void CPaintManagerUI::RemoveWatch(CControlWatch* watch) {
  m_watches.erase(std::remove(m_watches.begin(), m_watches.end(), watch), m_watches.end());
}

CControlUI* CPaintManagerUI::FindControl(const wchar_t* name) const {
  if (!m_pRoot || !name) return nullptr;
  // The const_cast only fits the callback's LPVOID parameter; FindByName reads the name and
  // doesn't change it.
  return m_pRoot->FindControl(FindByName, const_cast<wchar_t*>(name), UIFIND_ALL);
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
  if (!m_pRoot) return nullptr;
  // The point goes along as search data for the hit test, while FindAny ignores it and takes the
  // first control that passes the flags.
  return m_pRoot->FindControl(FindAny, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, const wchar_t* name) const {
  if (!parent || !name) return nullptr;
  return parent->FindControl(FindByName, const_cast<wchar_t*>(name), UIFIND_ALL);
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* parent, POINT pt) const {
  if (!parent) return nullptr;
  return parent->FindControl(FindAny, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

// Common way for input, focus and timer events to reach a control: it fills the event and calls
// DoEvent synchronously. The handler may change focus, hover or press, so callers check those
// members again afterwards.
void CPaintManagerUI::SendEvent(CControlUI* control, int type, POINT pt, WPARAM wParam, LPARAM lParam) {
  if (!control) return;
  TEventUI event;
  event.Type = type;
  event.pSender = control;
  event.dwTimestamp = ::GetTickCount();
  event.ptMouse = pt;
  event.wParam = wParam;
  event.lParam = lParam;
  if (type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND) {
    // The cast keeps the low word, where mouse messages carry the MK_ flags; a wheel message has
    // its delta in the high word.
    event.wKeyState = static_cast<WORD>(wParam);
  } else {
    event.wKeyState = KeyState();
  }
  if (type > UIEVENT__KEYBEGIN && type < UIEVENT__KEYEND) event.chKey = static_cast<wchar_t>(wParam);
  control->DoEvent(event);
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
  if (m_hWndPaint && ::GetFocus() != m_hWndPaint) ::SetFocus(m_hWndPaint);
  if (control == m_pFocus) return;
  CControlWatch coming(control);
  if (m_pFocus) {
    CControlUI* old = m_pFocus;
    m_pFocus = nullptr;
    SendEvent(old, UIEVENT_KILLFOCUS, m_ptLastMousePos, 0, 0);
    SendNotify(old, L"killfocus");
    if (!coming.Alive()) return;  // its handler took the new one away
  }
  if (control && control->GetManager() == this && control->IsVisible() && control->IsEnabled()) {
    m_pFocus = control;
    SendEvent(control, UIEVENT_SETFOCUS, m_ptLastMousePos, 0, 0);
    SendNotify(control, L"setfocus");
  }
}

void CPaintManagerUI::SetCapture() {
  if (m_hWndPaint) ::SetCapture(m_hWndPaint);
  m_bMouseCapture = true;
}

void CPaintManagerUI::ReleaseCapture() {
  // Only a capture taken through SetCapture is released, so the call does no harm when this
  // manager holds none.
  if (m_bMouseCapture) ::ReleaseCapture();
  m_bMouseCapture = false;
}

void CPaintManagerUI::AddOptionGroup(const std::wstring& group, CControlUI* option) {
  auto& members = m_optionGroups[group];
  // A control is kept once per group, however often it is added; the group itself comes into being
  // with its first member.
  if (std::find(members.begin(), members.end(), option) == members.end()) members.push_back(option);
}

// The pointer leads into the map and is valid only while the group exists; RemoveOptionGroup
// erases the group along with its last member.
const std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(const std::wstring& group) const {
  auto it = m_optionGroups.find(group);
  return it == m_optionGroups.end() ? nullptr : &it->second;
}

void CPaintManagerUI::RemoveOptionGroup(const std::wstring& group, CControlUI* option) {
  auto it = m_optionGroups.find(group);
  if (it == m_optionGroups.end()) return;
  auto& members = it->second;
  members.erase(std::remove(members.begin(), members.end(), option), members.end());
  if (members.empty()) m_optionGroups.erase(it);
}

// Controls choose their own timer ids, so two may both use 1. Each control and id pair therefore
// gets a window timer id of its own: the first gets 0x1000, the next 0x1001. Needs a window.
bool CPaintManagerUI::SetTimer(CControlUI* control, UINT id, UINT elapse) {
  if (!control || !m_hWndPaint) return false;
  for (TimerInfo& timer : m_timers) {
    if (timer.sender == control && timer.localId == id) {
      // Setting the same pair again restarts the existing window timer with the new interval and
      // adds no second entry.
      return ::SetTimer(m_hWndPaint, timer.winId, elapse, nullptr) != 0;
    }
  }
  UINT_PTR winId = m_nextTimerId++;
  // The entry is recorded only once the window timer runs; after a failure the number is used up
  // but nothing is stored.
  if (!::SetTimer(m_hWndPaint, winId, elapse, nullptr)) return false;
  m_timers.push_back(TimerInfo{control, id, winId});
  return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT id) {
  for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
    if (it->sender == control && it->localId == id) {
      if (m_hWndPaint) ::KillTimer(m_hWndPaint, it->winId);
      // A WM_TIMER already in the queue may still arrive after this; with the entry gone
      // MessageHandler finds no sender for it and returns false.
      m_timers.erase(it);
      return true;
    }
  }
  return false;
}

void CPaintManagerUI::KillTimer(CControlUI* control) {
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    if (it->sender == control) {
      if (m_hWndPaint) ::KillTimer(m_hWndPaint, it->winId);
      // Erasing moves the later entries down, so the loop goes on from the returned iterator and
      // advances only past entries it keeps.
      it = m_timers.erase(it);
    } else {
      ++it;
    }
  }
}

bool CPaintManagerUI::HasTimer(CControlUI* control, UINT id) const {
  for (const TimerInfo& timer : m_timers) {
    if (timer.sender == control && timer.localId == id) return true;
  }
  return false;
}

void CPaintManagerUI::SendNotify(CControlUI* control, const wchar_t* type, WPARAM wParam, LPARAM lParam,
                                 bool async) {
  TNotifyUI msg;
  msg.pSender = control;
  msg.sType = type ? type : L"";
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, async);
}

// Mouse position and time are overwritten here, whatever the caller put in. Async without a window
// is delivered at once, since there is nowhere to post.
void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async) {
  msg.ptMouse = m_ptLastMousePos;
  msg.dwTimestamp = ::GetTickCount();
  if (async && m_hWndPaint) {
    // The queue holds a copy, so the caller's message may go out of scope before delivery.
    m_asyncNotify.push_back(msg);
    ::PostMessageW(m_hWndPaint, UiMessage::AsyncNotify(), 0, 0);
    return;
  }
  DispatchNotify(msg);
}

void CPaintManagerUI::DispatchNotify(TNotifyUI& msg) {
  // Works on a copy because a notifier may add or remove notifiers while handling the message. The
  // test against the live list skips those removed meanwhile; those added wait for the next
  // notification.
  std::vector<INotifyUI*> notifiers = m_notifiers;
  for (INotifyUI* notifier : notifiers) {
    if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) != m_notifiers.end()) {
      notifier->Notify(msg);
    }
  }
}

namespace {
// Refuses null and duplicates, so a single removal is enough to take an item out. Order of adding
// is order of calling.
template <class T>
bool AddUnique(std::vector<T*>& list, T* item) {
  if (!item || std::find(list.begin(), list.end(), item) != list.end()) return false;
  list.push_back(item);
  return true;
}

template <class T>
bool RemoveItem(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}
}  // namespace

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier) { return AddUnique(m_notifiers, notifier); }
bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) { return RemoveItem(m_notifiers, notifier); }
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) { return AddUnique(m_messageFilters, filter); }
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
  return RemoveItem(m_messageFilters, filter);
}
bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) {
  return AddUnique(m_preMessageFilters, filter);
}
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) {
  return RemoveItem(m_preMessageFilters, filter);
}

void CPaintManagerUI::AddTabControl(CControlUI* control) {
  if (!control || std::find(m_tabRing.begin(), m_tabRing.end(), control) != m_tabRing.end()) return;
  m_tabRing.push_back(control);
}

// Moves the focus to the next visible ring entry, forward only. It starts after the focused
// control when that is in the ring, else after the last position. It returns true even when
// nothing takes the focus, so Tab counts as handled.
bool CPaintManagerUI::HandleTabRing() {
  auto found = std::find(m_tabRing.begin(), m_tabRing.end(), m_pFocus);
  // The null test matters: ReapObjects leaves null entries, and without a focus the search could
  // match one of them.
  int start = m_pFocus && found != m_tabRing.end() ? static_cast<int>(found - m_tabRing.begin())
                                                   : m_iTabRingIndex;
  m_iTabRingIndex = start + 1;
  if (!m_pRoot || !m_pRoot->GetInterface(L"Container")) return true;
  // Goes round once at most, wrapping by the remainder. With 3 entries and the focus on index 2, i
  // starts at 3 and k is 0, then 1, then 2, so the focused entry comes last.
  for (int i = m_iTabRingIndex; !m_tabRing.empty() && i < static_cast<int>(m_tabRing.size()) + m_iTabRingIndex;) {
    int k = i % static_cast<int>(m_tabRing.size());
    CControlUI* entry = m_tabRing[k];
    // The entry is looked up by address in the current tree before anything is called on it; empty
    // entries and controls no longer in the tree are dropped from the ring.
    if (entry && m_pRoot->FindControl(FindSame, entry, UIFIND_ALL) == entry) {
      if (entry->IsVisible()) {
        SetFocus(entry);
        m_iTabRingIndex = k;
        break;
      }
      ++i;
    } else {
      m_tabRing.erase(m_tabRing.begin() + k);
    }
  }
  return true;
}

// Rebuilds the list of stops on each call, so controls shown, hidden or disabled since the last
// Tab are taken into account. False means there is no root or no stop.
bool CPaintManagerUI::SetNextTabControl(bool forward) {
  if (!m_pRoot) return false;
  std::vector<CControlUI*> stops;
  m_pRoot->FindControl(CollectTabStops, &stops, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
  if (stops.empty()) return false;
  auto at = std::find(stops.begin(), stops.end(), m_pFocus);
  int n = static_cast<int>(stops.size());
  // Going back adds n - 1 to avoid a negative remainder: with 3 stops, from index 0 it gives (0 +
  // 2) % 3 = 2, and forward from 2 gives 3 % 3 = 0. Without a focused stop, forward starts at the
  // first and backward at the last.
  int index = at == stops.end() ? (forward ? 0 : n - 1)
                                : (static_cast<int>(at - stops.begin()) + (forward ? 1 : n - 1)) % n;
  SetFocus(stops[index]);
  return true;
}

void CPaintManagerUI::SwitchRes(unsigned set) {
  // Remembered even without a root, so GetResSet reports the set chosen before a tree is attached.
  m_resSet = set;
  if (m_pRoot) m_pRoot->SwitchRes(set);
}

namespace {
// Runs the filters in order until one handles the message. A filter that an
// earlier one removed (a control destroyed by a handler) is skipped.
bool RunFilters(const std::vector<IMessageFilterUI*>& live, UINT msg, WPARAM wParam, LPARAM lParam,
                LRESULT& result) {
  std::vector<IMessageFilterUI*> filters = live;
  for (IMessageFilterUI* filter : filters) {
    if (std::find(live.begin(), live.end(), filter) == live.end()) continue;
    bool handled = false;
    LRESULT r = filter->MessageHandler(msg, wParam, lParam, handled);
    if (handled) {
      result = r;
      return true;
    }
  }
  return false;
}
}  // namespace

bool CPaintManagerUI::PreMessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  return RunFilters(m_preMessageFilters, msg, wParam, lParam, result);
}

void CPaintManagerUI::SetHover(CControlUI* control, POINT pt, WPARAM wParam, LPARAM lParam) {
  if (control == m_pEventHover) return;
  CControlUI* old = m_pEventHover;
  // Switched before any event goes out, so both handlers already see the new hover control.
  m_pEventHover = control;
  UpdateToolTip(false);
  if (old) SendEvent(old, UIEVENT_MOUSELEAVE, pt, wParam, lParam);
  // Checked again because the leave handler may have moved the hover or removed the control, in
  // which case ReapObjects has cleared m_pEventHover.
  if (control && control == m_pEventHover) SendEvent(control, UIEVENT_MOUSEENTER, pt, wParam, lParam);
}

// False hides the tooltip, true shows that of the hovered control if it has text. The tooltip
// window is created at the first showing and used again after that.
void CPaintManagerUI::UpdateToolTip(bool hover) {
  if (!hover || !m_pEventHover || m_pEventHover->GetToolTip().empty()) {
    if (m_pTooltip) m_pTooltip->Hide();
    m_pTooltipOwner = nullptr;
    return;
  }
  if (!m_pTooltip) m_pTooltip = new CTooltipWnd();
  POINT pt = m_ptLastMousePos;
  ::ClientToScreen(m_hWndPaint, &pt);
  m_pTooltipOwner = m_pEventHover;
  m_pTooltip->Show(m_hWndPaint, pt, m_pEventHover->GetToolTip(), GetFont(-1), m_dwToolTipBkColor,
                   m_dwToolTipTextColor);
}

bool CPaintManagerUI::HandleMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const POINT previous = m_ptLastMousePos;
  if (msg == WM_MOUSEWHEEL || msg == WM_CONTEXTMENU) {
    if (msg == WM_CONTEXTMENU && lParam == -1) {
      pt = m_ptLastMousePos;
    } else {
      ::ScreenToClient(m_hWndPaint, &pt);
    }
  } else if (msg != WM_MOUSELEAVE && msg != WM_MOUSEHOVER) {
    m_ptLastMousePos = pt;
  }
  switch (msg) {
    case WM_MOUSEMOVE: {
      if (!m_bMouseTracking) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE | TME_HOVER, m_hWndPaint, 400};
        ::TrackMouseEvent(&track);
        m_bMouseTracking = true;
      }
      bool moved = pt.x != previous.x || pt.y != previous.y;
      CControlUI* control = FindControl(pt);
      CControlWatch watch(control);
      SetHover(control, pt, wParam, lParam);  // "mouseenter" may take it away
      if (m_pEventClick) {
        bool drag = (wParam & MK_LBUTTON) != 0 && !m_bClickRight && m_pEventClick->IsDragMove();
        if (drag) {
          if (moved) SendEvent(m_pEventClick, UIEVENT_DRAGMOVE, pt, wParam, lParam);
        } else {
          SendEvent(m_pEventClick, UIEVENT_MOUSEMOVE, pt, wParam, lParam);
        }
      } else if (control && watch.Alive()) {
        SendEvent(control, UIEVENT_MOUSEMOVE, pt, wParam, lParam);
      }
      return true;
    }
    case WM_MOUSELEAVE:
      m_bMouseTracking = false;
      if (!m_bMouseCapture) SetHover(nullptr, m_ptLastMousePos, 0, 0);
      UpdateToolTip(false);
      return true;
    case WM_MOUSEHOVER:
      m_bMouseTracking = false;  // hover tracking is one-shot; the next move renews it
      UpdateToolTip(true);
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      if (::GetFocus() != m_hWndPaint) ::SetFocus(m_hWndPaint);
      UpdateToolTip(false);
      CControlUI* control = FindControl(pt);
      if (!control) return false;
      m_pEventClick = control;
      m_bClickRight = msg == WM_RBUTTONDOWN;
      CControlWatch watch(control);
      control->SetFocus();
      if (!watch.Alive()) return true;  // a focus handler took it away: no press
      SetCapture();
      int type = msg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN
                                       : (msg == WM_RBUTTONDOWN ? UIEVENT_RBUTTONDOWN : UIEVENT_DBLCLICK);
      SendEvent(m_pEventClick ? m_pEventClick : control, type, pt, wParam, lParam);
      return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      ReleaseCapture();
      bool right = msg == WM_RBUTTONUP;
      CControlUI* control = m_pEventClick;
      if (!control || m_bClickRight != right) return right ? false : true;
      SendEvent(control, right ? UIEVENT_RBUTTONUP : UIEVENT_BUTTONUP, pt, wParam, lParam);
      if (m_pEventClick == control) {
        m_pEventClick = nullptr;
        if (!right) control->EndDragMove();
      }
      return !right;  // the right release goes on to make WM_CONTEXTMENU
    }
    case WM_CONTEXTMENU: {
      CControlUI* control = FindControl(pt);
      if (!control) return false;
      SendEvent(control, UIEVENT_CONTEXTMENU, pt, reinterpret_cast<WPARAM>(control), 0);
      return true;
    }
    case WM_MOUSEWHEEL: {
      CControlUI* control = FindControl(pt);
      if (!control) return false;
      SendEvent(control, UIEVENT_SCROLLWHEEL, pt, wParam, lParam);
      return true;
    }
    default:
      return false;
  }
}

bool CPaintManagerUI::HandleKey(UINT msg, WPARAM wParam, LPARAM lParam) {
  // VK_PACKET stands for injected Unicode text, not a real key; the character itself arrives as
  // WM_CHAR and is passed on below.
  if ((msg == WM_KEYDOWN || msg == WM_KEYUP) && wParam == VK_PACKET) return false;
  if (msg == WM_KEYDOWN && wParam == VK_TAB) {
    // Only a visible, enabled focus control can claim Tab for itself. Otherwise a filled tab ring
    // goes before ordinary navigation, and with neither in use Tab reaches the focus like other
    // keys.
    bool focusWantsTab = m_pFocus && m_pFocus->IsVisible() && m_pFocus->IsEnabled() && m_pFocus->IsWantTab();
    if (!focusWantsTab) {
      if (!m_tabRing.empty()) return HandleTabRing();
      if (m_bNormalTab) {
        SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
        return true;
      }
    }
  }
  if (!m_pFocus) return false;
  int type = msg == WM_KEYDOWN ? UIEVENT_KEYDOWN : (msg == WM_KEYUP ? UIEVENT_KEYUP : UIEVENT_CHAR);
  SendEvent(m_pFocus, type, m_ptLastMousePos, wParam, lParam);
  return true;
}

// Filters come first and may swallow even the manager's own posted messages. False leaves the
// message to the caller's further processing, even where some work was done here, as for WM_SIZE
// and WM_KILLFOCUS.
bool CPaintManagerUI::MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  if (!m_hWndPaint) return false;
  if (RunFilters(m_messageFilters, msg, wParam, lParam, result)) return true;
  if (msg == UiMessage::LayeredPaint()) {
    Paint();
    return true;
  }
  if (msg == UiMessage::AsyncNotify()) {
    std::vector<TNotifyUI> queued;
    // Taking the whole queue lets handlers queue new notifications without disturbing the loop;
    // those come with a message of their own. If three were queued, the first message delivers all
    // three and the other two find the queue empty.
    queued.swap(m_asyncNotify);
    for (TNotifyUI& notify : queued) DispatchNotify(notify);
    return true;
  }
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      ::BeginPaint(m_hWndPaint, &ps);
      ::UnionRect(&m_rcDirty, &m_rcDirty, &ps.rcPaint);
      // The update region was just merged into m_rcDirty, so one call covers both what Windows
      // asks for and what the manager had pending.
      Paint();
      ::EndPaint(m_hWndPaint, &ps);
      return true;
    }
    case WM_SIZE:
      if (m_pFocus) SendEvent(m_pFocus, UIEVENT_WINDOWSIZE, m_ptLastMousePos, wParam, lParam);
      NeedUpdate();
      return false;
    case WM_TIMER:
      for (const TimerInfo& timer : m_timers) {
        if (timer.winId == wParam) {
          // Returning straight after the event matters: the handler may set or kill timers, which
          // changes m_timers and would invalidate the loop.
          SendEvent(timer.sender, UIEVENT_TIMER, m_ptLastMousePos, timer.localId, 0);
          return true;
        }
      }
      return false;
    case WM_SETCURSOR: {
      // Outside the client area the default handling keeps its cursors, such as the sizing arrows
      // on a border.
      if (LOWORD(lParam) != HTCLIENT) return false;
      POINT pt;
      ::GetCursorPos(&pt);
      ::ScreenToClient(m_hWndPaint, &pt);
      // During a press the pressed control decides the cursor, even when the mouse has left it.
      CControlUI* control = m_pEventClick ? m_pEventClick : FindControl(pt);
      if (!control) return false;
      SendEvent(control, UIEVENT_SETCURSOR, pt, wParam, lParam);
      result = TRUE;
      return true;
    }
    case WM_KILLFOCUS:
      UpdateToolTip(false);
      // With KillFocusSendButtonUp a press in progress is cancelled: the control gets
      // its release (of the button that was pressed) at a point outside every control,
      // so nothing is clicked and a drag selection ends.
      if (m_pEventClick && m_bKillFocusSendButtonUp) {
        CControlUI* control = m_pEventClick;
        ReleaseCapture();
        if (m_bClickRight) {
          SendEvent(control, UIEVENT_RBUTTONUP, POINT{-1, -1}, 0, 0);
        } else {
          SendEvent(control, UIEVENT_BUTTONUP, POINT{-1, -1}, 0, 0);
          // The release handler may have removed the control, which clears m_pEventClick, so the
          // drag is ended only if it is still the pressed one.
          if (m_pEventClick == control) control->EndDragMove();
        }
        m_pEventClick = nullptr;
      }
      return false;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_MOUSEHOVER:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      return HandleMouse(msg, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      return HandleKey(msg, wParam, lParam);
    default:
      return false;
  }
}
