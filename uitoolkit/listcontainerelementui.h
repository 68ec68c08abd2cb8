#pragma once
// A list item that holds other controls in a row: selected or not (a click selects
// it), painted with its selected or hot background. Containers select these in a
// drag selection.
#include "uitoolkit/horizontallayoutui.h"

// The selection side of a list item (GetInterface(L"ListItem")).
class IListItemUI {
 public:
  virtual ~IListItemUI() = default;
  virtual bool IsSelected() const = 0;
  // With triggerEvent a change sends "itemselect". False when nothing changed.
  virtual bool Select(bool select, bool triggerEvent = true) = 0;
};

class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* name) override;

  bool IsSelected() const override { return m_bSelected; }
  bool Select(bool select, bool triggerEvent = true) override;

  void DoEvent(TEventUI& event) override;
  void PaintBkColor(const CPaintSurface& surface) override;
  void PaintStatusImage(const CPaintSurface& surface) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;

 private:
  bool m_bSelected = false;
  DWORD m_dwSelectedBkColor = 0;
  DWORD m_dwHotBkColor = 0;
  std::wstring m_sSelectedImage;
  std::wstring m_sHotImage;
};
