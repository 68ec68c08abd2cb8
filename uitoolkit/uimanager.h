#pragma once
// The window's paint manager: the control tree of one window, its painting into a
// 32-bit back buffer (pushed with UpdateLayeredWindow for a layered window), input
// routing, focus and the Tab ring, timers, notifications, fonts, the DPI scale and
// the caches of parsed image descriptors and loaded images. The static part holds
// what the whole process shares: instance, skin archive or folder, message loop.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "uiext/imagedescriptor.h"
#include "uiext/skinimage.h"
#include "uiext/zipreader.h"
#include "uitoolkit/uidefs.h"

class CControlUI;
class CControlWatch;
class CTooltipWnd;

struct TFontInfo {
  HFONT hFont = nullptr;
  std::wstring sFontName;
  int iSize = 0;  // 100 % units
  bool bBold = false;
  bool bUnderline = false;
  bool bItalic = false;
  TEXTMETRICW tm = {};
};

// Draws with GDI+, which the process must have started (CGdiplusSession).
class CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();

  // ---- process-wide ----
  static void SetInstance(HINSTANCE instance);
  static HINSTANCE GetInstance();
  static void SetResourceInstance(HINSTANCE instance);
  static HINSTANCE GetResourceInstance();  // the instance when none was set
  // Folder on disk; a trailing backslash is added when missing.
  static void SetResourcePath(const std::wstring& path);
  static const std::wstring& GetResourcePath();
  // An archive in memory, kept open; the memory must outlive it.
  static void SetResourceZip(const void* data, unsigned size, const wchar_t* password);
  // An archive file under the resource path; cached=false opens it for each use.
  static void SetResourceZip(const std::wstring& fileName, bool cached, const wchar_t* password);
  // The file form for a name given as a literal or a wchar_t buffer (without it a
  // literal would convert to const void* and pick the in-memory form).
  static void SetResourceZip(const wchar_t* fileName, bool cached, const wchar_t* password);
  static bool IsCachedResourceZip();
  static const std::wstring& GetResourceZip();  // L"membuffer" for memory
  static const std::wstring& GetResourceZipPassword();
  static HZIP GetResourceZipHandle();  // the kept-open archive, else null
  // Bytes of a skin file: from the archive (backslashes as slashes, letter case
  // ignored) when there is one, else from the resource folder, else the name as a
  // path. False when none gives bytes.
  static bool LoadSkinFile(const std::wstring& name, std::vector<unsigned char>* data);
  // GetMessage, the pre-message filters of every manager, then Translate/Dispatch.
  static void MessageLoop();
  // The pre-message filters of the managers whose window is the message's or an
  // ancestor of it; true when one handled the message.
  static bool TranslateMessage(const MSG* msg);
  // Closes the archive and frees the shared caches.
  static void Term();
  // Every manager takes this DPI; GetAllDPI is the last value given (96 at first).
  static void SetAllDPI(int dpi);
  static int GetAllDPI();

  // ---- per window ----
  void Init(HWND hwnd);
  // The window is going away: timers, tooltip and DC released; the controls stay
  // until the manager is destroyed.
  void DetachWindow();
  HWND GetPaintWindow() const { return m_hWndPaint; }
  HDC GetPaintDC() const { return m_hDcPaint; }
  POINT GetMousePos() const { return m_ptLastMousePos; }
  SIZE GetClientSize() const;

  // DPI.
  int GetDPIScale() const { return m_nScale; }
  int GetDPI() const { return m_nDPI; }
  void SetDPI(int dpi);
  int ScaleValue(int value) const;
  RECT ScaleRect(const RECT& rc) const;
  SIZE ScaleSize(SIZE size) const;
  // 100 % units of a physical length (MulDiv(v, 100, scale)).
  int UnscaleValue(int value) const;

  // Fonts. Sizes are 100 % units, scaled when the HFONT is made.
  HFONT AddFont(int id, const std::wstring& face, int size, bool bold, bool underline, bool italic,
                bool shared);
  HFONT GetFont(int id);
  TFontInfo* GetFontInfo(int id);  // the default font for an unknown id
  TFontInfo* GetDefaultFontInfo();
  void SetDefaultFont(const std::wstring& face, int size, bool bold, bool underline, bool italic,
                      bool shared);

  // Window options (from the skin's Window element).
  bool IsUseGdiplusText() const { return m_bUseGdiplusText; }
  void SetUseGdiplusText(bool on) { m_bUseGdiplusText = on; }
  int GetGdiplusTextRenderingHint() const { return m_nGdiplusTextRenderingHint; }
  void SetGdiplusTextRenderingHint(int hint) { m_nGdiplusTextRenderingHint = hint; }
  bool IsTextDesigner() const { return m_bTextDesigner; }
  void SetTextDesigner(bool on) { m_bTextDesigner = on; }
  bool IsLayered() const { return m_bLayered; }
  void SetLayered(bool on);
  bool IsShowShadow() const { return m_bShowShadow; }
  void SetShowShadow(bool on) { m_bShowShadow = on; }
  bool IsAutoDPI() const { return m_bAutoDPI; }
  void SetAutoDPI(bool on) { m_bAutoDPI = on; }
  bool IsNormalTab() const { return m_bNormalTab; }
  void SetNormalTab(bool on) { m_bNormalTab = on; }
  // On: losing the keyboard focus cancels a press in progress (the control gets a
  // release outside itself). Off: the press goes on until the button's release.
  bool IsKillFocusSendButtonUp() const { return m_bKillFocusSendButtonUp; }
  void SetKillFocusSendButtonUp(bool on) { m_bKillFocusSendButtonUp = on; }
  // Rectangles and sizes in 100 % units; the getters return them scaled.
  RECT GetCaptionRect() const;
  void SetCaptionRect(const RECT& rc) { m_rcCaption = rc; }
  RECT GetSizeBox() const;
  void SetSizeBox(const RECT& rc) { m_rcSizeBox = rc; }
  RECT GetSizeBoxInset() const;
  void SetSizeBoxInset(const RECT& rc) { m_rcSizeBoxInset = rc; }
  SIZE GetInitSize() const;
  void SetInitSize(int cx, int cy);
  SIZE GetMinInfo() const;
  void SetMinInfo(int cx, int cy);
  SIZE GetMaxInfo() const;
  void SetMaxInfo(int cx, int cy);
  DWORD GetToolTipBkColor() const { return m_dwToolTipBkColor; }
  void SetToolTipBkColor(DWORD color) { m_dwToolTipBkColor = color; }
  DWORD GetToolTipTextColor() const { return m_dwToolTipTextColor; }
  void SetToolTipTextColor(DWORD color) { m_dwToolTipTextColor = color; }
  // Attribute lists applied to every new control of a class (element name).
  void AddDefaultAttributeList(const std::wstring& name, const std::wstring& list, bool shared);
  std::wstring GetDefaultAttributeList(const std::wstring& name) const;
  void AddStyle(const std::wstring& name, const std::wstring& list, bool shared);
  // Null when no style has that name.
  const std::wstring* GetStyle(const std::wstring& name) const;
  void AddWindowCustomAttribute(const std::wstring& name, const std::wstring& value);
  std::wstring GetWindowCustomAttribute(const std::wstring& name) const;
  // What the rich edits of this window show in their edit menu (empty items until set).
  const EditMenuTexts& GetEditMenuTexts() const { return m_editMenuTexts; }
  void SetEditMenuTexts(const EditMenuTexts& texts) { m_editMenuTexts = texts; }

  // Images.
  const ImageDescriptor* GetImageDescriptor(const std::wstring& descriptor,
                                            const std::wstring& modifier);
  // Loaded once per name; null when it cannot be loaded (the failure is kept too).
  const LoadedImage* GetImageEx(const std::wstring& name, const std::wstring& resourceType,
                                DWORD mask, bool hsl = false);
  void RemoveAllImages();
  void RemoveAllImageDescriptors();
  size_t GetImageDescriptorCount() const { return m_descriptors.size(); }
  size_t GetImageCount() const { return m_images.size(); }

  // Controls.
  bool AttachDialog(CControlUI* root);  // empties the tab ring
  CControlUI* GetRoot() const { return m_pRoot; }
  bool InitControls(CControlUI* control, CControlUI* parent = nullptr);
  // Forgets a control that is going away (focus, hover, click, timers, ring,
  // groups, queued notifications); its watches see it dead.
  void ReapObjects(CControlUI* control);
  CControlUI* FindControl(const wchar_t* name) const;
  CControlUI* FindControl(POINT pt) const;
  CControlUI* FindSubControlByName(CControlUI* parent, const wchar_t* name) const;
  CControlUI* FindSubControlByPoint(CControlUI* parent, POINT pt) const;
  CControlUI* GetFocus() const { return m_pFocus; }
  void SetFocus(CControlUI* control);
  CControlUI* GetHover() const { return m_pEventHover; }
  // The control that took the last button press, until its release.
  CControlUI* GetEventClick() const { return m_pEventClick; }
  void SetCapture();
  void ReleaseCapture();
  bool IsCaptured() const { return m_bMouseCapture; }
  void Invalidate();
  void Invalidate(const RECT& rc);
  void NeedUpdate() { m_bUpdateNeeded = true; Invalidate(); }
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  // Lays out and paints what is pending now (normally done on the paint message).
  void Paint();
  // The back buffer: 32-bit top-down premultiplied pixels of the client area.
  const DWORD* GetBackBufferBits() const { return m_pOffscreenBits; }
  SIZE GetBackBufferSize() const { return m_szOffscreen; }
  HDC GetBackBufferDC() const { return m_hDcOffscreen; }

  // Option groups.
  void AddOptionGroup(const std::wstring& group, CControlUI* option);
  const std::vector<CControlUI*>* GetOptionGroup(const std::wstring& group) const;
  void RemoveOptionGroup(const std::wstring& group, CControlUI* option);

  // Timers: a tick reaches the control's DoEvent as UIEVENT_TIMER (wParam = id).
  bool SetTimer(CControlUI* control, UINT id, UINT elapse);
  bool KillTimer(CControlUI* control, UINT id);
  void KillTimer(CControlUI* control);
  bool HasTimer(CControlUI* control, UINT id) const;

  // Notifications.
  void SendNotify(CControlUI* control, const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0,
                  bool async = false);
  void SendNotify(TNotifyUI& msg, bool async = false);
  bool AddNotifier(INotifyUI* notifier);
  bool RemoveNotifier(INotifyUI* notifier);
  bool AddMessageFilter(IMessageFilterUI* filter);
  bool RemoveMessageFilter(IMessageFilterUI* filter);
  bool AddPreMessageFilter(IMessageFilterUI* filter);
  bool RemovePreMessageFilter(IMessageFilterUI* filter);

  // Tab ring.
  void AddTabControl(CControlUI* control);
  const std::vector<CControlUI*>& GetTabRing() const { return m_tabRing; }
  int GetTabRingIndex() const { return m_iTabRingIndex; }
  // Ordinary Tab navigation over keyboard-enabled tab stops.
  bool SetNextTabControl(bool forward = true);

  // Resource sets.
  void SwitchRes(unsigned set);
  unsigned GetResSet() const { return m_resSet; }

  // The window procedure's core; true when the message was handled (result in result).
  bool MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  bool PreMessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  friend class CControlWatch;
  void AddWatch(CControlWatch* watch) { m_watches.push_back(watch); }
  void RemoveWatch(CControlWatch* watch);

  struct TimerInfo {
    CControlUI* sender;
    UINT localId;
    UINT_PTR winId;
  };
  bool HandleMouse(UINT msg, WPARAM wParam, LPARAM lParam);
  bool HandleKey(UINT msg, WPARAM wParam, LPARAM lParam);
  bool HandleTabRing();
  void SendEvent(CControlUI* control, int type, POINT pt, WPARAM wParam, LPARAM lParam);
  void SetHover(CControlUI* control, POINT pt, WPARAM wParam, LPARAM lParam);
  void RebuildFonts();
  HFONT MakeFont(TFontInfo& info);
  void EnsureOffscreen();
  void ReleaseOffscreen();  // the back buffer and its DC; none afterwards
  void PushLayered(const RECT& dirty);
  void UpdateToolTip(bool hover);
  void DispatchNotify(TNotifyUI& msg);

  HWND m_hWndPaint = nullptr;
  HDC m_hDcPaint = nullptr;
  HDC m_hDcOffscreen = nullptr;
  HBITMAP m_hbmpOffscreen = nullptr;
  HGDIOBJ m_hbmpOld = nullptr;
  DWORD* m_pOffscreenBits = nullptr;
  SIZE m_szOffscreen = {0, 0};
  RECT m_rcDirty = {0, 0, 0, 0};
  bool m_bPaintPending = false;
  bool m_bUpdateNeeded = false;
  bool m_bFirstLayout = true;

  int m_nDPI = 96;
  int m_nScale = 100;

  std::map<int, TFontInfo> m_fonts;
  TFontInfo m_defaultFont;
  bool m_bDefaultFontSet = false;

  bool m_bUseGdiplusText = false;
  int m_nGdiplusTextRenderingHint = 0;
  bool m_bTextDesigner = false;
  bool m_bLayered = false;
  bool m_bShowShadow = false;
  bool m_bAutoDPI = false;
  bool m_bNormalTab = true;
  bool m_bKillFocusSendButtonUp = true;
  RECT m_rcCaption = {0, 0, 0, 0};
  RECT m_rcSizeBox = {0, 0, 0, 0};
  RECT m_rcSizeBoxInset = {0, 0, 0, 0};
  SIZE m_szInitSize = {0, 0};
  SIZE m_szMinInfo = {0, 0};
  SIZE m_szMaxInfo = {0, 0};
  DWORD m_dwToolTipBkColor = 0xFFFFFFE1;
  DWORD m_dwToolTipTextColor = 0xFF000000;
  std::map<std::wstring, std::wstring> m_defaultAttributes;
  std::map<std::wstring, std::wstring> m_styles;
  std::map<std::wstring, std::wstring> m_windowCustomAttributes;
  EditMenuTexts m_editMenuTexts;

  std::map<std::pair<std::wstring, std::wstring>, std::unique_ptr<ImageDescriptor>> m_descriptors;
  std::map<std::wstring, LoadedImage*> m_images;

  CControlUI* m_pRoot = nullptr;
  CControlUI* m_pFocus = nullptr;
  CControlUI* m_pEventHover = nullptr;
  CControlUI* m_pEventClick = nullptr;
  bool m_bClickRight = false;
  bool m_bMouseCapture = false;
  bool m_bMouseTracking = false;
  POINT m_ptLastMousePos = {-1, -1};
  std::map<std::wstring, std::vector<CControlUI*>> m_optionGroups;

  std::vector<TimerInfo> m_timers;
  UINT_PTR m_nextTimerId = 0x1000;

  std::vector<INotifyUI*> m_notifiers;
  std::vector<IMessageFilterUI*> m_messageFilters;
  std::vector<IMessageFilterUI*> m_preMessageFilters;
  std::vector<TNotifyUI> m_asyncNotify;

  std::vector<CControlWatch*> m_watches;

  std::vector<CControlUI*> m_tabRing;
  int m_iTabRingIndex = -1;
  unsigned m_resSet = 0;

  CTooltipWnd* m_pTooltip = nullptr;
  CControlUI* m_pTooltipOwner = nullptr;
};
