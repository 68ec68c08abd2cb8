#pragma once
// Children placed one after the other along one axis, top to bottom (vertical) or left
// to right, with that axis's child padding between them: fixed sizes first, the rest
// shared by the children of size 0. The vertical and horizontal layouts are its two
// axes; each keeps its own class and interface name.
#include "uitoolkit/containerui.h"

class CBoxLayoutUI : public CContainerUI {
 public:
  // "VerticalLayoutUI" or "HorizontalLayoutUI".
  const wchar_t* GetClass() const override;
  // "VerticalLayout" or "HorizontalLayout", then the container's names.
  LPVOID GetInterface(const wchar_t* name) override;
  void SetPos(RECT rc, bool invalidate = true) override;

 protected:
  explicit CBoxLayoutUI(bool vertical) : m_bVertical(vertical) {}

 private:
  void LayoutChildren();

  const bool m_bVertical;
};
