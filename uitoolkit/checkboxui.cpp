#include "uitoolkit/checkboxui.h"

#include "uiext/uiparse.h"
#include "uitoolkit/uimanager.h"

const wchar_t* CCheckBoxUI::GetClass() const { return L"CheckBoxUI"; }

LPVOID CCheckBoxUI::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, L"CheckBox") == 0) return this;
  return COptionUI::GetInterface(name);
}

void CCheckBoxUI::DoEvent(TEventUI& event) {
  if (m_bAutoCheck && (event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_DBLCLICK)) {
    if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
      CControlWatch self(this);
      Selected(!IsSelected());
      // A handler of either notification may take the box away.
      if (!self.Alive() || !SendNotify(L"checkclick")) return;
      Invalidate();
    }
    return;
  }
  COptionUI::DoEvent(event);
}

void CCheckBoxUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"EnableAutoCheck") m_bAutoCheck = ParseBool(value);
  COptionUI::SetAttribute(name, value);
}
