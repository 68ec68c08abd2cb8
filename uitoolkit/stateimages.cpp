#include "uitoolkit/stateimages.h"

#include "uitoolkit/controlui.h"

void CStateImages::Replace(std::wstring& image, const std::wstring& value) {
  image = value;
  m_owner->Invalidate();
}

void CStateImages::SetNormalImage(const std::wstring& image) { Replace(m_sNormalImage, image); }
void CStateImages::SetHotImage(const std::wstring& image) { Replace(m_sHotImage, image); }
void CStateImages::SetFocusedImage(const std::wstring& image) { Replace(m_sFocusedImage, image); }
void CStateImages::SetDisabledImage(const std::wstring& image) { Replace(m_sDisabledImage, image); }

bool CStateImages::SetStateImageAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"normalimage") {
    SetNormalImage(value);
  } else if (name == L"hotimage") {
    SetHotImage(value);
  } else if (name == L"focusedimage") {
    SetFocusedImage(value);
  } else if (name == L"disabledimage") {
    SetDisabledImage(value);
  } else {
    return false;
  }
  return true;
}
