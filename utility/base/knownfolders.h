#pragma once
// The folders that Windows itself names: an install may never take one of them, and a
// recursive deletion never removes one.
#include <string>
#include <vector>

// Every folder Windows names, each as FolderIdentity gives it: the Windows folder and
// its system folders, both Program Files folders and their Common Files, ProgramData,
// the temporary folder, the users' folder, every user's profile folder (the users'
// folder's own subfolders and the profile list's) and the shell folders of the current
// user and of all users, found through the shell.
std::vector<std::wstring> WindowsNamedFolders();

// The forms a folder path compares by: full (forward slashes turned, "." and ".."
// resolved), without a trailing backslash, its short names made long, in capitals; a
// folder that exists also by its final path (through junctions and links). Empty when
// path does not read as a full path.
std::vector<std::wstring> FolderIdentity(const std::wstring& path);

// True when folder is one of WindowsNamedFolders, by any of its forms. Their
// subfolders are not concerned.
bool IsWindowsNamedFolder(const std::wstring& folder);

// True when removing folder with everything below it would remove a folder Windows
// names: folder is a drive or share root, one of those folders, or holds one.
bool HoldsWindowsNamedFolder(const std::wstring& folder);
