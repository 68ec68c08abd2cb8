#pragma once
// A button that stays selected: groups (one selected per group name in a window),
// selected images, colours and text colour, "selectchanged", and the key lists of
// the selected state for resource sets.
#include "uitoolkit/buttonui.h"

class COptionUI : public CButtonUI {
 public:
  ~COptionUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* name) override;

  void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
  const std::wstring& GetGroup() const { return m_sGroup; }
  void SetGroup(const std::wstring& group);
  bool IsSelected() const { return m_bSelected; }
  // Selecting one of a group clears the others; with triggerEvent a change sends
  // "selectchanged". A handler may remove or destroy this option (or another of
  // the group); the option is not touched after that.
  virtual void Selected(bool selected, bool triggerEvent = true);
  // "click", then selects (in a group) or toggles.
  bool Activate() override;

  void SetSelectedImage(const std::wstring& image) { m_sSelectedImage = image; Invalidate(); }
  const std::wstring& GetSelectedImage() const { return m_sSelectedImage; }
  void SetSelectedHotImage(const std::wstring& image) { m_sSelectedHotImage = image; Invalidate(); }
  void SetSelectedPushedImage(const std::wstring& image) { m_sSelectedPushedImage = image; Invalidate(); }
  void SetSelectedForeImage(const std::wstring& image) { m_sSelectedForeImage = image; Invalidate(); }
  DWORD GetSelectedTextColor() const { return m_dwSelectedTextColor; }
  void SetSelectedTextColor(DWORD color) { m_dwSelectedTextColor = color; }
  DWORD GetSelectedBkColor() const { return m_dwSelectedBkColor; }
  void SetSelectedBkColor(DWORD color) { m_dwSelectedBkColor = color; }

  void PaintBkColor(const CPaintSurface& surface) override;
  void PaintStatusImage(const CPaintSurface& surface) override;
  void PaintForeImage(const CPaintSurface& surface) override;
  void PaintText(const CPaintSurface& surface) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void SwitchRes(unsigned set) override;

 protected:
  // True while control is still a member of this option's group.
  bool IsInGroup(CControlUI* control) const;

  bool m_bSelected = false;
  std::wstring m_sGroup;
  std::wstring m_sSelectedImage;
  std::wstring m_sSelectedHotImage;
  std::wstring m_sSelectedPushedImage;
  std::wstring m_sSelectedForeImage;
  DWORD m_dwSelectedTextColor = 0;
  DWORD m_dwSelectedBkColor = 0;
  std::vector<std::wstring> m_selImageKeys;
  std::vector<std::wstring> m_selHotImageKeys;
  std::vector<std::wstring> m_selPushedImageKeys;
  std::vector<std::wstring> m_selForeImageKeys;
  std::vector<std::wstring> m_selTextColorKeys;
  std::vector<std::wstring> m_selBkColorKeys;
};
