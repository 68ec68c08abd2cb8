#include "uitoolkit/dialogbuilder.h"

#include <pugixml.hpp>

#include <vector>

#include "uiext/uiparse.h"
#include "uitoolkit/buttonui.h"
#include "uitoolkit/checkboxui.h"
#include "uitoolkit/containerui.h"
#include "uitoolkit/horizontallayoutui.h"
#include "uitoolkit/labelui.h"
#include "uitoolkit/listcontainerelementui.h"
#include "uitoolkit/optionui.h"
#include "uitoolkit/progressui.h"
#include "uitoolkit/richeditui.h"
#include "uitoolkit/tablayoutui.h"
#include "uitoolkit/textui.h"
#include "uitoolkit/uimanager.h"
#include "uitoolkit/verticallayoutui.h"

namespace {
bool IsResourceElement(const wchar_t* name) {
  return wcscmp(name, L"Font") == 0 || wcscmp(name, L"Default") == 0 || wcscmp(name, L"Style") == 0 ||
         wcscmp(name, L"Include") == 0 || wcscmp(name, L"Image") == 0;
}

// Applies the Window element's options to the manager; unknown names are kept as
// the window's custom attributes.
void ApplyWindowAttribute(CPaintManagerUI* pm, const std::wstring& name, const std::wstring& value) {
  if (name == L"size") {
    SIZE size = ParseSize(value);
    pm->SetInitSize(size.cx, size.cy);
  } else if (name == L"mininfo") {
    SIZE size = ParseSize(value);
    pm->SetMinInfo(size.cx, size.cy);
  } else if (name == L"maxinfo") {
    SIZE size = ParseSize(value);
    pm->SetMaxInfo(size.cx, size.cy);
  } else if (name == L"caption") {
    pm->SetCaptionRect(ParseRect(value));
  } else if (name == L"sizebox") {
    pm->SetSizeBox(ParseRect(value));
  } else if (name == L"sizeboxinset") {
    pm->SetSizeBoxInset(ParseRect(value));
  } else if (name == L"bktrans") {
    pm->SetLayered(ParseBool(value));
  } else if (name == L"showshadow") {
    pm->SetShowShadow(ParseBool(value));
  } else if (name == L"autodpi") {
    pm->SetAutoDPI(ParseBool(value));
  } else if (name == L"gdiplustext") {
    pm->SetUseGdiplusText(ParseBool(value));
  } else if (name == L"textrenderinghint") {
    pm->SetGdiplusTextRenderingHint(ParseInt(value));
  } else if (name == L"normaltab") {
    pm->SetNormalTab(ParseBool(value));
  } else if (name == L"KillFocusSendButtonUp") {
    pm->SetKillFocusSendButtonUp(ParseBool(value));
  } else if (name == L"tooltipbkcolor" || name == L"tooltipbackcolor") {
    pm->SetToolTipBkColor(ParseColor(value));
  } else if (name == L"tooltiptextcolor") {
    pm->SetToolTipTextColor(ParseColor(value));
  } else if (name == L"textdesigner") {
    pm->SetTextDesigner(ParseBool(value));
  } else {
    pm->AddWindowCustomAttribute(name, value);
  }
}

class TreeBuilder {
 public:
  TreeBuilder(IDialogBuilderCallback* callback, CPaintManagerUI* pm, const std::wstring& folder)
      : m_callback(callback), m_pm(pm), m_folder(folder) {}

  void ParseResources(const pugi::xml_node& root, int depth);
  // Builds the control elements under node into parent; returns the first made.
  CControlUI* ParseControls(const pugi::xml_node& node, CControlUI* parent);
  CControlUI* ParseControl(const pugi::xml_node& node, CControlUI* parent);

 private:
  void ParseFont(const pugi::xml_node& node);
  void ParseInclude(const pugi::xml_node& node, int depth);

