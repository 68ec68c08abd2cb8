#pragma once
// A text in one font and colour, with text padding (scaled when DPITextPadding is
// on), alignment, end or middle ellipsis and a width fitted to the text.
#include "uitoolkit/controlui.h"

class CLabelUI : public CControlUI {
 public:
  CLabelUI();
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* name) override;

  void SetText(const std::wstring& text) override;
  DWORD GetTextColor() const override { return m_dwTextColor; }
  void SetTextColor(DWORD color) override;
  DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
  void SetDisabledTextColor(DWORD color);
  int GetFont() const override { return m_iFont; }
  void SetFont(int id) override;
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextStyle(UINT style);
  // Scaled when DPITextPadding is on.
  virtual RECT GetTextPadding() const;
  virtual void SetTextPadding(RECT padding);
  bool IsAutoCalcWidth() const { return m_bAutoCalcWidth; }
  void SetAutoCalcWidth(bool on);

  SIZE EstimateSize(SIZE available) override;
  void PaintText(const CPaintSurface& surface) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;

 protected:
  // Draws the text in the given colour and font inside the text padding.
  void PaintTextWith(const CPaintSurface& surface, DWORD color, int font);

  DWORD m_dwTextColor = 0;
  DWORD m_dwDisabledTextColor = 0;
  int m_iFont = -1;
  UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
  RECT m_rcTextPadding = {0, 0, 0, 0};
  bool m_bAutoCalcWidth = false;
};
