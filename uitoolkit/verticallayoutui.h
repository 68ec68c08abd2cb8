#pragma once
// Children placed one after the other, top to bottom, with the
// vertical child padding between them.
#include "uitoolkit/containerui.h"

class CVerticalLayoutUI : public CContainerUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* name) override;
  void SetPos(RECT rc, bool invalidate = true) override;
};
