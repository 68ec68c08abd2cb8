#include "uitoolkit/controlui.h"

#include <algorithm>

#include "uitoolkit/renderengine.h"
#include "uitoolkit/resourcemanager.h"
#include "uitoolkit/uimanager.h"

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
  if (m_pManager) m_pManager->ReapObjects(this);
}

const wchar_t* CControlUI::GetClass() const { return L"ControlUI"; }

LPVOID CControlUI::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, L"Control") == 0) return this;
  return nullptr;
}

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  m_pManager = manager;
  m_pParent = parent;
  if (init) Init();
}

CControlUI* CControlUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
  if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  if ((flags & UIFIND_HITTEST) != 0) {
    if (!m_bMouseEnabled) return nullptr;
    const POINT* pt = static_cast<const POINT*>(data);
    if (!::PtInRect(&m_rcItem, *pt)) return nullptr;
  }
  return proc(this, data);
}

void CControlUI::Init() {
  m_bInited = true;
  DoInit();
  if (m_bTabSupport && m_pManager) m_pManager->AddTabControl(this);
}

void CControlUI::SetText(const std::wstring& text) {
  if (m_sText == text) return;
  m_sText = text;
  Invalidate();
}

void CControlUI::SetBkColor(DWORD color) {
  if (m_dwBackColor == color) return;
  m_dwBackColor = color;
  Invalidate();
}

void CControlUI::SetBkColor2(DWORD color) {
  if (m_dwBackColor2 == color) return;
  m_dwBackColor2 = color;
  Invalidate();
}

void CControlUI::SetBkImage(const std::wstring& image) {
  if (m_sBkImage == image) return;
  m_sBkImage = image;
  Invalidate();
}

void CControlUI::SetForeImage(const std::wstring& image) {
  if (m_sForeImage == image) return;
  m_sForeImage = image;
  Invalidate();
}

void CControlUI::SetBorderColor(DWORD color) {
  m_dwBorderColor = color;
  Invalidate();
}

int CControlUI::GetBorderSize() const { return Scale(m_nBorderSize); }

void CControlUI::SetBorderSize(int size) {
  m_nBorderSize = size;
  Invalidate();
}

SIZE CControlUI::GetBorderRound() const {
  return m_pManager ? m_pManager->ScaleSize(m_cxyBorderRound) : m_cxyBorderRound;
}

void CControlUI::SetBorderRound(SIZE round) {
  m_cxyBorderRound = round;
  Invalidate();
}

int CControlUI::Scale(int value) const { return m_pManager ? m_pManager->ScaleValue(value) : value; }

void CControlUI::SetPos(RECT rc, bool invalidate) {
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  RECT old = m_rcItem;
  m_rcItem = rc;
  if (m_pManager && !m_bFloat && m_pParent) {
    const RECT& parent = m_pParent->GetPos();
    if (m_bHorzCenter) {
      int width = m_rcItem.right - m_rcItem.left;
      m_rcItem.left = parent.left + (parent.right - parent.left) / 2 - width / 2;
      m_rcItem.right = m_rcItem.left + width;
    }
    if (m_bVertCenter) {
      int height = m_rcItem.bottom - m_rcItem.top;
      m_rcItem.top = parent.top + (parent.bottom - parent.top) / 2 - height / 2;
      m_rcItem.bottom = m_rcItem.top + height;
    }
  }
  m_bUpdateNeeded = false;
  if (invalidate && m_pManager) {
    m_pManager->Invalidate(old);
    m_pManager->Invalidate(m_rcItem);
  }
}

RECT CControlUI::GetPadding() const {
  if (m_pManager && m_bDPIPadding) return m_pManager->ScaleRect(m_rcPadding);
  return m_rcPadding;
}

void CControlUI::SetPadding(RECT padding) {
  m_rcPadding = padding;
  NeedParentUpdate();
}

