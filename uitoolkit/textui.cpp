#include "uitoolkit/textui.h"

CTextUI::CTextUI() { m_uTextStyle = DT_WORDBREAK; }

const wchar_t* CTextUI::GetClass() const { return L"TextUI"; }

LPVOID CTextUI::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, L"Text") == 0) return this;
  return CLabelUI::GetInterface(name);
}
