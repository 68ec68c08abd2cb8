#include "uitoolkit/progressui.h"

#include <algorithm>

#include "uiext/imagedescriptor.h"
#include "uiext/uiparse.h"
#include "uitoolkit/renderengine.h"
#include "uitoolkit/uimanager.h"

const wchar_t* CProgressUI::GetClass() const { return L"ProgressUI"; }

LPVOID CProgressUI::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, L"Progress") == 0) return this;
  return CLabelUI::GetInterface(name);
}

void CProgressUI::SetMinValue(int value) {
  m_nMin = value;
  SetValue(m_nValue);
  Invalidate();
}

void CProgressUI::SetMaxValue(int value) {
  m_nMax = value;
  SetValue(m_nValue);
  Invalidate();
}

void CProgressUI::SetValue(int value) {
  value = std::max(m_nMin, std::min(value, std::max(m_nMin, m_nMax)));
  if (value == m_nValue) return;
  m_nValue = value;
  Invalidate();
}

RECT CProgressUI::GetForeImageRect() const {
  int width = m_rcItem.right - m_rcItem.left;
  int height = m_rcItem.bottom - m_rcItem.top;
  int span = m_nMax - m_nMin;
  RECT rc = {0, 0, width, height};
  if (span > 0) {
    if (m_bHorizontal) {
      rc.right = static_cast<int>(static_cast<long long>(m_nValue - m_nMin) * width / span);
    } else {
      rc.top = height - static_cast<int>(static_cast<long long>(m_nValue - m_nMin) * height / span);
    }
  }
  return rc;
}

void CProgressUI::PaintForeImage(const CPaintSurface& surface) {
  if (m_sForeImage.empty() || m_nValue <= m_nMin || !m_pManager) return;
  const ImageDescriptor* parsed = m_pManager->GetImageDescriptor(m_sForeImage, L"");
  if (!parsed) return;
  ImageDescriptor image = *parsed;
  image.dest = GetForeImageRect();
  if (!m_bStretchForeImage) {
    // The same part of the image: its own pixels when it is the scale's variant,
    // else 100 % units.
    const RECT& d = image.dest;
    auto unscale = [this](LONG v) { return m_pManager->UnscaleValue(v); };
    image.source = d;
    if (!image.scaledVariant)
      image.source = RECT{unscale(d.left), unscale(d.top), unscale(d.right), unscale(d.bottom)};
  }
  CRenderEngine::DrawImage(surface, m_pManager, m_rcItem, m_rcPaint, image);
}

void CProgressUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"hor") {
    SetHorizontal(ParseBool(value));
  } else if (name == L"min") {
    SetMinValue(ParseInt(value));
  } else if (name == L"max") {
    SetMaxValue(ParseInt(value));
  } else if (name == L"value") {
    SetValue(ParseInt(value));
  } else if (name == L"isstretchfore") {
    SetStretchForeImage(ParseBool(value));
  } else {
    CLabelUI::SetAttribute(name, value);
  }
}
