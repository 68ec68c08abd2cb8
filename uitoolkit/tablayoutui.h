#pragma once
// Pages on top of each other, one shown at a time (the first one at first).
#include "uitoolkit/containerui.h"

class CTabLayoutUI : public CContainerUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* name) override;

  bool AddAt(CControlUI* control, int index) override;
  bool RemoveAt(int index, bool doNotDestroy = false) override;
  void RemoveAll() override;
  int GetCurSel() const { return m_iCurSel; }
  // Shows that page; with triggerEvent sends "tabselect" (wParam new index, lParam
  // old index). False for an index out of range.
  bool SelectItem(int index, bool triggerEvent = true);
  bool SelectItem(CControlUI* control, bool triggerEvent = true);
  void SetPos(RECT rc, bool invalidate = true) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void DoInit() override;

 private:
  int m_iCurSel = -1;
  int m_iInitSel = -1;  // "selectedid", applied once the pages are there
};
