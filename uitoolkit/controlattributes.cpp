// CControlUI's attribute parser: the style rule, the standard names and the
// extensions; unknown names go to the custom-attribute map.
#include <algorithm>

#include "uiext/uiparse.h"
#include "uitoolkit/controlui.h"
#include "uitoolkit/uimanager.h"

namespace {
// Styles being applied right now: a style whose list names itself is not applied
// again inside itself.
std::vector<const std::wstring*>& ActiveStyles() {
  static std::vector<const std::wstring*> active;
  return active;
}
}  // namespace

void CControlUI::ApplyAttributeList(const std::wstring& list) {
  for (const auto& pair : ParseAttributePairs(list)) SetAttribute(pair.first, pair.second);
}

void CControlUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (m_pManager) {
    const std::wstring* style = m_pManager->GetStyle(value);
    std::vector<const std::wstring*>& active = ActiveStyles();
    if (style && std::find(active.begin(), active.end(), style) == active.end()) {
      active.push_back(style);
      ApplyAttributeList(*style);
      active.pop_back();
      return;
    }
  }
  if (name == L"name") {
    SetName(value);
  } else if (name == L"pos") {
    RECT rc = ParseRect(value);
    m_rcFloat.left = rc.left;
    m_rcFloat.top = rc.top;
    if (rc.right > rc.left) m_cxyFixed.cx = rc.right - rc.left;
    if (rc.bottom > rc.top) m_cxyFixed.cy = rc.bottom - rc.top;
    NeedParentUpdate();
  } else if (name == L"float") {
    SetFloat(ParseBool(value));
  } else if (name == L"width") {
    SetFixedWidth(ParseInt(value));
  } else if (name == L"height") {
    SetFixedHeight(ParseInt(value));
  } else if (name == L"minwidth") {
    SetMinWidth(ParseInt(value));
  } else if (name == L"maxwidth") {
    SetMaxWidth(ParseInt(value));
  } else if (name == L"minheight") {
    SetMinHeight(ParseInt(value));
  } else if (name == L"maxheight") {
    SetMaxHeight(ParseInt(value));
  } else if (name == L"padding") {
    SetPadding(ParseRect(value));
  } else if (name == L"bkcolor" || name == L"bkcolor1") {
    SetBkColor(ParseColor(value));
  } else if (name == L"bkcolor2") {
    SetBkColor2(ParseColor(value));
  } else if (name == L"bordercolor") {
    SetBorderColor(ParseColor(value));
  } else if (name == L"bordersize") {
    SetBorderSize(ParseInt(value));
  } else if (name == L"borderround") {
    SetBorderRound(ParseSize(value));
  } else if (name == L"bkimage") {
    SetBkImage(value);
  } else if (name == L"foreimage") {
    SetForeImage(value);
  } else if (name == L"text") {
    SetText(value);
  } else if (name == L"tooltip") {
    SetToolTip(value);
  } else if (name == L"userdata") {
    SetUserData(value);
  } else if (name == L"visible") {
    SetVisible(ParseBool(value));
  } else if (name == L"enabled") {
    SetEnabled(ParseBool(value));
  } else if (name == L"mouse") {
    SetMouseEnabled(ParseBool(value));
  } else if (name == L"keyboard") {
    SetKeyboardEnabled(ParseBool(value));
  } else if (name == L"menu") {
    m_bMenuUsed = ParseBool(value);
  } else if (name == L"horzpaddingcenter") {
    m_bHorzCenter = value == L"true";
    NeedParentUpdate();
  } else if (name == L"vertpaddingcenter") {
    m_bVertCenter = value == L"true";
    NeedParentUpdate();
  } else if (name == L"DPIPadding") {
    SetDPIPadding(ParseBool(value));
  } else if (name == L"DPITextPadding") {
    SetDPITextPadding(ParseBool(value));
  } else if (name == L"bkcolorround") {
    SetBkColorRound(ParseSize(value));
  } else if (name == L"TabSuppot") {
    m_bTabSupport = ParseBool(value);
  } else if (name == L"ReponseMouseEnterLeave") {
    m_bResponseEnterLeave = ParseBool(value);
  } else if (name == L"dragmove") {
    m_bDragMove = ParseBool(value);
  } else if (name == L"isdynamic") {
    m_bDynamic = ParseBool(value);
  } else if (name == L"Tag") {
    m_iTag = ParseInt(value);
  } else if (name == L"BkImageSwitchRes") {
    m_bkImageKeys = SplitSemicolonList(value);
  } else if (name == L"ForeImageSwitchRes") {
    m_foreImageKeys = SplitSemicolonList(value);
  } else if (name == L"TextColorSwitchRes") {
    m_textColorKeys = SplitSemicolonList(value);
  } else if (name == L"BkColorSwitchRes") {
    m_bkColorKeys = SplitSemicolonList(value);
  } else {
    AddCustomAttribute(name, value);
  }
}
