#include "uitoolkit/containerui.h"

#include <algorithm>

#include "uiext/imagedescriptor.h"
#include "uiext/uiparse.h"
#include "uitoolkit/listcontainerelementui.h"
#include "uitoolkit/renderengine.h"
#include "uitoolkit/resourcemanager.h"
#include "uitoolkit/uimanager.h"

namespace {
const UINT kDragScrollTimer = 10;
const UINT kDragScrollElapse = 50;
const int kLineSize = 8;  // one scroll line, 100 % units
}  // namespace

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
  if (m_pManager) m_pManager->KillTimer(this);
  std::vector<CControlUI*> items;
  items.swap(m_items);
  if (m_bAutoDestroy) {
    for (CControlUI* item : items) delete item;
  }
}

const wchar_t* CContainerUI::GetClass() const { return L"ContainerUI"; }

LPVOID CContainerUI::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, L"Container") == 0) return this;
  return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_items[index];
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
  auto it = std::find(m_items.begin(), m_items.end(), control);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
  int at = GetItemIndex(control);
  if (at < 0 || index < 0 || index >= GetCount()) return false;
  m_items.erase(m_items.begin() + at);
  m_items.insert(m_items.begin() + index, control);
  NeedUpdate();
  return true;
}

bool CContainerUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CContainerUI::AddAt(CControlUI* control, int index) {
  if (!control || index < 0 || index > GetCount()) return false;
  m_items.insert(m_items.begin() + index, control);
  if (m_pManager && m_bInited) {
    m_pManager->InitControls(control, this);
  } else {
    control->SetManager(m_pManager, this, false);
  }
  control->SetInternVisible(IsVisible());
  NeedUpdate();
  return true;
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy) {
  return RemoveAt(GetItemIndex(control), doNotDestroy);
}

bool CContainerUI::RemoveAt(int index, bool doNotDestroy) {
  CControlUI* control = GetItemAt(index);
  if (!control) return false;
  m_items.erase(m_items.begin() + index);
  if (m_pManager) m_pManager->ReapObjects(control);
  if (m_bAutoDestroy && !doNotDestroy) delete control;
  NeedUpdate();
  return true;
}

void CContainerUI::RemoveAll() {
  while (!m_items.empty()) RemoveAt(GetCount() - 1);
}

RECT CContainerUI::GetInset() const {
  if (m_pManager && m_bDPIInset) return m_pManager->ScaleRect(m_rcInset);
  return m_rcInset;
}

void CContainerUI::SetInset(RECT inset) {
  m_rcInset = inset;
  NeedUpdate();
}

void CContainerUI::SetDPIInset(bool on) {
  m_bDPIInset = on;
  NeedUpdate();
}

int CContainerUI::GetChildPaddingH() const {
  return m_pManager && m_bDpiChildPadding ? m_pManager->ScaleValue(m_iChildPaddingH) : m_iChildPaddingH;
}

int CContainerUI::GetChildPaddingV() const {
  return m_pManager && m_bDpiChildPadding ? m_pManager->ScaleValue(m_iChildPaddingV) : m_iChildPaddingV;
}

void CContainerUI::SetChildPadding(int horizontal, int vertical) {
  m_iChildPaddingH = horizontal;
  m_iChildPaddingV = vertical == -1 ? horizontal : vertical;
  NeedUpdate();
}

void CContainerUI::SetDpiChildPadding(bool on) {
  m_bDpiChildPadding = on;
  NeedUpdate();
}

void CContainerUI::SetSelRangeImage(const std::wstring& image) {
  m_sSelRangeImage = image;
  Invalidate();
}

void CContainerUI::SetScrollPos(SIZE pos) {
  pos.cx = std::max(0L, std::min(pos.cx, m_szScrollRange.cx));
  pos.cy = std::max(0L, std::min(pos.cy, m_szScrollRange.cy));
  if (pos.cx == m_szScrollPos.cx && pos.cy == m_szScrollPos.cy) return;
  m_szScrollPos = pos;
  NeedUpdate();
}

void CContainerUI::LineUp() {
  SIZE pos = m_szScrollPos;
  pos.cy -= Scale(kLineSize);
  SetScrollPos(pos);
}

