#pragma once
// A control that owns children: adding and removing them, the inset and child
// paddings (DPI switches, two values), float children, painting and hit tests over
// the children, line scrolling, and the drag selection of list-item children drawn
// with the selection-range image.
#include <vector>

#include "uitoolkit/controlui.h"

class CContainerUI : public CControlUI {
 public:
  CContainerUI();
  ~CContainerUI() override;

  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* name) override;

  // Children. The container deletes its children (and a removed child unless
  // doNotDestroy) when auto-destroy is on (the default).
  CControlUI* GetItemAt(int index) const;
  int GetItemIndex(CControlUI* control) const;
  bool SetItemIndex(CControlUI* control, int index);
  int GetCount() const { return static_cast<int>(m_items.size()); }
  virtual bool Add(CControlUI* control);
  virtual bool AddAt(CControlUI* control, int index);
  virtual bool Remove(CControlUI* control, bool doNotDestroy = false);
  virtual bool RemoveAt(int index, bool doNotDestroy = false);
  virtual void RemoveAll();
  void SetAutoDestroy(bool on) { m_bAutoDestroy = on; }

  // Inset: scaled when DPIInset is on (the default).
  RECT GetInset() const;
  void SetInset(RECT inset);
  bool IsDPIInset() const { return m_bDPIInset; }
  void SetDPIInset(bool on);
  // Child paddings: scaled when DpiChildPadding is on (off by default).
  int GetChildPadding() const { return GetChildPaddingH(); }
  int GetChildPaddingH() const;
  int GetChildPaddingV() const;
  // One value sets both; vertical -1 makes it equal to the horizontal one.
  void SetChildPadding(int horizontal, int vertical = -1);
  bool IsDpiChildPadding() const { return m_bDpiChildPadding; }
  void SetDpiChildPadding(bool on);
  bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
  void SetMouseChildEnabled(bool on) { m_bMouseChildEnabled = on; }

  const std::wstring& GetSelRangeImage() const { return m_sSelRangeImage; }
  void SetSelRangeImage(const std::wstring& image);
  bool IsScrollBarDynamicShow() const { return m_bScrollBarDynamicShow; }
  bool IsDragSelecting() const { return m_bDragSelecting; }
  const RECT& GetSelectionRect() const { return m_rcSelection; }

  // Scrolling of the content (pixels); the layouts set the range.
  SIZE GetScrollPos() const { return m_szScrollPos; }
  SIZE GetScrollRange() const { return m_szScrollRange; }
  virtual void SetScrollPos(SIZE pos);
  virtual void LineUp();
  virtual void LineDown();

  void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
  CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  void SetPos(RECT rc, bool invalidate = true) override;
  bool DoPaint(const CPaintSurface& surface, const RECT& paint) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void SwitchRes(unsigned set) override;

 protected:
  // The rectangle inside the inset.
  RECT GetInnerRect() const;
  // Places a float child by its float position, relative to this container.
  void SetFloatPos(int index);
  void PlaceFloatChildren();
  // Every child over the whole inner rectangle (less its padding); floats by their
  // float position. Hidden children too when includeHidden.
  void PlaceChildrenFilling(bool includeHidden);
  bool HandleDragSelection(TEventUI& event);
  void UpdateDragSelection(const TEventUI& event);

  std::vector<CControlUI*> m_items;
  bool m_bAutoDestroy = true;
  bool m_bMouseChildEnabled = true;
  RECT m_rcInset = {0, 0, 0, 0};
  bool m_bDPIInset = true;
  bool m_bDpiChildPadding = false;
  int m_iChildPaddingH = 0;
  int m_iChildPaddingV = 0;
  std::wstring m_sSelRangeImage;
  std::vector<std::wstring> m_selRangeImageKeys;
  bool m_bScrollBarDynamicShow = false;
  SIZE m_szScrollPos = {0, 0};
  SIZE m_szScrollRange = {0, 0};

  bool m_bDragSelecting = false;
  POINT m_ptDragStart = {0, 0};
  RECT m_rcSelection = {0, 0, 0, 0};
  std::vector<int> m_pressSelected;  // list-item indices selected at the press
};