  IDialogBuilderCallback* m_callback;
  CPaintManagerUI* m_pm;
  std::wstring m_folder;
};

void TreeBuilder::ParseFont(const pugi::xml_node& node) {
  int id = node.attribute(L"id").empty() ? -1 : ParseInt(node.attribute(L"id").value());
  std::wstring face = node.attribute(L"name").value();
  int size = ParseInt(node.attribute(L"size").value());
  if (size <= 0) size = 12;
  bool bold = ParseBool(node.attribute(L"bold").value());
  bool underline = ParseBool(node.attribute(L"underline").value());
  bool italic = ParseBool(node.attribute(L"italic").value());
  bool shared = ParseBool(node.attribute(L"shared").value());
  if (id >= 0) m_pm->AddFont(id, face, size, bold, underline, italic, shared);
  if (ParseBool(node.attribute(L"default").value())) {
    m_pm->SetDefaultFont(face, size, bold, underline, italic, shared);
  }
}

void TreeBuilder::ParseInclude(const pugi::xml_node& node, int depth) {
  if (depth > 8) return;  // includes that include each other
  std::wstring source = node.attribute(L"source").value();
  std::vector<unsigned char> data;
  bool read = CPaintManagerUI::LoadSkinFile(source, &data);
  if (!read && !m_folder.empty()) read = CPaintManagerUI::LoadSkinFile(m_folder + source, &data);
  if (!read) return;
  pugi::xml_document doc;
  if (!doc.load_buffer(data.data(), data.size(), pugi::parse_default, pugi::encoding_utf8)) return;
  ParseResources(doc.document_element(), depth + 1);
}

void TreeBuilder::ParseResources(const pugi::xml_node& root, int depth) {
  for (pugi::xml_node node : root.children()) {
    if (node.type() != pugi::node_element) continue;
    const wchar_t* name = node.name();
    if (wcscmp(name, L"Font") == 0) {
      ParseFont(node);
    } else if (wcscmp(name, L"Default") == 0) {
      m_pm->AddDefaultAttributeList(node.attribute(L"name").value(), node.attribute(L"value").value(),
                                    ParseBool(node.attribute(L"shared").value()));
    } else if (wcscmp(name, L"Style") == 0) {
      m_pm->AddStyle(node.attribute(L"name").value(), node.attribute(L"value").value(),
                     ParseBool(node.attribute(L"shared").value()));
    } else if (wcscmp(name, L"Include") == 0) {
      ParseInclude(node, depth);
    }
  }
}

CControlUI* TreeBuilder::ParseControl(const pugi::xml_node& node, CControlUI* parent) {
  const wchar_t* element = node.name();
  CControlUI* control = CDialogBuilder::CreateStandardControl(element);
  if (!control && m_callback) control = m_callback->CreateControl(element);
  if (!control) return nullptr;  // unknown element: skipped with what it holds
  control->SetManager(m_pm, parent, false);
  if (m_pm) {
    std::wstring defaults = m_pm->GetDefaultAttributeList(element);
    if (!defaults.empty()) control->ApplyAttributeList(defaults);
  }
  for (pugi::xml_attribute attribute : node.attributes()) {
    control->SetAttribute(attribute.name(), attribute.value());
  }
  if (control->GetInterface(L"Container")) ParseControls(node, control);
  if (parent) {
    auto* container = static_cast<CContainerUI*>(parent->GetInterface(L"Container"));
    if (!container || !container->Add(control)) {
      delete control;
      return nullptr;
    }
  }
  return control;
}

CControlUI* TreeBuilder::ParseControls(const pugi::xml_node& node, CControlUI* parent) {
  CControlUI* first = nullptr;
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element || IsResourceElement(child.name())) continue;
    CControlUI* control = ParseControl(child, parent);
    if (!control) continue;
    if (!first) {
      first = control;
    } else if (!parent) {
      delete control;  // one root only
    }
  }
  return first;
}
}  // namespace

CControlUI* CDialogBuilder::CreateStandardControl(const std::wstring& element) {
  if (element == L"Control") return new CControlUI();
  if (element == L"Container") return new CContainerUI();
  if (element == L"VerticalLayout") return new CVerticalLayoutUI();
  if (element == L"HorizontalLayout") return new CHorizontalLayoutUI();
  if (element == L"TabLayout") return new CTabLayoutUI();
  if (element == L"Label") return new CLabelUI();
  if (element == L"Text") return new CTextUI();
  if (element == L"Button") return new CButtonUI();
  if (element == L"Option") return new COptionUI();
  if (element == L"CheckBox") return new CCheckBoxUI();
  if (element == L"Progress") return new CProgressUI();
  if (element == L"ListContainerElement") return new CListContainerElementUI();
  if (element == L"RichEdit") return new CRichEditUI();
  return nullptr;
}

CControlUI* CDialogBuilder::Create(const std::wstring& skinFile, const wchar_t*, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent) {
  m_error.clear();
  std::vector<unsigned char> data;
  if (!CPaintManagerUI::LoadSkinFile(skinFile, &data)) {
    m_error = L"cannot read " + skinFile;
    return nullptr;
  }
  size_t slash = skinFile.find_last_of(L"/\\");
  m_skinFolder = slash == std::wstring::npos ? std::wstring() : skinFile.substr(0, slash + 1);
  return Build(data.data(), data.size(), callback, manager, parent);
}

CControlUI* CDialogBuilder::CreateFromText(const std::string& xml, IDialogBuilderCallback* callback,
                                           CPaintManagerUI* manager, CControlUI* parent) {
  m_error.clear();
  m_skinFolder.clear();
  return Build(xml.data(), xml.size(), callback, manager, parent);
}

CControlUI* CDialogBuilder::Build(const void* data, size_t size, IDialogBuilderCallback* callback,
                                  CPaintManagerUI* manager, CControlUI* parent) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    m_error = L"XML error at offset " + std::to_wstring(parsed.offset);
    return nullptr;
  }
  pugi::xml_node root = doc.document_element();
  TreeBuilder tree(callback, manager, m_skinFolder);
  CControlUI* control = nullptr;
  if (wcscmp(root.name(), L"Window") == 0) {
    if (manager) {
      tree.ParseResources(root, 0);
      for (pugi::xml_attribute attribute : root.attributes()) {
        ApplyWindowAttribute(manager, attribute.name(), attribute.value());
      }
    }
    control = tree.ParseControls(root, parent);
  } else {
    control = tree.ParseControl(root, parent);
  }
  if (!control) m_error = L"no control in the skin";
  return control;
}
