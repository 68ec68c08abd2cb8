#include "utility/base/knownfolders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>

#include "utility/base/findfileiterator.h"

namespace {

// The current user's and all users' shell folders, and the system's own.
const int kShellFolders[] = {
    CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_SYSTEMX86, CSIDL_FONTS, CSIDL_RESOURCES,
    CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON,
    CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_COMMON_APPDATA, CSIDL_PROFILE,
    CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_PERSONAL, CSIDL_COMMON_DOCUMENTS,
    CSIDL_MYMUSIC, CSIDL_COMMON_MUSIC, CSIDL_MYPICTURES, CSIDL_COMMON_PICTURES, CSIDL_MYVIDEO,
    CSIDL_COMMON_VIDEO, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_STARTMENU,
    CSIDL_COMMON_STARTMENU, CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_STARTUP,
    CSIDL_COMMON_STARTUP, CSIDL_FAVORITES, CSIDL_COMMON_FAVORITES, CSIDL_SENDTO, CSIDL_RECENT,
    CSIDL_TEMPLATES, CSIDL_COMMON_TEMPLATES, CSIDL_NETHOOD, CSIDL_PRINTHOOD,
    CSIDL_INTERNET_CACHE, CSIDL_COOKIES, CSIDL_HISTORY, CSIDL_ADMINTOOLS,
    CSIDL_COMMON_ADMINTOOLS, CSIDL_CDBURN_AREA,
};

// Those only the known-folder interface names.
const KNOWNFOLDERID* const kKnownFolders[] = {
    &FOLDERID_Downloads, &FOLDERID_PublicDownloads, &FOLDERID_UserProfiles, &FOLDERID_Public,
    &FOLDERID_ProgramData, &FOLDERID_SavedGames, &FOLDERID_Links, &FOLDERID_Contacts,
    &FOLDERID_SavedSearches, &FOLDERID_LocalAppDataLow, &FOLDERID_UserProgramFiles,
    &FOLDERID_Objects3D,
};

// The 64-bit Program Files folders, which a 32-bit process learns from its environment.
const wchar_t* const kFolderVariables[] = {L"ProgramW6432", L"CommonProgramW6432"};

const wchar_t kProfileList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

void AddIfSet(std::vector<std::wstring>& out, const wchar_t* folder) {
  if (folder && *folder) out.push_back(folder);
}

void AddKnownFolder(std::vector<std::wstring>& out, const KNOWNFOLDERID& id) {
  // Looked up when needed: Windows before Vista lacks it.
  typedef HRESULT(WINAPI * GetKnownFolder)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
  static const auto get = reinterpret_cast<GetKnownFolder>(
      GetProcAddress(GetModuleHandleW(L"shell32.dll"), "SHGetKnownFolderPath"));
  PWSTR path = nullptr;
  if (get && SUCCEEDED(get(id, KF_FLAG_DONT_VERIFY, nullptr, &path))) AddIfSet(out, path);
  CoTaskMemFree(path);
}

std::wstring RegistryExpandedText(HKEY key, const wchar_t* name) {
  wchar_t raw[MAX_PATH] = {};
  DWORD bytes = sizeof raw - sizeof(wchar_t), type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(raw), &bytes) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return L"";
  wchar_t expanded[MAX_PATH] = {};
  DWORD length = ExpandEnvironmentStringsW(raw, expanded, MAX_PATH);
  return length && length <= MAX_PATH ? expanded : L"";
}

