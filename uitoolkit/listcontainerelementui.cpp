#include "uitoolkit/listcontainerelementui.h"

#include "uiext/uiparse.h"
#include "uitoolkit/uimanager.h"

const wchar_t* CListContainerElementUI::GetClass() const { return L"ListContainerElementUI"; }

LPVOID CListContainerElementUI::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, L"ListItem") == 0) return static_cast<IListItemUI*>(this);
  if (name && wcscmp(name, L"ListContainerElement") == 0) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

bool CListContainerElementUI::Select(bool select, bool triggerEvent) {
  if (m_bSelected == select) return false;
  m_bSelected = select;
  Invalidate();
  if (triggerEvent && m_pManager) m_pManager->SendNotify(this, L"itemselect", select ? 1 : 0);
  return true;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
  if (event.pSender == this && IsEnabled()) {
    switch (event.Type) {
      case UIEVENT_BUTTONDOWN:
      case UIEVENT_RBUTTONDOWN: {
        CControlWatch self(this);
        Select(true);
        if (self.Alive()) SendNotify(L"itemclick");  // unless "itemselect" took it away
        return;
      }
      case UIEVENT_BUTTONUP:
      case UIEVENT_RBUTTONUP:
        return;
      default:
        TrackHot(event);
        break;
    }
  }
  CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::PaintBkColor(const CPaintSurface& surface) {
  if (m_bSelected && m_dwSelectedBkColor != 0) {
    PaintColor(surface, m_dwSelectedBkColor);
  } else if (m_bHot && m_dwHotBkColor != 0) {
    PaintColor(surface, m_dwHotBkColor);
  } else {
    CHorizontalLayoutUI::PaintBkColor(surface);
  }
}

void CListContainerElementUI::PaintStatusImage(const CPaintSurface& surface) {
  if (m_bSelected && !m_sSelectedImage.empty()) {
    DrawImage(surface, m_sSelectedImage);
  } else if (m_bHot && !m_sHotImage.empty()) {
    DrawImage(surface, m_sHotImage);
  }
}

void CListContainerElementUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"selected") {
    Select(ParseBool(value), false);
  } else if (name == L"selectedbkcolor") {
    m_dwSelectedBkColor = ParseColor(value);
  } else if (name == L"hotbkcolor") {
    m_dwHotBkColor = ParseColor(value);
  } else if (name == L"selectedimage") {
    m_sSelectedImage = value;
  } else if (name == L"hotimage") {
    m_sHotImage = value;
  } else {
    CHorizontalLayoutUI::SetAttribute(name, value);
  }
}