int CControlUI::GetFixedWidth() const { return Scale(m_cxyFixed.cx); }
void CControlUI::SetFixedWidth(int cx) {
  if (cx < 0) return;
  m_cxyFixed.cx = cx;
  NeedParentUpdate();
}
int CControlUI::GetFixedHeight() const { return Scale(m_cxyFixed.cy); }
void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) return;
  m_cxyFixed.cy = cy;
  NeedParentUpdate();
}
int CControlUI::GetMinWidth() const { return Scale(m_cxyMin.cx); }
void CControlUI::SetMinWidth(int cx) {
  if (cx < 0) return;
  m_cxyMin.cx = cx;
  NeedParentUpdate();
}
int CControlUI::GetMaxWidth() const { return Scale(m_cxyMax.cx); }
void CControlUI::SetMaxWidth(int cx) {
  if (cx < 0) return;
  m_cxyMax.cx = cx;
  NeedParentUpdate();
}
int CControlUI::GetMinHeight() const { return Scale(m_cxyMin.cy); }
void CControlUI::SetMinHeight(int cy) {
  if (cy < 0) return;
  m_cxyMin.cy = cy;
  NeedParentUpdate();
}
int CControlUI::GetMaxHeight() const { return Scale(m_cxyMax.cy); }
void CControlUI::SetMaxHeight(int cy) {
  if (cy < 0) return;
  m_cxyMax.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetFloat(bool on) {
  if (m_bFloat == on) return;
  m_bFloat = on;
  NeedParentUpdate();
}

void CControlUI::SetFloatPos(RECT pos) {
  m_rcFloat = pos;
  NeedParentUpdate();
}

SIZE CControlUI::EstimateSize(SIZE) { return SIZE{GetFixedWidth(), GetFixedHeight()}; }

void CControlUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  bool was = IsVisible();
  m_bVisible = visible;
  if (!IsVisible() && m_bFocused && m_pManager) m_pManager->SetFocus(nullptr);
  if (IsVisible() != was) NeedParentUpdate();
}

void CControlUI::SetInternVisible(bool visible) {
  m_bInternVisible = visible;
  if (!visible && m_bFocused && m_pManager) m_pManager->SetFocus(nullptr);
}

void CControlUI::SetEnabled(bool enabled) {
  if (m_bEnabled == enabled) return;
  m_bEnabled = enabled;
  Invalidate();
}

void CControlUI::SetFocus() {
  if (m_pManager) m_pManager->SetFocus(this);
}

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::Invalidate() {
  if (m_pManager) m_pManager->Invalidate(m_rcItem);
}

void CControlUI::NeedUpdate() {
  if (!IsVisible()) return;
  m_bUpdateNeeded = true;
  Invalidate();
  if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
  if (m_pParent) {
    m_pParent->NeedUpdate();
    m_pParent->Invalidate();
  } else {
    NeedUpdate();
  }
  if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::AddCustomAttribute(const std::wstring& name, const std::wstring& value) {
  m_customAttributes[name] = value;
}

std::wstring CControlUI::GetCustomAttribute(const std::wstring& name) const {
  auto it = m_customAttributes.find(name);
  return it == m_customAttributes.end() ? std::wstring() : it->second;
}

bool CControlUI::HasCustomAttribute(const std::wstring& name) const {
  return m_customAttributes.count(name) != 0;
}

bool CControlUI::SendNotify(const wchar_t* type, WPARAM wParam, LPARAM lParam) {
  if (!m_pManager) return true;
  CControlWatch self(this);
  m_pManager->SendNotify(this, type, wParam, lParam);
  return self.Alive();
}

CControlWatch::CControlWatch(CControlUI* control)
    : m_pControl(control), m_pManager(control ? control->GetManager() : nullptr) {
  if (m_pManager) m_pManager->AddWatch(this);
}

CControlWatch::~CControlWatch() {
  if (m_pManager) m_pManager->RemoveWatch(this);
}

void CControlUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
      return;
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      Invalidate();
      return;
    case UIEVENT_TIMER:
      if (m_pManager) m_pManager->SendNotify(this, L"timer", event.wParam, event.lParam);
      return;
    case UIEVENT_CONTEXTMENU:
      if (IsContextMenuUsed() && m_pManager) {
        m_pManager->SendNotify(this, L"menu", event.wParam, event.lParam);
        return;
      }
      break;
    case UIEVENT_MOUSEENTER:
      if (m_bResponseEnterLeave && IsEnabled()) {
        Invalidate();
        if (m_pManager) m_pManager->SendNotify(this, L"mouseenter", event.wParam, event.lParam);
        return;
      }
      break;
    case UIEVENT_MOUSELEAVE:
      if (m_bResponseEnterLeave && IsEnabled()) {
        Invalidate();
        if (m_pManager) m_pManager->SendNotify(this, L"mouseleave");
        return;
      }
      break;
    case UIEVENT_DRAGMOVE:
      if (m_pManager) {
        const wchar_t* type = m_bDragMoving ? L"dragmoving" : L"dragmovebegin";
        m_bDragMoving = true;
        m_pManager->SendNotify(this, type, event.wParam, event.lParam);
      }
      return;
    default:
      break;
  }
  if (m_pParent) m_pParent->DoEvent(event);
}

