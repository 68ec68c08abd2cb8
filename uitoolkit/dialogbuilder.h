#pragma once
// Builds a control tree from a skin XML file: the Window element's options, fonts,
// default attribute lists, styles, included files and the control elements.
#include <string>

#include "uitoolkit/controlui.h"

class CPaintManagerUI;

// Makes the controls of element names the toolkit does not know.
class IDialogBuilderCallback {
 public:
  virtual ~IDialogBuilderCallback() = default;
  // Null: the element (and what it holds) is skipped.
  virtual CControlUI* CreateControl(const wchar_t* className) = 0;
};

class CDialogBuilder {
 public:
  // skinFile is read with CPaintManagerUI::LoadSkinFile. Returns the root control, or
  // null when the file cannot be read or parsed or holds no control. With a parent
  // container the top control is added to it.
  CControlUI* Create(const std::wstring& skinFile, const wchar_t* type = nullptr,
                     IDialogBuilderCallback* callback = nullptr, CPaintManagerUI* manager = nullptr,
                     CControlUI* parent = nullptr);
  // The same from UTF-8 XML text.
  CControlUI* CreateFromText(const std::string& xml, IDialogBuilderCallback* callback = nullptr,
                             CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
  // Why the last Create returned null.
  const std::wstring& GetLastErrorText() const { return m_error; }

  // A control of a standard element name, or null.
  static CControlUI* CreateStandardControl(const std::wstring& element);

 private:
  CControlUI* Build(const void* data, size_t size, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                    CControlUI* parent);

  std::wstring m_skinFolder;  // folder of the file being built, for includes
  std::wstring m_error;
};