void CContainerUI::LineDown() {
  SIZE pos = m_szScrollPos;
  pos.cy += Scale(kLineSize);
  SetScrollPos(pos);
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  for (CControlUI* item : m_items) item->SetManager(manager, this, init);
  CControlUI::SetManager(manager, parent, init);
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
  if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  const bool hitTest = (flags & UIFIND_HITTEST) != 0;
  if (hitTest) {
    const POINT* pt = static_cast<const POINT*>(data);
    if (!::PtInRect(&m_rcItem, *pt)) return nullptr;
    if (!m_bMouseChildEnabled) return m_bMouseEnabled ? proc(this, data) : nullptr;
  }
  if ((flags & UIFIND_ME_FIRST) != 0) {
    CControlUI* found = (!hitTest || m_bMouseEnabled) ? proc(this, data) : nullptr;
    if (found) return found;
  }
  if ((flags & UIFIND_TOP_FIRST) != 0) {
    for (int i = GetCount() - 1; i >= 0; --i) {
      CControlUI* found = m_items[i]->FindControl(proc, data, flags);
      if (found) return found;
    }
  } else {
    for (CControlUI* item : m_items) {
      CControlUI* found = item->FindControl(proc, data, flags);
      if (found) return found;
    }
  }
  if ((flags & UIFIND_ME_FIRST) == 0 && (!hitTest || m_bMouseEnabled)) return proc(this, data);
  return nullptr;
}

void CContainerUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  CControlUI::SetVisible(visible);
  for (CControlUI* item : m_items) item->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible) {
  CControlUI::SetInternVisible(visible);
  for (CControlUI* item : m_items) item->SetInternVisible(IsVisible());
}

RECT CContainerUI::GetInnerRect() const {
  RECT rc = m_rcItem;
  RECT inset = GetInset();
  rc.left += inset.left;
  rc.top += inset.top;
  rc.right -= inset.right;
  rc.bottom -= inset.bottom;
  return rc;
}

void CContainerUI::SetFloatPos(int index) {
  CControlUI* item = GetItemAt(index);
  if (!item || !item->IsFloat()) return;
  RECT pos = item->GetFloatPos();
  int x = m_rcItem.left + Scale(pos.left);
  int y = m_rcItem.top + Scale(pos.top);
  item->SetPos(RECT{x, y, x + item->GetFixedWidth(), y + item->GetFixedHeight()}, false);
}

void CContainerUI::PlaceFloatChildren() {
  for (int i = 0; i < GetCount(); ++i) {
    if (m_items[i]->IsFloat()) SetFloatPos(i);
  }
}

void CContainerUI::SetPos(RECT rc, bool invalidate) {
  CControlUI::SetPos(rc, invalidate);
  PlaceChildrenFilling(false);
}

void CContainerUI::PlaceChildrenFilling(bool includeHidden) {
  RECT inner = GetInnerRect();
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* item = m_items[i];
    if (!includeHidden && !item->IsOwnVisible()) continue;
    if (item->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    RECT padding = item->GetPadding();
    item->SetPos(RECT{inner.left + padding.left, inner.top + padding.top,
                      inner.right - padding.right, inner.bottom - padding.bottom},
                 false);
  }
}

bool CContainerUI::DoPaint(const CPaintSurface& surface, const RECT& paint) {
  if (!CControlUI::DoPaint(surface, paint)) return false;
  RECT clip = m_rcPaint;
  int saved = ::SaveDC(surface.dc);
  ::IntersectClipRect(surface.dc, clip.left, clip.top, clip.right, clip.bottom);
  for (CControlUI* item : m_items) {
    if (!item->IsVisible()) continue;
    RECT childPaint;
    if (!::IntersectRect(&childPaint, &clip, &item->GetPos())) continue;
    item->DoPaint(surface, childPaint);
  }
  if (m_bDragSelecting && !m_sSelRangeImage.empty() && m_pManager) {
    if (const ImageDescriptor* parsed = m_pManager->GetImageDescriptor(m_sSelRangeImage, L"")) {
      ImageDescriptor image = *parsed;
      image.dest = RECT{m_rcSelection.left - m_rcItem.left, m_rcSelection.top - m_rcItem.top,
                        m_rcSelection.right - m_rcItem.left, m_rcSelection.bottom - m_rcItem.top};
      CRenderEngine::DrawImage(surface, m_pManager, m_rcItem, m_rcPaint, image);
    }
  }
  ::RestoreDC(surface.dc, saved);
  return true;
}

void CContainerUI::UpdateDragSelection(const TEventUI& event) {
  POINT pt = event.ptMouse;
  m_rcSelection = RECT{std::min(m_ptDragStart.x, pt.x), std::min(m_ptDragStart.y, pt.y),
                       std::max(m_ptDragStart.x, pt.x), std::max(m_ptDragStart.y, pt.y)};
  const bool toggle = (event.wKeyState & (MK_CONTROL | MK_SHIFT)) != 0;
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* item = m_items[i];
    if (!item->IsVisible()) continue;
    auto* listItem = static_cast<IListItemUI*>(item->GetInterface(L"ListItem"));
    if (!listItem) continue;
    RECT meet;
    bool hit = ::IntersectRect(&meet, &item->GetPos(), &m_rcSelection) != FALSE;
    bool recorded = std::find(m_pressSelected.begin(), m_pressSelected.end(), i) != m_pressSelected.end();
    bool selected = toggle ? (hit ? !recorded : recorded) : hit;
    listItem->Select(selected);
  }
  Invalidate();
}

