// The folder button of the start page: the system's folder picker, opened at the
// folder the path field names, and the product's base folder appended to the pick.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "quorinstaller/dlginstall/dlginstall.h"
#include "quorinstaller/dlginstall/folderchoice.h"
#include "quorinstaller/scriptglobals.h"
#include "utility/base/debugchannel.h"
#include "utility/quorscriptengine/quorscriptengine.h"

namespace {

// Makes folder the picker's default and current folder; the picker opens where
// Windows chooses when the text names no shell item.
void OpenPickerAt(IFileDialog* picker, const std::wstring& folder) {
  PIDLIST_ABSOLUTE list = nullptr;
  if (FAILED(SHParseDisplayName(folder.c_str(), nullptr, &list, 0, nullptr)) || !list) return;
  IShellItem* item = nullptr;
  if (SUCCEEDED(SHCreateItemFromIDList(list, IID_IShellItem, reinterpret_cast<void**>(&item)))) {
    picker->SetDefaultFolder(item);
    picker->SetFolder(item);
    item->Release();
  }
  CoTaskMemFree(list);
}

// The picked folder's file-system path; empty after Cancel or for a virtual folder.
std::wstring PickedPath(IFileDialog* picker) {
  IShellItem* result = nullptr;
  if (FAILED(picker->GetResult(&result)) || !result) return std::wstring();
  std::wstring path;
  PWSTR name = nullptr;
  if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &name)) && name) {
    path = name;
    CoTaskMemFree(name);
  }
  result->Release();
  return path;
}

}  // namespace

void CDlgInstall::OnBtnSelectPath(TNotifyUI&) {
  if (!pathEdit_) return;
  std::wstring start = PickerStartFolder(pathEdit_->GetText());
  DebugLine(L"%s", start.c_str());

  IFileDialog* picker = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                              reinterpret_cast<void**>(&picker))) || !picker)
    return;
  OpenPickerAt(picker, start);
  picker->SetOptions(FOS_PICKFOLDERS);
  picker->Show(GetHWND());  // Cancel shows as no result below
  std::wstring picked = PickedPath(picker);
  picker->Release();
  if (picked.empty()) return;

  std::wstring base = GlobalText(QuorScriptEngine::GetInstance().state, "global_install_basepath");
  pathEdit_->SetText(InstallFolderFromPick(picked, base));
}
