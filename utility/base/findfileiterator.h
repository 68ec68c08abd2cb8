#pragma once
// Walks the entries that a FindFirstFileW pattern matches. Callers Close() the search
// when done (the destructor closes it too).
#include <windows.h>

#include <string>

class FindFileIterator {
 public:
  FindFileIterator() = default;
  ~FindFileIterator() { Close(); }
  FindFileIterator(const FindFileIterator&) = delete;
  FindFileIterator& operator=(const FindFileIterator&) = delete;

  // True when a first entry was found. A null pattern means "*.*" of the current
  // folder; an empty one, or one of 260 characters or more, finds nothing.
  bool Open(const wchar_t* pattern);
  // True when a further entry was found.
  bool Next();
  // The entry's name, or the empty string while no entry is held.
  std::wstring EntryName() const;
  // The pattern's folder (made absolute), "\" and the entry's name.
  std::wstring EntryPath() const;
  bool IsDirectory() const;
  // A folder entry named "." or "..".
  bool IsDotEntry() const;
  // A junction, symbolic link or other reparse point.
  bool IsReparsePoint() const;
  DWORD Attributes() const { return findData_.dwFileAttributes; }
  void Close();

 private:
  WIN32_FIND_DATAW findData_ = {};
  wchar_t root_[MAX_PATH] = {};
  wchar_t separator_ = L'\\';
  HANDLE search_ = nullptr;
  bool found_ = false;
};

// The pattern for every entry of folder ("folder\*.*"). A folder that is empty or
// too long for 260 units gives the empty pattern, which finds nothing.
std::wstring BuildFindPattern(const std::wstring& folder);
