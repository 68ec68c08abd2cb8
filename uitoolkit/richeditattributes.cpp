// CRichEditUI's attribute parser and its resource-set switch.
#include "uiext/uiparse.h"
#include "uitoolkit/resourcemanager.h"
#include "uitoolkit/richeditui.h"

namespace {

WORD ParagraphAlign(const std::wstring& value, WORD current) {
  if (value.find(L"left") != std::wstring::npos) return PFA_LEFT;
  if (value.find(L"center") != std::wstring::npos) return PFA_CENTER;
  if (value.find(L"right") != std::wstring::npos) return PFA_RIGHT;
  return current;
}

}  // namespace

void CRichEditUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (SetStateImageAttribute(name, value)) return;
  bool on = ParseBool(value);
  // Standard attributes.
  if (name == L"vscrollbar") {
    m_bVScrollBar = on;
  } else if (name == L"hscrollbar") {
    m_bHScrollBar = on;
  } else if (name == L"autovscroll") {
    SetAutoVScroll(on);
  } else if (name == L"autohscroll") {
    SetAutoHScroll(on);
  } else if (name == L"multiline") {
    SetMultiLine(on);
  } else if (name == L"wanttab") {
    SetWantTab(on);
  } else if (name == L"wantreturn") {
    SetWantReturn(on);
  } else if (name == L"wantctrlreturn") {
    SetWantCtrlReturn(on);
  } else if (name == L"transparent") {
    SetTransparent(on);
  } else if (name == L"rich") {
    SetRich(on);
  } else if (name == L"readonly") {
    SetReadOnly(on);
  } else if (name == L"password") {
    SetPasswordMode(on);
  } else if (name == L"align") {
    SetTextAlign(ParagraphAlign(value, m_options.alignment));
  } else if (name == L"font") {
    SetFont(ParseInt(value));
  } else if (name == L"textcolor") {
    SetTextColor(ParseColor(value));
  } else if (name == L"maxchar") {
    SetLimitText(ParseInt(value));
  } else if (name == L"textpadding") {
    SetTextPadding(ParseRect(value));
  } else if (name == L"tipvalue") {
    SetTipValue(value);
  } else if (name == L"tipvaluecolor") {
    SetTipValueColor(ParseColor(value));
  } else if (name == L"tipvaluealign") {
    if (value == L"left") SetTipValueAlign(DT_LEFT);
    else if (value == L"center") SetTipValueAlign(DT_CENTER);
    else if (value == L"right") SetTipValueAlign(DT_RIGHT);
  // Extensions.
  } else if (name == L"EnabledAlpha") {
    SetEnabledAlpha(on);
  } else if (name == L"WantMenu") {
    SetWantMenu(on);
  } else if (name == L"CaretFollowTextColor") {
    SetCaretFollowTextColor(on);
  } else if (name == L"FocusShowTipValue") {
    SetFocusShowTipValue(on);
  } else if (name == L"TipValuePadding") {
    SetTipValuePadding(ParseRect(value));
  } else if (name == L"tipvalueendellipsis") {
    m_bTipValueEndEllipsis = on;
    Invalidate();
  } else if (name == L"firstfocus") {
    m_bFirstFocus = on;
  } else if (name == L"autoselall") {
    SetAutoSelAll(on);
  } else if (name == L"RichEditDpiTextPadding") {
    SetRichEditDpiTextPadding(on);
  } else if (name == L"NormalImageSwitchRes") {
    m_normalImageKeys = SplitSemicolonList(value);
  } else if (name == L"HotImageSwitchRes") {
    m_hotImageKeys = SplitSemicolonList(value);
  } else if (name == L"FocusImageSwitchRes") {
    m_focusedImageKeys = SplitSemicolonList(value);
  } else if (name == L"TipTextColorSwitchRes") {
    m_tipTextColorKeys = SplitSemicolonList(value);
  } else if (name == L"NativeBkColorSwitchRes") {
    m_focusedBkColorKeys = SplitSemicolonList(value);
  } else if (name == L"NativeTextColorSwitchRes") {
    m_focusedTextColorKeys = SplitSemicolonList(value);
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

void CRichEditUI::SwitchRes(unsigned set) {
  CContainerUI::SwitchRes(set);
  CResourceManager& resources = CResourceManager::GetInstance();
  if (set < m_normalImageKeys.size()) SetNormalImage(resources.GetImage(m_normalImageKeys[set]));
  if (set < m_hotImageKeys.size()) SetHotImage(resources.GetImage(m_hotImageKeys[set]));
  if (set < m_focusedImageKeys.size()) SetFocusedImage(resources.GetImage(m_focusedImageKeys[set]));
  if (set < m_focusedBkColorKeys.size()) m_dwFocusedBkColor = resources.GetColor(m_focusedBkColorKeys[set]);
  if (set < m_focusedTextColorKeys.size())
    m_dwFocusedTextColor = resources.GetColor(m_focusedTextColorKeys[set]);
  if (set < m_tipTextColorKeys.size()) {
    m_dwTipValueColor = resources.GetColor(m_tipTextColorKeys[set]);
    Invalidate();
  }
}