bool CContainerUI::HandleDragSelection(TEventUI& event) {
  if (event.pSender != this || !m_pManager) return false;
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN: {
      m_bDragSelecting = true;
      m_ptDragStart = event.ptMouse;
      m_rcSelection = RECT{event.ptMouse.x, event.ptMouse.y, event.ptMouse.x, event.ptMouse.y};
      m_pressSelected.clear();
      for (int i = 0; i < GetCount(); ++i) {
        auto* listItem = static_cast<IListItemUI*>(m_items[i]->GetInterface(L"ListItem"));
        if (listItem && listItem->IsSelected()) m_pressSelected.push_back(i);
      }
      m_pManager->SendNotify(this, event.Type == UIEVENT_BUTTONDOWN ? L"buttondown" : L"rbuttondown",
                             event.wParam, event.lParam);
      return true;
    }
    case UIEVENT_MOUSEMOVE:
      if (m_bDragSelecting) {
        if (!m_sSelRangeImage.empty()) UpdateDragSelection(event);
        if (!m_sSelRangeImage.empty() && !::PtInRect(&m_rcItem, event.ptMouse)) {
          if (!m_pManager->HasTimer(this, kDragScrollTimer)) {
            m_pManager->SetTimer(this, kDragScrollTimer, kDragScrollElapse);
          }
        } else {
          m_pManager->KillTimer(this, kDragScrollTimer);
        }
      }
      m_pManager->SendNotify(this, L"mousemove");
      return true;
    case UIEVENT_BUTTONUP:
    case UIEVENT_RBUTTONUP:
      m_bDragSelecting = false;
      m_pressSelected.clear();
      m_pManager->KillTimer(this, kDragScrollTimer);
      if (SendNotify(event.Type == UIEVENT_BUTTONUP ? L"buttonup" : L"rbuttonup", event.wParam,
                     event.lParam)) {
        Invalidate();  // unless its handler took the container away
      }
      return true;
    case UIEVENT_TIMER:
      if (event.wParam != kDragScrollTimer) return false;
      {
        POINT pt = m_pManager->GetMousePos();
        if (pt.y < m_rcItem.top) {
          LineUp();
        } else if (pt.y >= m_rcItem.bottom) {
          LineDown();
        }
      }
      return true;
    default:
      return false;
  }
}

void CContainerUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) {
      m_pParent->DoEvent(event);
    }
    return;
  }
  if (HandleDragSelection(event)) return;
  if (event.Type == UIEVENT_SCROLLWHEEL && event.pSender == this) {
    if (static_cast<short>(HIWORD(event.wParam)) > 0) {
      LineUp();
    } else {
      LineDown();
    }
    return;
  }
  CControlUI::DoEvent(event);
}

void CContainerUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"inset") {
    SetInset(ParseRect(value));
  } else if (name == L"childpadding") {
    size_t comma = value.find(L',');
    if (comma == std::wstring::npos) {
      SetChildPadding(ParseInt(value), ParseInt(value));
    } else {
      SetChildPadding(ParseInt(value.substr(0, comma)), ParseInt(value.substr(comma + 1)));
    }
  } else if (name == L"mousechild") {
    SetMouseChildEnabled(ParseBool(value));
  } else if (name == L"DPIInset") {
    SetDPIInset(ParseBool(value));
  } else if (name == L"DpiChildPadding") {
    SetDpiChildPadding(ParseBool(value));
  } else if (name == L"selrangeimage") {
    SetSelRangeImage(value);
  } else if (name == L"SelRangeImageSwitchRes") {
    m_selRangeImageKeys = SplitSemicolonList(value);
  } else if (name == L"scrollbardynamicshow") {
    bool on = ParseBool(value);
    if (on != m_bScrollBarDynamicShow) {
      m_bScrollBarDynamicShow = on;
      NeedUpdate();
    }
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

void CContainerUI::SwitchRes(unsigned set) {
  CControlUI::SwitchRes(set);
  if (set < m_selRangeImageKeys.size()) {
    m_sSelRangeImage = CResourceManager::GetInstance().GetImage(m_selRangeImageKeys[set]);
  }
  for (CControlUI* item : m_items) item->SwitchRes(set);
}
