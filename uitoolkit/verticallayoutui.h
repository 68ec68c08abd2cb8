#pragma once
// Children placed one after the other, top to bottom, with the
// vertical child padding between them.
#include "uitoolkit/boxlayoutui.h"

class CVerticalLayoutUI : public CBoxLayoutUI {
 public:
  CVerticalLayoutUI() : CBoxLayoutUI(true) {}
};
