#include "uitoolkit/boxlayoutui.h"

#include <algorithm>
#include <cwchar>

namespace {
// One axis of the layout: "main" runs along the children, "cross" across them.
struct Axis {
  bool vertical;
  LONG& Main(SIZE& s) const { return vertical ? s.cy : s.cx; }
  LONG& Cross(SIZE& s) const { return vertical ? s.cx : s.cy; }
  LONG MainBefore(const RECT& r) const { return vertical ? r.top : r.left; }
  LONG MainAfter(const RECT& r) const { return vertical ? r.bottom : r.right; }
  LONG CrossBefore(const RECT& r) const { return vertical ? r.left : r.top; }
  LONG CrossAfter(const RECT& r) const { return vertical ? r.right : r.bottom; }
  RECT Make(LONG main0, LONG main1, LONG cross0, LONG cross1) const {
    return vertical ? RECT{cross0, main0, cross1, main1} : RECT{main0, cross0, main1, cross1};
  }
};

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// What a child asks for along both axes.
struct Wish {
  SIZE size;
  RECT padding;
  int minMain, maxMain, minCross, maxCross;
  Wish(CControlUI* item, SIZE available, bool vertical)
      : size(item->EstimateSize(available)),
        padding(item->GetPadding()),
        minMain(vertical ? item->GetMinHeight() : item->GetMinWidth()),
        maxMain(vertical ? item->GetMaxHeight() : item->GetMaxWidth()),
        minCross(vertical ? item->GetMinWidth() : item->GetMinHeight()),
        maxCross(vertical ? item->GetMaxWidth() : item->GetMaxHeight()) {}
};
}  // namespace

const wchar_t* CBoxLayoutUI::GetClass() const {
  return m_bVertical ? L"VerticalLayoutUI" : L"HorizontalLayoutUI";
}

LPVOID CBoxLayoutUI::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, m_bVertical ? L"VerticalLayout" : L"HorizontalLayout") == 0) return this;
  return CContainerUI::GetInterface(name);
}

void CBoxLayoutUI::SetPos(RECT rc, bool invalidate) {
  CControlUI::SetPos(rc, invalidate);
  LayoutChildren();
}

void CBoxLayoutUI::LayoutChildren() {
  const bool vertical = m_bVertical;
  const Axis axis{vertical};
  RECT inner = GetInnerRect();
  SIZE available = {inner.right - inner.left, inner.bottom - inner.top};
  const int gap = vertical ? GetChildPaddingV() : GetChildPaddingH();

  int adjustables = 0;
  int fixed = 0;
  int counted = 0;
  for (CControlUI* item : m_items) {
    if (!item->IsOwnVisible() || item->IsFloat()) continue;
    Wish wish(item, available, vertical);
    if (axis.Main(wish.size) == 0) {
      ++adjustables;
    } else {
      fixed += Clamp(axis.Main(wish.size), wish.minMain, wish.maxMain);
    }
    fixed += axis.MainBefore(wish.padding) + axis.MainAfter(wish.padding);
    ++counted;
  }
  if (counted > 1) fixed += (counted - 1) * gap;

  const int space = axis.Main(available);
  const int expand = adjustables > 0 ? std::max(0, (space - fixed) / adjustables) : 0;
  const int remainder = adjustables > 0 ? std::max(0, space - fixed - expand * adjustables) : 0;
  const int scroll = vertical ? m_szScrollPos.cy : m_szScrollPos.cx;
  int at = axis.MainBefore(inner) - scroll;
  int seenAdjustables = 0;
  for (CControlUI* item : m_items) {
    if (!item->IsOwnVisible() || item->IsFloat()) continue;
    Wish wish(item, available, vertical);
    const RECT& padding = wish.padding;
    int main = axis.Main(wish.size);
    if (main == 0) {
      main = expand;
      if (++seenAdjustables == adjustables) main += remainder;
    }
    main = Clamp(main, wish.minMain, wish.maxMain);
    int cross = axis.Cross(wish.size);
    if (cross == 0) cross = axis.Cross(available) - axis.CrossBefore(padding) - axis.CrossAfter(padding);
    cross = Clamp(cross, wish.minCross, wish.maxCross);
    LONG main0 = at + axis.MainBefore(padding);
    LONG cross0 = axis.CrossBefore(inner) + axis.CrossBefore(padding);
    item->SetPos(axis.Make(main0, main0 + main, cross0, cross0 + cross), false);
    at = main0 + main + axis.MainAfter(padding) + gap;
  }
  int content = at - gap + scroll - axis.MainBefore(inner);
  LONG& range = vertical ? m_szScrollRange.cy : m_szScrollRange.cx;
  range = std::max(0, content - space);
  PlaceFloatChildren();
}
