#pragma once
// The images a control shows by its state (normal, hot, focused, disabled), kept as
// descriptor texts. A control derives from it beside its control base and hands
// itself in: every change repaints that control.
#include <string>

class CControlUI;

class CStateImages {
 public:
  const std::wstring& GetNormalImage() const { return m_sNormalImage; }
  void SetNormalImage(const std::wstring& image);
  const std::wstring& GetHotImage() const { return m_sHotImage; }
  void SetHotImage(const std::wstring& image);
  const std::wstring& GetFocusedImage() const { return m_sFocusedImage; }
  void SetFocusedImage(const std::wstring& image);
  const std::wstring& GetDisabledImage() const { return m_sDisabledImage; }
  void SetDisabledImage(const std::wstring& image);

 protected:
  explicit CStateImages(CControlUI* owner) : m_owner(owner) {}
  ~CStateImages() = default;
  // "normalimage", "hotimage", "focusedimage" and "disabledimage" are stored; false
  // for any other name.
  bool SetStateImageAttribute(const std::wstring& name, const std::wstring& value);

  std::wstring m_sNormalImage;
  std::wstring m_sHotImage;
  std::wstring m_sFocusedImage;
  std::wstring m_sDisabledImage;

 private:
  void Replace(std::wstring& image, const std::wstring& value);

  CControlUI* m_owner;
};
