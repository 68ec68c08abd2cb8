#pragma once
// A label under the element name "Text": several lines, broken at words.
#include "uitoolkit/labelui.h"

class CTextUI : public CLabelUI {
 public:
  CTextUI();
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* name) override;
};
