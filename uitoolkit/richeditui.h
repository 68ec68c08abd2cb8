#pragma once
// The rich edit: a container over a windowless rich edit of the system's text
// services (CTextHost), drawn into the window's back buffer with its caret painted
// by the control itself. Adds to the standard attributes the alpha option, the edit
// menu switch, the caret in the text colour, the tip value while focused and its
// padding, DPI scaling of the text padding, select-all on focus, the focused
// colours and the key lists of its images and colours.
#include <string>
#include <vector>

#include "uitoolkit/containerui.h"
#include "uitoolkit/stateimages.h"
#include "uitoolkit/texthost.h"

class CRichEditUI : public CContainerUI, public CStateImages, public IMessageFilterUI, public ITextHostEvents {
 public:
  CRichEditUI();
  ~CRichEditUI() override;

  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* name) override;
  UINT GetControlFlags() const override;

  // Standard switches; the ones the text services read at creation take effect
  // when set before the control joins its window.
  bool IsMultiLine() const { return m_options.multiLine; }
  void SetMultiLine(bool on) { m_options.multiLine = on; }
  bool IsRich() const { return m_options.richText; }
  void SetRich(bool on) { m_options.richText = on; }
  bool IsPasswordMode() const { return m_options.password; }
  void SetPasswordMode(bool on) { m_options.password = on; }
  bool IsTransparent() const { return m_options.transparent; }
  void SetTransparent(bool on) { m_options.transparent = on; }
  void SetAutoHScroll(bool on) { m_options.autoHScroll = on; }
  void SetAutoVScroll(bool on) { m_options.autoVScroll = on; }
  bool IsReadOnly() const { return m_options.readOnly; }
  void SetReadOnly(bool on);
  bool IsWantTab() const override { return m_bWantTab; }
  void SetWantTab(bool on) { m_bWantTab = on; }
  bool IsWantReturn() const { return m_bWantReturn; }
  void SetWantReturn(bool on) { m_bWantReturn = on; }
  bool IsWantCtrlReturn() const { return m_bWantCtrlReturn; }
  void SetWantCtrlReturn(bool on) { m_bWantCtrlReturn = on; }
  long GetLimitText() const { return m_options.maxLength; }
  void SetLimitText(long chars);
  // left, center or right.
  void SetTextAlign(WORD alignment);

  int GetFont() const override { return m_iFont; }
  void SetFont(int id) override;
  DWORD GetTextColor() const override { return m_dwTextColor; }
  void SetTextColor(DWORD color) override;

  const std::wstring& GetText() const override { return m_sText; }
  void SetText(const std::wstring& text) override;
  // Character range; end -1 is the end of the text.
  void SetSel(long start, long end);
  void GetSel(long* start, long* end) const;
  void SetSelAll() { SetSel(0, -1); }

  // The text padding is stored scaled by the window's scale when the control is
  // already in a window, else as written; it is read scaled again when both
  // RichEditDpiTextPadding and DPITextPadding are on.
  RECT GetTextPadding() const;
  void SetTextPadding(RECT padding);
  bool IsRichEditDpiTextPadding() const { return m_bRichEditDpiTextPadding; }
  void SetRichEditDpiTextPadding(bool on);
  // The control's rectangle less the text padding: where the text services draw.
  RECT GetTextArea() const;

  const std::wstring& GetTipValue() const { return m_sTipValue; }
  void SetTipValue(const std::wstring& text);
  DWORD GetTipValueColor() const { return m_dwTipValueColor; }
  void SetTipValueColor(DWORD color);
  // DT_LEFT, DT_CENTER or DT_RIGHT.
  UINT GetTipValueAlign() const { return m_uTipValueAlign; }
  void SetTipValueAlign(UINT align);
  // Pixels as written, never scaled.
  RECT GetTipValuePadding() const { return m_rcTipValuePadding; }
  void SetTipValuePadding(RECT padding);
  bool IsTipValueEndEllipsis() const { return m_bTipValueEndEllipsis; }
  bool IsFocusShowTipValue() const { return m_bFocusShowTipValue; }
  void SetFocusShowTipValue(bool on);
  // Where the tip value is drawn, and whether it is drawn now.
  RECT GetTipValueRect() const;
  bool IsTipValueShown() const;

  bool IsEnabledAlpha() const { return m_bEnabledAlpha; }
  void SetEnabledAlpha(bool on);
  bool IsWantMenu() const { return m_bWantMenu; }
  void SetWantMenu(bool on) { m_bWantMenu = on; }
  bool IsCaretFollowTextColor() const { return m_bCaretFollowTextColor; }
  void SetCaretFollowTextColor(bool on);
  bool IsFirstFocus() const { return m_bFirstFocus; }
  bool IsAutoSelAll() const { return m_bAutoSelAll; }
  void SetAutoSelAll(bool on) { m_bAutoSelAll = on; }
  bool IsSelAllClick() const { return m_bSelAllClick; }
  // Set through the key lists only; 0 is none.
  DWORD GetFocusedBkColor() const { return m_dwFocusedBkColor; }
  DWORD GetFocusedTextColor() const { return m_dwFocusedTextColor; }

  // The caret as the control paints it, and whether it is painted now.
  bool IsCaretPainted() const;
  RECT GetCaretRect() const;
  DWORD GetCaretColor() const;

  // The text services, once the control is in its window (else null).
  CTextHost* GetTextHost() const { return m_pHost; }

  void DoInit() override;
  void SetPos(RECT rc, bool invalidate = true) override;
  void SetEnabled(bool enabled = true) override;
  void DoEvent(TEventUI& event) override;
  void PaintBkColor(const CPaintSurface& surface) override;
  void PaintStatusImage(const CPaintSurface& surface) override;
  void PaintText(const CPaintSurface& surface) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void SwitchRes(unsigned set) override;

  // Window messages for the text services: mouse, keys, input method, edit menu.
  LRESULT MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

  // ITextHostEvents
  void OnTextInvalidate(const RECT& rect) override;
  bool OnTextSetTimer(UINT id, UINT elapse) override;
  void OnTextKillTimer(UINT id) override;
  void OnTextChange() override;
  void OnTextSetFocus() override;

 private:
  bool HandleMouse(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleKey(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  bool ShowEditMenu(POINT screen);
  void RestartCaretBlink();
  void ApplyHostFont();
  void ApplyHostTextColor();

  CTextHost* m_pHost = nullptr;
  TextHostOptions m_options;
  HFONT m_hHostFont = nullptr;  // the font the text services were last given
  int m_iHostFontScale = 100;
  int m_iHostFontId = -1;
  bool m_bWantTab = true;
  bool m_bWantReturn = true;
  bool m_bWantCtrlReturn = true;
  bool m_bVScrollBar = false;
  bool m_bHScrollBar = false;
  int m_iFont = -1;
  DWORD m_dwTextColor = 0xFF000000;
  RECT m_rcTextPadding = {0, 0, 0, 0};
  std::wstring m_sTipValue;
  DWORD m_dwTipValueColor = 0xFFBAC0C5;
  UINT m_uTipValueAlign = DT_LEFT;
  bool m_bMouseTracking = false;  // a press went to the text services

  bool m_bEnabledAlpha = false;
  bool m_bWantMenu = true;
  bool m_bCaretFollowTextColor = false;
  bool m_bFocusShowTipValue = false;
  RECT m_rcTipValuePadding = {0, 0, 0, 0};
  bool m_bTipValueEndEllipsis = false;
  bool m_bFirstFocus = true;
  bool m_bAutoSelAll = false;
  bool m_bSelAllClick = false;
  bool m_bRichEditDpiTextPadding = false;
  DWORD m_dwFocusedBkColor = 0;
  DWORD m_dwFocusedTextColor = 0;
  bool m_bCaretBlinkOn = true;
  std::vector<std::wstring> m_normalImageKeys;
  std::vector<std::wstring> m_hotImageKeys;
  std::vector<std::wstring> m_focusedImageKeys;
  std::vector<std::wstring> m_tipTextColorKeys;
  std::vector<std::wstring> m_focusedBkColorKeys;
  std::vector<std::wstring> m_focusedTextColorKeys;
};
