#include "utility/quorscriptengine/entrywriter.h"

#include <algorithm>

#include "7zFile.h"

namespace {

const UInt32 kPosixAttributesMarker = 0x8000;
// The attributes CreateFileW gives a file it creates or replaces (archive always).
const DWORD kCreateAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// True when a part of the path s ends at index at.
bool EndsAPart(const std::wstring& s, size_t at) { return at == s.size() || s[at] == L'\\'; }

HANDLE OpenOutputFile(const std::wstring& path, DWORD attributes) {
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                     attributes, nullptr);
}

// A read-only file already there is made writable and replaced. After a file was
// replaced GetLastError() is ERROR_ALREADY_EXISTS; on failure the last attempt's code.
HANDLE CreateOutputFile(const std::wstring& path, DWORD attributes) {
  HANDLE file = OpenOutputFile(path, attributes);
  if (file != INVALID_HANDLE_VALUE) return file;
  const DWORD code = GetLastError();
  if (code == ERROR_ACCESS_DENIED && ClearReadOnly(path)) return OpenOutputFile(path, attributes);
  SetLastError(code);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

bool ClearReadOnly(const std::wstring& path) {
  DWORD present = GetFileAttributesW(path.c_str());
  if (present == INVALID_FILE_ATTRIBUTES || !(present & FILE_ATTRIBUTE_READONLY) ||
      (present & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  SetFileAttributesW(path.c_str(), present & ~FILE_ATTRIBUTE_READONLY);
  return true;
}

EntryFacts EntryFactsOf(const CSzArEx& db, UInt32 index) {
  EntryFacts facts = {};
  facts.hasAttributes = SzBitWithVals_Check(&db.Attribs, index);
  if (facts.hasAttributes) facts.attributes = db.Attribs.Vals[index];
  facts.hasTime = SzBitWithVals_Check(&db.MTime, index);
  if (facts.hasTime) {
    facts.modified.dwLowDateTime = db.MTime.Vals[index].Low;
    facts.modified.dwHighDateTime = db.MTime.Vals[index].High;
  }
  return facts;
}

void EntryWriter::CreateParents(std::wstring& path, size_t nameStart) {
  size_t end = path.rfind(L'\\');
  if (end == std::wstring::npos || end < nameStart) return;  // at the top of the destination
  if (lastParent_.size() == end && path.compare(0, end, lastParent_) == 0) return;
  // The folders that the new parent shares with the last one exist already: common is
  // the end of the longest folder path of both ("\\" at nameStart - 1 ends the destination).
  size_t common = nameStart - 1;
  const size_t limit = std::min(end, lastParent_.size());
  for (size_t i = nameStart; i <= limit; ++i) {
    if (path[i] == L'\\' && EndsAPart(lastParent_, i)) common = i;
    if (i == limit || path[i] != lastParent_[i]) break;
  }
  for (size_t i = common + 1; i <= end; ++i) {
    if (path[i] != L'\\') continue;
    path[i] = L'\0';
    CreateDirectoryW(path.c_str(), nullptr);
    path[i] = L'\\';
  }
  lastParent_.assign(path, 0, end);
}

void EntryWriter::CreateFolder(std::wstring& path, size_t nameStart) {
  CreateParents(path, nameStart);
  CreateDirectoryW(path.c_str(), nullptr);
  lastParent_ = path;
}

HANDLE EntryWriter::Create(std::wstring& path, size_t nameStart, DWORD attributes) {
  HANDLE file = CreateOutputFile(path, attributes);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND) {
    // A folder above went away since it was made (a callback may remove things).
    lastParent_.clear();
    CreateParents(path, nameStart);
    return CreateOutputFile(path, attributes);
  }
  return file;
}

SRes EntryWriter::WriteFile(std::wstring& path, size_t nameStart, const Byte* bytes, size_t size,
                            const EntryFacts& facts, bool* skipped) {
  *skipped = false;
  UInt32 attributes = facts.attributes;
  // Archives packed on a POSIX system carry the mode in the high 16 bits.
  if (attributes & 0xF0000000) attributes &= kPosixAttributesMarker - 1;
  DWORD createWith = FILE_ATTRIBUTE_NORMAL;
  bool setAfterClose = false;
  if (facts.hasAttributes) {
    if (attributes & kCreateAttributes) createWith = attributes & kCreateAttributes;
    setAfterClose = (attributes & ~kCreateAttributes) != 0 || !(attributes & FILE_ATTRIBUTE_ARCHIVE);
  }

  CreateParents(path, nameStart);
  HANDLE file = Create(path, nameStart, createWith);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    if (!error_ || code == 0) return SZ_ERROR_FAIL;
    int answer = error_(path, code);
    if (answer == 1) {
      *skipped = true;
      return SZ_OK;
    }
    if (answer != 0) return SZ_ERROR_FAIL;
    file = Create(path, nameStart, createWith);
    if (file == INVALID_HANDLE_VALUE) return SZ_ERROR_FAIL;
  }
  // CreateFileW leaves the attributes of a file it replaces as they were (under Wine,
  // or for a file it may open as it is): such a file gets them after closing.
  const bool replaced = GetLastError() == ERROR_ALREADY_EXISTS;

  CSzFile out;
  out.handle = file;
  size_t written = size;
  if (size && (File_Write(&out, bytes, &written) != 0 || written != size)) {
    CloseHandle(file);
    return SZ_ERROR_FAIL;
  }
  if (facts.hasTime) SetFileTime(file, nullptr, nullptr, &facts.modified);
  SetLastError(0);
  if (!CloseHandle(file) && GetLastError() != 0) return SZ_ERROR_FAIL;
  if (setAfterClose || (replaced && facts.hasAttributes)) {
    SetFileAttributesW(path.c_str(), attributes);
  } else if (replaced) {
    ClearReadOnly(path);  // a read-only file replaced is left writable
  }
  return SZ_OK;
}