// The profile folders the profile list records, and the folder that holds them.
void AddProfileList(std::vector<std::wstring>& out) {
  HKEY list = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_READ, &list) != ERROR_SUCCESS) return;
  out.push_back(RegistryExpandedText(list, L"ProfilesDirectory"));
  wchar_t sid[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    if (RegEnumKeyExW(list, i, sid, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY profile = nullptr;
    if (RegOpenKeyExW(list, sid, 0, KEY_READ, &profile) != ERROR_SUCCESS) continue;
    out.push_back(RegistryExpandedText(profile, L"ProfileImagePath"));
    RegCloseKey(profile);
  }
  RegCloseKey(list);
}

// Every folder directly in the users' folder is someone's profile (Public and Default too).
void AddFoldersIn(std::vector<std::wstring>& out, const std::wstring& folder) {
  if (folder.empty()) return;
  FindFileIterator entries;
  if (!entries.Open(BuildFindPattern(folder).c_str())) return;
  do {
    if (!entries.IsDotEntry() && entries.IsDirectory()) out.push_back(entries.EntryPath());
  } while (entries.Next());
}

std::wstring Upper(std::wstring text) {
  if (!text.empty()) CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
  return text;
}

std::wstring WithoutTrailingSeparators(std::wstring path) {
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  if (path.size() == 3 && path[1] == L':') return path;  // X:\ stays a root
  while (path.size() > 1 && path.back() == L'\\') path.pop_back();
  return path;
}

// The path through junctions and links, in the plain form; empty when unknown.
std::wstring FinalPath(const std::wstring& path) {
  typedef DWORD(WINAPI * GetFinalPath)(HANDLE, LPWSTR, DWORD, DWORD);
  static const auto get = reinterpret_cast<GetFinalPath>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW"));
  if (!get) return L"";
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return L"";
  wchar_t final[MAX_PATH + 8] = {};
  DWORD length = get(file, final, MAX_PATH + 8, 0);
  CloseHandle(file);
  if (!length || length >= MAX_PATH + 8) return L"";
  std::wstring text(final, length);
  if (text.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\" + text.substr(7);
  if (text.compare(0, 4, L"\\\\?\\") == 0) return text.substr(4);
  return text;
}

bool IsRootForm(const std::wstring& form) {
  if (form.size() == 3 && form[1] == L':' && form[2] == L'\\') return true;
  if (form.compare(0, 2, L"\\\\") != 0) return false;
  // \\server or \\server\share
  size_t server = form.find(L'\\', 2);
  return server == std::wstring::npos || form.find(L'\\', server + 1) == std::wstring::npos;
}

// Every form of every folder Windows names.
std::vector<std::wstring> NamedFolderForms() {
  std::vector<std::wstring> forms;
  for (const std::wstring& folder : WindowsNamedFolders())
    for (std::wstring& form : FolderIdentity(folder)) forms.push_back(std::move(form));
  return forms;
}

}  // namespace

std::vector<std::wstring> WindowsNamedFolders() {
  std::vector<std::wstring> folders;
  for (int csidl : kShellFolders) {
    wchar_t path[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK)
      AddIfSet(folders, path);
  }
  for (const KNOWNFOLDERID* id : kKnownFolders) AddKnownFolder(folders, *id);
  for (const wchar_t* name : kFolderVariables) {
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(name, path, MAX_PATH);
    if (length && length < MAX_PATH) AddIfSet(folders, path);
  }
  wchar_t temp[MAX_PATH + 1] = {};
  DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length && length <= MAX_PATH) AddIfSet(folders, temp);

  std::vector<std::wstring> users;
  AddKnownFolder(users, FOLDERID_UserProfiles);
  AddProfileList(users);
  for (const std::wstring& folder : std::vector<std::wstring>(users)) AddFoldersIn(users, folder);
  for (std::wstring& folder : users)
    if (!folder.empty()) folders.push_back(std::move(folder));
  return folders;
}

std::vector<std::wstring> FolderIdentity(const std::wstring& path) {
  std::wstring slashed = path;
  std::replace(slashed.begin(), slashed.end(), L'/', L'\\');
  wchar_t full[MAX_PATH] = {};
  DWORD length = GetFullPathNameW(slashed.c_str(), MAX_PATH, full, nullptr);
  if (!length || length >= MAX_PATH) return {};
  std::wstring plain = WithoutTrailingSeparators(full);
  if (!(plain.size() >= 3 && plain[1] == L':' && plain[2] == L'\\') && plain.compare(0, 2, L"\\\\") != 0)
    return {};
  wchar_t longer[MAX_PATH] = {};
  length = GetLongPathNameW(plain.c_str(), longer, MAX_PATH);
  if (length && length < MAX_PATH) plain = WithoutTrailingSeparators(longer);

  std::vector<std::wstring> forms = {Upper(plain)};
  std::wstring final = FinalPath(plain);
  if (!final.empty()) {
    final = Upper(WithoutTrailingSeparators(final));
    if (final != forms[0]) forms.push_back(final);
  }
  return forms;
}

bool IsWindowsNamedFolder(const std::wstring& folder) {
  const std::vector<std::wstring> forms = FolderIdentity(folder);
  if (forms.empty()) return false;
  for (const std::wstring& named : NamedFolderForms())
    if (std::find(forms.begin(), forms.end(), named) != forms.end()) return true;
  return false;
}

bool HoldsWindowsNamedFolder(const std::wstring& folder) {
  const std::vector<std::wstring> forms = FolderIdentity(folder);
  if (forms.empty()) return true;  // no full path: nothing to tell it by, so never removed
  for (const std::wstring& form : forms)
    if (IsRootForm(form)) return true;
  for (const std::wstring& named : NamedFolderForms())
    for (const std::wstring& form : forms)
      if (named == form || (named.size() > form.size() && named.compare(0, form.size(), form) == 0 &&
                            named[form.size()] == L'\\'))
        return true;
  return false;
}
