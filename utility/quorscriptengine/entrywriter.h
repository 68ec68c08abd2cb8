#pragma once
// Writes the entries of an archive below a destination folder with as few Windows
// calls per file as the results allow: a file takes CreateFileW (given the archive's
// read-only, hidden, system and archive attributes), WriteFile, SetFileTime on the open
// handle and CloseHandle; folders above an entry are created only when the parent
// changes; attributes are set after closing only when CreateFileW cannot give them.
#include <windows.h>

#include <string>

#include "7z.h"
#include "7zTypes.h"
#include "utility/quorscriptengine/extract7z.h"

// The archive's facts about one file entry.
struct EntryFacts {
  bool hasAttributes;
  UInt32 attributes;  // as stored (a POSIX mode in the high 16 bits is dropped here)
  bool hasTime;
  FILETIME modified;
};

// The stored attributes and modification time of entry index of an opened archive.
EntryFacts EntryFactsOf(const CSzArEx& db, UInt32 index);

// Clears the read-only attribute of a file (not a folder) that has it; true when it had.
bool ClearReadOnly(const std::wstring& path);

class EntryWriter {
 public:
  // error: the callback asked about a file that cannot be created (may be empty).
  explicit EntryWriter(const ExtractError& error) : error_(error) {}

  // Path is the destination folder, "\" and the entry's name with "\" between its
  // parts; nameStart is the index where the name begins. Creates every folder above
  // the entry (errors ignored; a missing folder shows as a failure of CreateFileW).
  void CreateParents(std::wstring& path, size_t nameStart);

  // A directory entry: its parents and itself (errors ignored).
  void CreateFolder(std::wstring& path, size_t nameStart);

  // A file entry: creates (replacing a file there, read-only or not) and writes it.
  // *skipped is true when the error callback answered 1 (nothing written). Returns
  // SZ_OK, or SZ_ERROR_FAIL when the file cannot be created (and the callback, if
  // any, did not skip it), written or closed.
  SRes WriteFile(std::wstring& path, size_t nameStart, const Byte* bytes, size_t size,
                 const EntryFacts& facts, bool* skipped);

 private:
  HANDLE Create(std::wstring& path, size_t nameStart, DWORD attributes);

  const ExtractError& error_;
  std::wstring lastParent_;  // a folder known to exist with all folders above it
};
