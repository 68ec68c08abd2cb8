#pragma once
// An option under the check-box names; with EnableAutoCheck it toggles on the
// press itself and sends "checkclick".
#include "uitoolkit/optionui.h"

class CCheckBoxUI : public COptionUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* name) override;

  void SetCheck(bool check, bool triggerEvent = true) { Selected(check, triggerEvent); }
  bool GetCheck() const { return IsSelected(); }
  bool IsAutoCheck() const { return m_bAutoCheck; }

  void DoEvent(TEventUI& event) override;
  // "EnableAutoCheck" is read here and then passed on like every attribute, so it
  // also ends in the custom-attribute map.
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;

 private:
  bool m_bAutoCheck = false;
};
