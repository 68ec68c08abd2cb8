#include "uitoolkit/labelui.h"

#include "uiext/outlinetext.h"
#include "uiext/uiparse.h"
#include "uitoolkit/renderengine.h"
#include "uitoolkit/uimanager.h"

CLabelUI::CLabelUI() = default;

const wchar_t* CLabelUI::GetClass() const { return L"LabelUI"; }

LPVOID CLabelUI::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, L"Label") == 0) return this;
  return CControlUI::GetInterface(name);
}

void CLabelUI::SetText(const std::wstring& text) {
  if (m_sText == text) return;
  CControlUI::SetText(text);
  if (m_bAutoCalcWidth) NeedParentUpdate();
}

void CLabelUI::SetTextColor(DWORD color) {
  m_dwTextColor = color;
  Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD color) {
  m_dwDisabledTextColor = color;
  Invalidate();
}

void CLabelUI::SetFont(int id) {
  m_iFont = id;
  if (m_bAutoCalcWidth) NeedParentUpdate();
  Invalidate();
}

void CLabelUI::SetTextStyle(UINT style) {
  m_uTextStyle = style;
  Invalidate();
}

RECT CLabelUI::GetTextPadding() const { return ScaleTextPadding(m_rcTextPadding); }

void CLabelUI::SetTextPadding(RECT padding) {
  m_rcTextPadding = padding;
  NeedParentUpdate();
}

void CLabelUI::SetAutoCalcWidth(bool on) {
  m_bAutoCalcWidth = on;
  NeedParentUpdate();
}

SIZE CLabelUI::EstimateSize(SIZE available) {
  SIZE size = CControlUI::EstimateSize(available);
  if (!m_bAutoCalcWidth || !m_pManager) return size;
  RECT padding = GetTextPadding();
  RECT measure = {0, 0, 9999, 9999};
  if (!m_sText.empty()) {
    HDC hdc = m_pManager->GetPaintDC();
    bool own = hdc == nullptr;
    if (own) hdc = ::GetDC(nullptr);
    CRenderEngine::DrawText(CPaintSurface(hdc), m_pManager, measure, m_sText, m_dwTextColor, m_iFont,
                            (m_uTextStyle & ~DT_MIDELLIPSIS_UI & ~DT_END_ELLIPSIS) | DT_CALCRECT |
                                DT_SINGLELINE);
    if (own) ::ReleaseDC(nullptr, hdc);
  } else {
    measure.right = 0;
  }
  size.cx = measure.right - measure.left + padding.left + padding.right;
  return size;
}

void CLabelUI::PaintTextWith(const CPaintSurface& surface, DWORD color, int font) {
  if (m_sText.empty()) return;
  RECT padding = GetTextPadding();
  RECT rc = m_rcItem;
  rc.left += padding.left;
  rc.top += padding.top;
  rc.right -= padding.right;
  rc.bottom -= padding.bottom;
  CRenderEngine::DrawText(surface, m_pManager, rc, m_sText, color, font, m_uTextStyle);
}

void CLabelUI::PaintText(const CPaintSurface& surface) {
  DWORD color = m_dwTextColor;
  if (!IsEnabled() && m_dwDisabledTextColor != 0) color = m_dwDisabledTextColor;
  PaintTextWith(surface, color, m_iFont);
}

void CLabelUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"align" || name == L"valign") {
    SetTextStyle(ParseTextAlign(value, m_uTextStyle));
  } else if (name == L"endellipsis") {
    SetTextStyle(ParseBool(value) ? (m_uTextStyle | DT_END_ELLIPSIS) : (m_uTextStyle & ~DT_END_ELLIPSIS));
  } else if (name == L"midellipsis") {
    SetTextStyle(ParseBool(value) ? (m_uTextStyle | DT_MIDELLIPSIS_UI)
                                  : (m_uTextStyle & ~DT_MIDELLIPSIS_UI));
  } else if (name == L"singleline") {
    if (ParseBool(value)) {
      SetTextStyle((m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE);
    } else {
      SetTextStyle((m_uTextStyle & ~DT_SINGLELINE) | DT_WORDBREAK);
    }
  } else if (name == L"multiline") {
    if (ParseBool(value)) {
      SetTextStyle((m_uTextStyle & ~DT_SINGLELINE) | DT_WORDBREAK);
    } else {
      SetTextStyle((m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE);
    }
  } else if (name == L"font") {
    SetFont(ParseInt(value));
  } else if (name == L"textcolor") {
    SetTextColor(ParseColor(value));
  } else if (name == L"disabledtextcolor") {
    SetDisabledTextColor(ParseColor(value));
  } else if (name == L"textpadding") {
    SetTextPadding(ParseRect(value));
  } else if (name == L"autocalcwidth") {
    SetAutoCalcWidth(ParseBool(value));
  } else {
    CControlUI::SetAttribute(name, value);
  }
}