void CControlUI::EndDragMove() {
  if (!m_bDragMoving) return;
  m_bDragMoving = false;
  if (m_pManager) m_pManager->SendNotify(this, L"dragmoveend");
}

bool CControlUI::DoPaint(const CPaintSurface& surface, const RECT& paint) {
  if (!::IntersectRect(&m_rcPaint, &paint, &m_rcItem)) return false;
  PaintBkColor(surface);
  PaintBkImage(surface);
  PaintStatusImage(surface);
  PaintForeImage(surface);
  PaintText(surface);
  PaintBorder(surface);
  return true;
}

void CControlUI::PaintColor(const CPaintSurface& surface, DWORD color) {
  SIZE round = GetBkColorRound();
  CRenderEngine::DrawRoundColor(surface, m_rcItem, round.cx, round.cy, color);
}

void CControlUI::TrackHot(const TEventUI& event) {
  if (event.Type != UIEVENT_MOUSEENTER && event.Type != UIEVENT_MOUSELEAVE) return;
  m_bHot = event.Type == UIEVENT_MOUSEENTER;
  Invalidate();
}

void CControlUI::PaintBkColor(const CPaintSurface& surface) {
  if (m_dwBackColor2 != 0) {
    CRenderEngine::DrawGradient(surface, m_rcItem, m_dwBackColor, m_dwBackColor2, true);
  } else if (m_dwBackColor != 0) {
    PaintColor(surface, m_dwBackColor);
  }
}

void CControlUI::PaintBkImage(const CPaintSurface& surface) {
  if (!m_sBkImage.empty()) DrawImage(surface, m_sBkImage);
}

void CControlUI::PaintForeImage(const CPaintSurface& surface) {
  if (!m_sForeImage.empty()) DrawImage(surface, m_sForeImage);
}

void CControlUI::PaintBorder(const CPaintSurface& surface) {
  int size = GetBorderSize();
  if (size <= 0 || (m_dwBorderColor >> 24) == 0) return;
  SIZE round = GetBorderRound();
  if (round.cx > 0 || round.cy > 0) {
    CRenderEngine::DrawRoundRect(surface, m_rcItem, size, round.cx, round.cy, m_dwBorderColor);
  } else {
    CRenderEngine::DrawRect(surface, m_rcItem, size, m_dwBorderColor);
  }
}

bool CControlUI::DrawImage(const CPaintSurface& surface, const std::wstring& descriptor,
                           const std::wstring& modifier) {
  return CRenderEngine::DrawImage(surface, m_pManager, m_rcItem, m_rcPaint, descriptor, modifier);
}

void CControlUI::SetDPIPadding(bool on) {
  if (m_bDPIPadding == on) return;
  m_bDPIPadding = on;
  NeedParentUpdate();
}

void CControlUI::SetDPITextPadding(bool on) {
  if (m_bDPITextPadding == on) return;
  m_bDPITextPadding = on;
  NeedParentUpdate();
}

RECT CControlUI::ScaleTextPadding(RECT padding) const {
  if (m_pManager && m_bDPITextPadding) return m_pManager->ScaleRect(padding);
  return padding;
}

SIZE CControlUI::GetBkColorRound() const {
  return m_pManager ? m_pManager->ScaleSize(m_bkColorRound) : m_bkColorRound;
}

void CControlUI::SetBkColorRound(SIZE round) {
  m_bkColorRound = round;
  Invalidate();
}

void CControlUI::SwitchRes(unsigned set) {
  CResourceManager& resources = CResourceManager::GetInstance();
  if (set < m_bkImageKeys.size()) {
    std::wstring image = resources.GetImage(m_bkImageKeys[set]);
    if (image != m_sBkImage) SetBkImage(image);
  }
  if (set < m_foreImageKeys.size()) {
    std::wstring image = resources.GetImage(m_foreImageKeys[set]);
    if (image != m_sForeImage) SetForeImage(image);
  }
  if (set < m_textColorKeys.size()) SetTextColor(resources.GetColor(m_textColorKeys[set]));
  if (set < m_bkColorKeys.size()) {
    DWORD color = resources.GetColor(m_bkColorKeys[set]);
    if (color != m_dwBackColor) SetBkColor(color);
  }
  Invalidate();
}
