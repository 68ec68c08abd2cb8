/*
 * Steps through the entries that a search pattern matches and gives each one's name, full path and
 * attributes. Open already loads the first entry, so a caller uses it before calling Next, which
 * overwrites it. The found_ flag tells whether an entry is held, and root_ keeps the absolute
 * folder that EntryPath puts before the name.
 */
#include "utility/base/findfileiterator.h"

#include <shlwapi.h>

bool FindFileIterator::Open(const wchar_t* pattern) {
  Close();
  root_[0] = L'\0';  // a failed open leaves no folder behind for EntryPath
  if (!pattern) pattern = L"*.*";
  size_t length = wcslen(pattern);
  if (length == 0 || length >= MAX_PATH) return false;
  wcscpy(findData_.cFileName, pattern);
  search_ = FindFirstFileW(pattern, &findData_);
  if (search_ == INVALID_HANDLE_VALUE) {
    search_ = nullptr;
    return false;
  }
  // A root that does not fit would be garbage: refuse it like a failed call.
  DWORD got = GetFullPathNameW(pattern, MAX_PATH, root_, nullptr);
  // On success the count leaves out the terminator; for a path that does not fit it is the size
  // needed, so MAX_PATH or more means root_ was not filled.
  if (got == 0 || got >= MAX_PATH) {
    Close();
    root_[0] = L'\0';
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  wchar_t* back = wcsrchr(root_, L'\\');
  wchar_t* forward = wcsrchr(root_, L'/');
  // Cuts at the last separator: "C:\dir\*.*" leaves "C:\dir", and "C:\*.*" leaves "C:", to which
  // EntryPath adds the backslash again.
  wchar_t* cut = back > forward ? back : forward;
  if (cut) *cut = L'\0';
  found_ = true;
  return true;
}

bool FindFileIterator::Next() {
  if (!search_ || !found_) return false;
  // Once this fails, found_ stays false and later calls return at once, until a new Open.
  found_ = FindNextFileW(search_, &findData_) != FALSE;
  return found_;
}

std::wstring FindFileIterator::EntryName() const {
  return found_ ? std::wstring(findData_.cFileName) : std::wstring();
}

std::wstring FindFileIterator::EntryPath() const {
  std::wstring path = root_;
  if (path.empty()) return path;
  if (path.back() != L'\\' && path.back() != L'/') path += separator_;
  return path + EntryName();
}

bool FindFileIterator::IsDirectory() const {
  return (findData_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FindFileIterator::IsDotEntry() const {
  return IsDirectory() &&
         (wcscmp(findData_.cFileName, L".") == 0 || wcscmp(findData_.cFileName, L"..") == 0);
}

bool FindFileIterator::IsReparsePoint() const {
  return (findData_.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

void FindFileIterator::Close() {
  found_ = false;
  if (search_ && search_ != INVALID_HANDLE_VALUE) FindClose(search_);
  search_ = nullptr;
}

std::wstring BuildFindPattern(const std::wstring& folder) {
  // PathCombineW would turn an empty folder into "*.*" of the current folder.
  if (folder.empty()) return std::wstring();
  wchar_t buffer[MAX_PATH] = {};
  if (!PathCombineW(buffer, folder.c_str(), L"*.*")) return std::wstring();
  return buffer;
}
