#pragma once
// A label with a value in a range (0 to 100 by default) whose fore image covers the
// part of the control the value reaches.
#include "uitoolkit/labelui.h"

class CProgressUI : public CLabelUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* name) override;

  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool on) { m_bHorizontal = on; Invalidate(); }
  bool IsStretchForeImage() const { return m_bStretchForeImage; }
  void SetStretchForeImage(bool on) { m_bStretchForeImage = on; Invalidate(); }
  int GetMinValue() const { return m_nMin; }
  void SetMinValue(int value);
  int GetMaxValue() const { return m_nMax; }
  void SetMaxValue(int value);
  int GetValue() const { return m_nValue; }
  // Kept inside the range.
  void SetValue(int value);
  // The part of the control the value reaches, in pixels relative to the control:
  // the fore image's destination (and, when not stretched, its source part).
  RECT GetForeImageRect() const;

  void PaintForeImage(const CPaintSurface& surface) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;

 private:
  bool m_bHorizontal = true;
  bool m_bStretchForeImage = true;
  int m_nMin = 0;
  int m_nMax = 100;
  int m_nValue = 0;
};
