#include "uitoolkit/optionui.h"

#include <algorithm>

#include "uiext/uiparse.h"
#include "uitoolkit/resourcemanager.h"
#include "uitoolkit/uimanager.h"

COptionUI::~COptionUI() {
  if (!m_sGroup.empty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroup, this);
}

const wchar_t* COptionUI::GetClass() const { return L"OptionUI"; }

LPVOID COptionUI::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, L"Option") == 0) return this;
  return CButtonUI::GetInterface(name);
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  CButtonUI::SetManager(manager, parent, init);
  if (!m_sGroup.empty() && m_pManager) m_pManager->AddOptionGroup(m_sGroup, this);
}

void COptionUI::SetGroup(const std::wstring& group) {
  if (group == m_sGroup) return;
  if (!m_sGroup.empty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroup, this);
  m_sGroup = group;
  if (!m_sGroup.empty() && m_pManager) m_pManager->AddOptionGroup(m_sGroup, this);
}

void COptionUI::Selected(bool selected, bool triggerEvent) {
  if (m_bSelected == selected) return;
  m_bSelected = selected;
  if (m_pManager) {
    // The handlers of the notifications below may remove or destroy this option or
    // others of its group: each is looked at again before it is touched.
    CControlWatch self(this);
    if (m_bSelected && !m_sGroup.empty()) {
      if (const std::vector<CControlUI*>* group = m_pManager->GetOptionGroup(m_sGroup)) {
        std::vector<CControlUI*> members = *group;
        for (CControlUI* member : members) {
          if (member == this || !IsInGroup(member)) continue;
          auto* option = static_cast<COptionUI*>(member->GetInterface(L"Option"));
          if (option) option->Selected(false, triggerEvent);
          if (!self.Alive()) return;
        }
      }
    }
    if (triggerEvent && !SendNotify(L"selectchanged")) return;
  }
  Invalidate();
}

bool COptionUI::IsInGroup(CControlUI* control) const {
  const std::vector<CControlUI*>* group = m_pManager ? m_pManager->GetOptionGroup(m_sGroup) : nullptr;
  return group && std::find(group->begin(), group->end(), control) != group->end();
}

bool COptionUI::Activate() {
  CControlWatch self(this);
  if (!CButtonUI::Activate()) return false;
  if (!self.Alive()) return true;  // the "click" handler took the option away
  if (!m_sGroup.empty()) {
    Selected(true);
  } else {
    Selected(!m_bSelected);
  }
  return true;
}

void COptionUI::PaintBkColor(const CPaintSurface& surface) {
  if (m_bSelected && m_dwSelectedBkColor != 0) {
    PaintColor(surface, m_dwSelectedBkColor);
  } else {
    CButtonUI::PaintBkColor(surface);
  }
}

void COptionUI::PaintStatusImage(const CPaintSurface& surface) {
  if (m_bSelected) {
    const std::wstring* image = &m_sSelectedImage;
    if ((m_uButtonState & UISTATE_PUSHED) != 0 && !m_sSelectedPushedImage.empty()) {
      image = &m_sSelectedPushedImage;
    } else if ((m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) != 0 && !m_sSelectedHotImage.empty()) {
      image = &m_sSelectedHotImage;
    }
    if (!image->empty() && DrawImage(surface, *image)) return;
  }
  CButtonUI::PaintStatusImage(surface);
}

void COptionUI::PaintForeImage(const CPaintSurface& surface) {
  if (m_bSelected && !m_sSelectedForeImage.empty()) {
    DrawImage(surface, m_sSelectedForeImage);
  } else {
    CButtonUI::PaintForeImage(surface);
  }
}

void COptionUI::PaintText(const CPaintSurface& surface) {
  if (m_bSelected && m_dwSelectedTextColor != 0 && IsEnabled()) {
    PaintTextWith(surface, m_dwSelectedTextColor, m_iFont);
  } else {
    CButtonUI::PaintText(surface);
  }
}

void COptionUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"group") {
    SetGroup(value);
  } else if (name == L"selected") {
    Selected(ParseBool(value), false);
  } else if (name == L"selectedimage") {
    SetSelectedImage(value);
  } else if (name == L"selectedhotimage") {
    SetSelectedHotImage(value);
  } else if (name == L"selectedpushedimage") {
    SetSelectedPushedImage(value);
  } else if (name == L"selectedforeimage") {
    SetSelectedForeImage(value);
  } else if (name == L"selectedtextcolor") {
    SetSelectedTextColor(ParseColor(value));
  } else if (name == L"selectedbkcolor") {
    SetSelectedBkColor(ParseColor(value));
  } else if (name == L"SelNormalImageSwitchRes") {
    m_selImageKeys = SplitSemicolonList(value);
  } else if (name == L"SelHotImageSwitchRes") {
    m_selHotImageKeys = SplitSemicolonList(value);
  } else if (name == L"SelPushedImageSwitchRes") {
    m_selPushedImageKeys = SplitSemicolonList(value);
  } else if (name == L"SelForeImageSwitchRes") {
    m_selForeImageKeys = SplitSemicolonList(value);
  } else if (name == L"SelTextColorSwitchRes") {
    m_selTextColorKeys = SplitSemicolonList(value);
  } else if (name == L"SelBkColorSwitchRes") {
    m_selBkColorKeys = SplitSemicolonList(value);
  } else {
    CButtonUI::SetAttribute(name, value);
  }
}

void COptionUI::SwitchRes(unsigned set) {
  CButtonUI::SwitchRes(set);
  CResourceManager& resources = CResourceManager::GetInstance();
  if (set < m_selImageKeys.size()) SetSelectedImage(resources.GetImage(m_selImageKeys[set]));
  if (set < m_selHotImageKeys.size()) SetSelectedHotImage(resources.GetImage(m_selHotImageKeys[set]));
  if (set < m_selPushedImageKeys.size()) {
    SetSelectedPushedImage(resources.GetImage(m_selPushedImageKeys[set]));
  }
  if (set < m_selForeImageKeys.size()) SetSelectedForeImage(resources.GetImage(m_selForeImageKeys[set]));
  if (set < m_selTextColorKeys.size()) m_dwSelectedTextColor = resources.GetColor(m_selTextColorKeys[set]);
  if (set < m_selBkColorKeys.size()) m_dwSelectedBkColor = resources.GetColor(m_selBkColorKeys[set]);
}
