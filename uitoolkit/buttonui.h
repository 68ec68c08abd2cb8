#pragma once
// A label that is pressed: normal, hot, pushed, focused and disabled images, text
// colours and background colours; "click" on a release inside after a press.
#include "uitoolkit/labelui.h"
#include "uitoolkit/stateimages.h"

// Button state bits.
const UINT UISTATE_FOCUSED = 0x01;
const UINT UISTATE_HOT = 0x04;
const UINT UISTATE_PUSHED = 0x08;
const UINT UISTATE_CAPTURED = 0x40;

class CButtonUI : public CLabelUI, public CStateImages {
 public:
  CButtonUI();  // text centred by default
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* name) override;
  UINT GetControlFlags() const override;

  // Sends "click"; false when the button is hidden or disabled.
  bool Activate() override;
  UINT GetButtonState() const { return m_uButtonState; }

  const std::wstring& GetPushedImage() const { return m_sPushedImage; }
  void SetPushedImage(const std::wstring& image);
  void SetHotTextColor(DWORD color) { m_dwHotTextColor = color; Invalidate(); }
  void SetPushedTextColor(DWORD color) { m_dwPushedTextColor = color; Invalidate(); }
  void SetFocusedTextColor(DWORD color) { m_dwFocusedTextColor = color; Invalidate(); }
  void SetHotBkColor(DWORD color) { m_dwHotBkColor = color; Invalidate(); }
  void SetPushedBkColor(DWORD color) { m_dwPushedBkColor = color; Invalidate(); }
  void SetDisabledBkColor(DWORD color) { m_dwDisabledBkColor = color; Invalidate(); }
  void SetHotFont(int id) { m_iHotFont = id; Invalidate(); }
  void SetPushedFont(int id) { m_iPushedFont = id; Invalidate(); }

  void SetEnabled(bool enabled = true) override;
  void DoEvent(TEventUI& event) override;
  void PaintBkColor(const CPaintSurface& surface) override;
  void PaintStatusImage(const CPaintSurface& surface) override;
  void PaintText(const CPaintSurface& surface) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;

 protected:
  UINT m_uButtonState = 0;
  std::wstring m_sPushedImage;
  DWORD m_dwHotTextColor = 0;
  DWORD m_dwPushedTextColor = 0;
  DWORD m_dwFocusedTextColor = 0;
  DWORD m_dwHotBkColor = 0;
  DWORD m_dwPushedBkColor = 0;
  DWORD m_dwDisabledBkColor = 0;
  int m_iHotFont = -1;
  int m_iPushedFont = -1;
};
