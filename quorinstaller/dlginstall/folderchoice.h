#pragma once
// The rules of the install-folder picker: where it opens and what a pick becomes.
#include <string>

// True when the last component of picked (after its last "\" or "/") equals base
// exactly, letter case included. Writes the debug line "CheckDir picked, base".
bool CheckDir(const std::wstring& picked, const std::wstring& base);

// The install folder for a picked folder: picked itself when CheckDir holds, else
// picked, a backslash unless it already ends in "\" or "/", and base.
std::wstring InstallFolderFromPick(const std::wstring& picked, const std::wstring& base);

// The folder the picker opens at for the path field's text: the text (the placeholder
// "$global_install_path$" when empty) when it names an existing item, else its parent
// when that does, else the Program Files folder.
std::wstring PickerStartFolder(const std::wstring& fieldText);
