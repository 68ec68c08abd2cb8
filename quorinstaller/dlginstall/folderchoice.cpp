/*
 * Turns the path field's text into a folder the picker can open at, and the picked folder into the
 * install folder, with no state shared between the two steps.
 */
#include "quorinstaller/dlginstall/folderchoice.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <vector>

#include "utility/base/debugchannel.h"

bool CheckDir(const std::wstring& picked, const std::wstring& base) {
  DebugLine(L"CheckDir %s, %s", picked.c_str(), base.c_str());
  size_t cut = picked.find_last_of(L"\\/");
  std::wstring last = cut == std::wstring::npos ? picked : picked.substr(cut + 1);
  return last == base;
}

std::wstring InstallFolderFromPick(const std::wstring& picked, const std::wstring& base) {
  if (CheckDir(picked, base)) return picked;
  std::wstring folder = picked;
  if (folder.empty() || (folder.back() != L'\\' && folder.back() != L'/')) folder += L'\\';
  return folder + base;
}

std::wstring PickerStartFolder(const std::wstring& fieldText) {
  std::wstring text = fieldText.empty() ? L"$global_install_path$" : fieldText;
  std::vector<wchar_t> start(text.begin(), text.end());
  start.resize(text.size() + MAX_PATH, L'\0');  // room for PathRemoveFileSpecW's shortening only
  // Cuts one level only, in place: for D:\Apps\New with New missing the picker starts at D:\Apps,
  // and Program Files serves when that is missing too.
  if (!PathFileExistsW(start.data())) PathRemoveFileSpecW(start.data());
  if (!PathFileExistsW(start.data())) {
    wchar_t programFiles[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, programFiles, CSIDL_PROGRAM_FILES, FALSE);
    return programFiles;
  }
  return start.data();
}
