#pragma once
// Children placed one after the other, left to right, with the
// horizontal child padding between them.
#include "uitoolkit/containerui.h"

class CHorizontalLayoutUI : public CContainerUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* name) override;
  void SetPos(RECT rc, bool invalidate = true) override;
};
