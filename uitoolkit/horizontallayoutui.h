#pragma once
// Children placed one after the other, left to right, with the
// horizontal child padding between them.
#include "uitoolkit/boxlayoutui.h"

class CHorizontalLayoutUI : public CBoxLayoutUI {
 public:
  CHorizontalLayoutUI() : CBoxLayoutUI(false) {}
};
