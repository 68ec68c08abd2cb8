#include "uitoolkit/tablayoutui.h"

#include "uiext/uiparse.h"
#include "uitoolkit/uimanager.h"

const wchar_t* CTabLayoutUI::GetClass() const { return L"TabLayoutUI"; }

LPVOID CTabLayoutUI::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, L"TabLayout") == 0) return this;
  return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
  if (!CContainerUI::AddAt(control, index)) return false;
  if (m_iCurSel < 0) {
    m_iCurSel = 0;
    control->SetVisible(true);
  } else {
    if (index <= m_iCurSel) ++m_iCurSel;
    control->SetVisible(false);
  }
  return true;
}

bool CTabLayoutUI::RemoveAt(int index, bool doNotDestroy) {
  if (!GetItemAt(index)) return false;
  bool wasCurrent = index == m_iCurSel;
  if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
  if (GetCount() == 0) {
    m_iCurSel = -1;
  } else if (wasCurrent) {
    m_iCurSel = -1;
    SelectItem(index < GetCount() ? index : GetCount() - 1, false);
  } else if (index < m_iCurSel) {
    --m_iCurSel;
  }
  return true;
}

void CTabLayoutUI::RemoveAll() {
  CContainerUI::RemoveAll();
  m_iCurSel = -1;
}

bool CTabLayoutUI::SelectItem(int index, bool triggerEvent) {
  if (index < 0 || index >= GetCount()) return false;
  if (index == m_iCurSel) return true;
  int old = m_iCurSel;
  m_iCurSel = index;
  for (int i = 0; i < GetCount(); ++i) m_items[i]->SetVisible(i == index);
  NeedUpdate();
  if (triggerEvent && m_pManager) m_pManager->SendNotify(this, L"tabselect", index, old);
  return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control, bool triggerEvent) {
  int index = GetItemIndex(control);
  return index >= 0 && SelectItem(index, triggerEvent);
}

void CTabLayoutUI::SetPos(RECT rc, bool invalidate) {
  CControlUI::SetPos(rc, invalidate);
  PlaceChildrenFilling(true);  // hidden pages too, so a page is placed before it shows
}

void CTabLayoutUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"selectedid") {
    m_iInitSel = ParseInt(value);
    SelectItem(m_iInitSel, false);
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

void CTabLayoutUI::DoInit() {
  if (m_iInitSel >= 0) SelectItem(m_iInitSel, false);
}
