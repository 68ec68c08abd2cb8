#pragma once
// The base of every control: name, text, position, size rules, colours and images,
// attribute parsing, painting steps, event handling and the extension fields
// (centring, tab ring, DPI switches, rounded background, enter/leave, drag-move,
// dynamic flag, tag, resource-set key lists).
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "uitoolkit/paintsurface.h"
#include "uitoolkit/uidefs.h"

class CPaintManagerUI;

class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();

  // Identity.
  virtual const std::wstring& GetName() const { return m_sName; }
  virtual void SetName(const std::wstring& name) { m_sName = name; }
  virtual const wchar_t* GetClass() const;
  // This object for its own interface name ("Control" here), else the base
  // class's answer, else null.
  virtual LPVOID GetInterface(const wchar_t* name);
  virtual UINT GetControlFlags() const { return 0; }
  // True for a control that takes the Tab key itself while focused.
  virtual bool IsWantTab() const { return false; }

  // Tree and window.
  CPaintManagerUI* GetManager() const { return m_pManager; }
  virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
  CControlUI* GetParent() const { return m_pParent; }
  virtual CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags);
  // Called once the control is in its window (children before their container).
  virtual void Init();
  virtual void DoInit() {}
  // True once Init has run (the control is in its window's tree).
  bool IsInited() const { return m_bInited; }

  // Text and user data.
  virtual const std::wstring& GetText() const { return m_sText; }
  virtual void SetText(const std::wstring& text);
  const std::wstring& GetUserData() const { return m_sUserData; }
  void SetUserData(const std::wstring& text) { m_sUserData = text; }
  int GetTag() const { return m_iTag; }
  void SetTag(int tag) { m_iTag = tag; }
  const std::wstring& GetToolTip() const { return m_sToolTip; }
  void SetToolTip(const std::wstring& text) { m_sToolTip = text; }

  // Colours and images (descriptor texts). Text colour and font belong to text
  // controls; the base ignores them.
  DWORD GetBkColor() const { return m_dwBackColor; }
  void SetBkColor(DWORD color);
  DWORD GetBkColor2() const { return m_dwBackColor2; }
  void SetBkColor2(DWORD color);
  const std::wstring& GetBkImage() const { return m_sBkImage; }
  void SetBkImage(const std::wstring& image);
  const std::wstring& GetForeImage() const { return m_sForeImage; }
  virtual void SetForeImage(const std::wstring& image);
  DWORD GetBorderColor() const { return m_dwBorderColor; }
  void SetBorderColor(DWORD color);
  int GetBorderSize() const;  // scaled
  void SetBorderSize(int size);
  SIZE GetBorderRound() const;  // scaled
  void SetBorderRound(SIZE round);
  virtual DWORD GetTextColor() const { return 0; }
  virtual void SetTextColor(DWORD) {}
  virtual int GetFont() const { return -1; }
  virtual void SetFont(int) {}

  // Position. GetPos is in window client pixels.
  const RECT& GetPos() const { return m_rcItem; }
  // Stores the rectangle (normalised), centres it in the parent when asked, and
  // invalidates the old and new places.
  virtual void SetPos(RECT rc, bool invalidate = true);
  int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
  int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
  // Padding: scaled by the window's DPI scale when DPIPadding is on.
  RECT GetPadding() const;
  void SetPadding(RECT padding);
  // Fixed and limit sizes, written in 100 % units, read scaled.
  int GetFixedWidth() const;
  void SetFixedWidth(int cx);
  int GetFixedHeight() const;
  void SetFixedHeight(int cy);
  int GetMinWidth() const;
  void SetMinWidth(int cx);
  int GetMaxWidth() const;
  void SetMaxWidth(int cx);
  int GetMinHeight() const;
  void SetMinHeight(int cy);
  int GetMaxHeight() const;
  void SetMaxHeight(int cy);
  // Float position relative to the parent's top-left corner, in 100 % units.
  bool IsFloat() const { return m_bFloat; }
  void SetFloat(bool on);
  const RECT& GetFloatPos() const { return m_rcFloat; }
  void SetFloatPos(RECT pos);
  // The size wanted in the available space (fixed size, scaled; 0 = take what is left).
  virtual SIZE EstimateSize(SIZE available);

  // State.
  virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
  bool IsOwnVisible() const { return m_bVisible; }
  virtual void SetVisible(bool visible = true);
  // Visibility given by an ancestor (a hidden container hides its children).
  virtual void SetInternVisible(bool visible = true);
  virtual bool IsEnabled() const { return m_bEnabled; }
  virtual void SetEnabled(bool enabled = true);
  bool IsMouseEnabled() const { return m_bMouseEnabled; }
  void SetMouseEnabled(bool on) { m_bMouseEnabled = on; }
  bool IsContextMenuUsed() const { return m_bMenuUsed; }
  bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
  void SetKeyboardEnabled(bool on) { m_bKeyboardEnabled = on; }
  virtual bool IsFocused() const { return m_bFocused; }
  virtual void SetFocus();
  // The control's default action (a button's click); false when disabled or hidden.
  virtual bool Activate();

  // Layout and repaint requests.
  void Invalidate();
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  void NeedUpdate();
  void NeedParentUpdate();

  // Attributes.
  virtual void SetAttribute(const std::wstring& name, const std::wstring& value);
  // name="value" pairs (single or double quotes), applied in the order written.
  void ApplyAttributeList(const std::wstring& list);
  void AddCustomAttribute(const std::wstring& name, const std::wstring& value);
  // Empty when absent.
  std::wstring GetCustomAttribute(const std::wstring& name) const;
  bool HasCustomAttribute(const std::wstring& name) const;

  // Sends a notification from this control through its window; false when a
  // handler removed or destroyed the control, which must then not be touched.
  bool SendNotify(const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0);

  // Events and painting.
  virtual void DoEvent(TEventUI& event);
  // Paints the control where it meets paint; false when nothing of it was there.
  virtual bool DoPaint(const CPaintSurface& surface, const RECT& paint);
  virtual void PaintBkColor(const CPaintSurface& surface);
  virtual void PaintBkImage(const CPaintSurface& surface);
  virtual void PaintStatusImage(const CPaintSurface&) {}
  virtual void PaintForeImage(const CPaintSurface& surface);
  virtual void PaintText(const CPaintSurface&) {}
  virtual void PaintBorder(const CPaintSurface& surface);
  // Draws a descriptor over the control; false when nothing was drawn.
  bool DrawImage(const CPaintSurface& surface, const std::wstring& descriptor,
                 const std::wstring& modifier = L"");

  // Extensions.
  bool IsHorzPaddingCenter() const { return m_bHorzCenter; }
  bool IsVertPaddingCenter() const { return m_bVertCenter; }
  bool IsDPIPadding() const { return m_bDPIPadding; }
  void SetDPIPadding(bool on);
  bool IsDPITextPadding() const { return m_bDPITextPadding; }
  void SetDPITextPadding(bool on);
  // The rounding radii, scaled when the control is in a window.
  SIZE GetBkColorRound() const;
  void SetBkColorRound(SIZE round);
  bool IsTabSupport() const { return m_bTabSupport; }
  bool IsResponseMouseEnterLeave() const { return m_bResponseEnterLeave; }
  bool IsDragMove() const { return m_bDragMove; }
  bool IsDragMoving() const { return m_bDragMoving; }
  // Called by the manager after the left button's release has been delivered.
  void EndDragMove();
  bool IsDynamic() const { return m_bDynamic; }
  void SetDynamic(bool on) { m_bDynamic = on; }
  // Switches images and colours to resource set number set (key lists).
  virtual void SwitchRes(unsigned set);
  const std::vector<std::wstring>& GetBkImageKeys() const { return m_bkImageKeys; }

 protected:
  // Text padding scaled when DPITextPadding is on (for text controls).
  RECT ScaleTextPadding(RECT padding) const;
  // Scales a 100 % length by the window's scale (as is without a window).
  int Scale(int value) const;
  void PaintColor(const CPaintSurface& surface, DWORD color);
  // Hot tracking for controls that show a hot state: mouse enter sets m_bHot and
  // mouse leave clears it, each with a repaint; other events change nothing.
  void TrackHot(const TEventUI& event);

  CPaintManagerUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  std::wstring m_sName;
  std::wstring m_sText;
  std::wstring m_sToolTip;
  std::wstring m_sUserData;
  int m_iTag = 0;
  RECT m_rcItem = {0, 0, 0, 0};
  RECT m_rcPaint = {0, 0, 0, 0};
  RECT m_rcPadding = {0, 0, 0, 0};
  RECT m_rcFloat = {0, 0, 0, 0};
  SIZE m_cxyFixed = {0, 0};
  SIZE m_cxyMin = {0, 0};
  SIZE m_cxyMax = {9999, 9999};
  bool m_bVisible = true;
  bool m_bInternVisible = true;
  bool m_bEnabled = true;
  bool m_bMouseEnabled = true;
  bool m_bKeyboardEnabled = true;
  bool m_bMenuUsed = false;
  bool m_bFocused = false;
  bool m_bHot = false;
  bool m_bFloat = false;
  bool m_bUpdateNeeded = true;
  bool m_bInited = false;
  DWORD m_dwBackColor = 0;
  DWORD m_dwBackColor2 = 0;
  DWORD m_dwBorderColor = 0;
  int m_nBorderSize = 0;
  SIZE m_cxyBorderRound = {0, 0};
  std::wstring m_sBkImage;
  std::wstring m_sForeImage;
  std::map<std::wstring, std::wstring> m_customAttributes;

  bool m_bHorzCenter = false;
  bool m_bVertCenter = false;
  bool m_bDPIPadding = true;
  bool m_bDPITextPadding = true;
  SIZE m_bkColorRound = {0, 0};
  bool m_bTabSupport = false;
  bool m_bResponseEnterLeave = false;
  bool m_bDragMove = false;
  bool m_bDragMoving = false;
  bool m_bDynamic = false;
  std::vector<std::wstring> m_bkImageKeys;
  std::vector<std::wstring> m_foreImageKeys;
  std::vector<std::wstring> m_textColorKeys;
  std::vector<std::wstring> m_bkColorKeys;
};

// Follows one control across calls that run notification handlers. A handler may
// remove the control from its window or destroy it: Alive() is then false and the
// control must not be touched again. A control outside any window stays alive to
// the watch (it sends no notifications). Lives on the stack.
class CControlWatch {
 public:
  explicit CControlWatch(CControlUI* control);
  ~CControlWatch();
  CControlWatch(const CControlWatch&) = delete;
  CControlWatch& operator=(const CControlWatch&) = delete;
  bool Alive() const { return m_pControl != nullptr; }

 private:
  friend class CPaintManagerUI;
  CControlUI* m_pControl;
  CPaintManagerUI* m_pManager;
};
