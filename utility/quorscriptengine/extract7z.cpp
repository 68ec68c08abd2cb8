#include "utility/quorscriptengine/extract7z.h"

#include <algorithm>
#include <new>
#include <vector>

#include "7z.h"
#include "7zCrc.h"
#include "utility/base/debugchannel.h"
#include "utility/quorscriptengine/blockdecoder.h"
#include "utility/quorscriptengine/entrywriter.h"
#include "utility/quorscriptengine/extractalloc.h"

namespace {

const size_t kLookBufferSize = static_cast<size_t>(1) << 18;  // reading the headers

SRes MemoryRead(ISeekInStreamPtr p, void* buffer, size_t* size) {
  // The cast back works because vt is the first member of MemoryInStream, so both have the same
  // address.
  auto* stream = reinterpret_cast<MemoryInStream*>(const_cast<ISeekInStream*>(p));
  UInt32 left = stream->position < stream->size ? stream->size - stream->position : 0;
  // A read past the end is cut short, not failed: with size 100, position 90 and 32 bytes asked,
  // 10 are copied, and the next read gives 0 with SZ_OK, which the SDK takes as the end of the
  // stream.
  size_t count = std::min<size_t>(*size, left);
  if (count) memcpy(buffer, stream->data + stream->position, count);
  stream->position += static_cast<UInt32>(count);
  *size = count;
  return SZ_OK;
}

SRes MemorySeek(ISeekInStreamPtr p, Int64* position, ESzSeek origin) {
  auto* stream = reinterpret_cast<MemoryInStream*>(const_cast<ISeekInStream*>(p));
  Int64 base;
  switch (origin) {
    case SZ_SEEK_SET: base = 0; break;
    case SZ_SEEK_CUR: base = stream->position; break;
    case SZ_SEEK_END: base = stream->size; break;
    default: return ERROR_INVALID_PARAMETER;
  }
  // The offset is signed and counts from base: -8 from the current position 40 gives 32, which is
  // also handed back through position.
  stream->position = static_cast<UInt32>(base + *position);
  *position = stream->position;
  return SZ_OK;
}

bool IsDotsAndBlanks(const wchar_t* begin, const wchar_t* end) {
  if (end - begin < 2) return false;  // "" and "." stay where they are
  return std::all_of(begin, end, [](wchar_t c) { return c == L'.' || c == L' '; });
}

// The device names are ASCII but for the superscript digits: no locale's letter case.
bool SameLetters(const wchar_t* begin, const wchar_t* end, const wchar_t* upper) {
  for (; begin != end; ++begin, ++upper) {
    const wchar_t c = *begin >= L'a' && *begin <= L'z' ? *begin - (L'a' - L'A') : *begin;
    if (!*upper || c != *upper) return false;
  }
  return !*upper;
}

// True when Windows opens a path part as a device: the part up to its first "." (so
// with any extension and with trailing dots), less trailing blanks, is a device name.
bool IsDeviceName(const wchar_t* begin, const wchar_t* end) {
  end = std::find(begin, end, L'.');
  while (end != begin && end[-1] == L' ') --end;
  static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const wchar_t* device : kDevices)
    if (SameLetters(begin, end, device)) return true;
  if (end - begin != 4) return false;
  if (!SameLetters(begin, begin + 3, L"COM") && !SameLetters(begin, begin + 3, L"LPT")) return false;
  // Windows counts the superscript digits 1, 2 and 3 as port numbers too.
  const wchar_t n = begin[3];
  return (n >= L'1' && n <= L'9') || n == L'\u00B9' || n == L'\u00B2' || n == L'\u00B3';
}

// True when test holds for a part of name (parts end at "/", "\" or the end).
template <typename Test>
bool AnyPart(const wchar_t* name, Test test) {
  const wchar_t* part = name;
  for (const wchar_t* p = name;; ++p) {
    if (*p == L'/' || *p == L'\\' || *p == L'\0') {
      if (test(part, p)) return true;
      if (*p == L'\0') return false;
      part = p + 1;
    }
  }
}

class ArchiveReader {
 public:
  explicit ArchiveReader(ISeekInStreamPtr stream) {
    LookToRead2_CreateVTable(&look_, False);
    look_.realStream = stream;
    look_.buf = static_cast<Byte*>(ISzAlloc_Alloc(&kExtractAlloc, kLookBufferSize));
    // A failed allocation is only noted here, since a constructor returns no code; Open then
    // reports SZ_ERROR_MEM.
    look_.bufSize = look_.buf ? kLookBufferSize : 0;
    LookToRead2_INIT(&look_);
    // Makes the database valid for SzArEx_Free in the destructor even when Open fails or is not
    // called.
    SzArEx_Init(&db_);
  }
  ~ArchiveReader() {
    SzArEx_Free(&db_, &kExtractAlloc);
    ISzAlloc_Free(&kExtractAlloc, look_.buf);
  }
  SRes Open() {
    if (!look_.buf) return SZ_ERROR_MEM;
    return SzArEx_Open(&db_, &look_.vt, &kExtractAlloc, &kExtractAlloc);
  }
  const CSzArEx& db() const { return db_; }

 private:
  CLookToRead2 look_ = {};
  CSzArEx db_;
};

// The payload resource read as a valid archive without writing to it: bytes 0 and 1
// come exchanged when they are stored exchanged.
struct PayloadInStream {
  ISeekInStream vt;
  MemoryInStream bytes;
  bool exchanged;
};

SRes PayloadRead(ISeekInStreamPtr p, void* buffer, size_t* size) {
  auto* stream = reinterpret_cast<PayloadInStream*>(const_cast<ISeekInStream*>(p));
  const UInt32 start = stream->bytes.position;
  SRes res = MemoryRead(&stream->bytes.vt, buffer, size);
  if (stream->exchanged)
    for (UInt32 at = start; at < 2 && at - start < *size; ++at)
      static_cast<Byte*>(buffer)[at - start] = stream->bytes.data[1 - at];
  return res;
}

SRes PayloadSeek(ISeekInStreamPtr p, Int64* position, ESzSeek origin) {
  auto* stream = reinterpret_cast<PayloadInStream*>(const_cast<ISeekInStream*>(p));
  return MemorySeek(&stream->bytes.vt, position, origin);
}

// The entry's name (as stored, "/" between its parts; empty for an archive without
// names) into name; false when the buffer cannot grow.
bool ReadEntryName(const CSzArEx& db, UInt32 index, std::vector<wchar_t>& name) {
  // The length includes the terminating zero. The buffer grows but does not shrink, so after a
  // short name it may still hold the tail of a longer one: read it as a zero-terminated string,
  // not by its size.
  size_t length = SzArEx_GetFileNameUtf16(&db, index, nullptr);
  if (length > name.size()) {
    try {
      name.resize(length);
    } catch (const std::bad_alloc&) {
      DebugAllocationFailed(length * sizeof(wchar_t));
      return false;
    }
  }
  SzArEx_GetFileNameUtf16(&db, index, reinterpret_cast<UInt16*>(name.data()));
  return true;
}

// Writes every entry in archive order, the blocks decoded ahead from stream on other
// threads; a text that cannot grow throws std::bad_alloc.
SRes ExtractEntries(const CSzArEx& db, ISeekInStreamPtr stream, const std::wstring& folder,
                    const ExtractProgress& progress, const ExtractError& error,
                    std::vector<wchar_t>& name) {
  BlockDecoder blocks(db, stream);
  std::wstring path;
  EntryWriter writer(error);
  // For the folder "D:\App" this is 7, the index after the added backslash, so the replacement
  // below leaves the folder's own text alone.
  const size_t nameStart = folder.size() + 1;
  for (UInt32 i = 0; i < db.NumFiles; ++i) {
    if (!ReadEntryName(db, i, name)) return SZ_ERROR_MEM;
    path.assign(folder).append(L"\\").append(name.data());
    std::replace(path.begin() + nameStart, path.end(), L'/', L'\\');
    if (SzArEx_IsDir(&db, i)) {
      writer.CreateFolder(path, nameStart);
      continue;
    }
    const Byte* bytes = nullptr;
    size_t size = 0;
    SRes res = blocks.Get(i, &bytes, &size);
    if (res != SZ_OK) return res;
    bool skipped = false;
    res = writer.WriteFile(path, nameStart, bytes, size, EntryFactsOf(db, i), &skipped);
    if (res != SZ_OK) return res;
    // Called after WriteFile has finished with bytes, and for skipped entries too; only the
    // progress callback is left out for those.
    blocks.Done(i);
    if (!skipped && progress) progress(path);
  }
  return SZ_OK;
}

}  // namespace

void MemoryInStream_Init(MemoryInStream* stream, const void* data, UInt32 size) {
  stream->vt.Read = MemoryRead;
  stream->vt.Seek = MemorySeek;
  stream->data = static_cast<const Byte*>(data);
  stream->size = data ? size : 0;
  stream->position = 0;
}

void SwapLeadingBytes(BYTE* bytes, DWORD size) {
  if (!bytes || size < 2) return;
  // Both bytes in one protection change, so that the exchange is all or nothing.
  DWORD old = 0;
  if (!VirtualProtect(bytes, 2, PAGE_READWRITE, &old)) {
    DEBUG_FAILURE(L"VirtualProtect failed!");
    return;
  }
  BYTE first = bytes[0];
  bytes[0] = bytes[1];
  bytes[1] = first;
  // The old protection is passed as the output as well, because VirtualProtect fails without a
  // place to store it.
  VirtualProtect(bytes, 2, old, &old);
}

bool IsSafeEntryName(const wchar_t* name) {
  if (!name || name[0] == L'/' || name[0] == L'\\') return false;
  if (wcschr(name, L':')) return false;
  return !AnyPart(name, IsDotsAndBlanks);
}

bool NamesADevice(const wchar_t* name) { return name && AnyPart(name, IsDeviceName); }

SRes LongestEntryNameLength(ISeekInStreamPtr stream, size_t* length, size_t* folderLength) {
  *length = 0;
  if (folderLength) *folderLength = 0;
  CrcGenerateTable();
  ArchiveReader archive(stream);
  SRes res = archive.Open();
  if (res != SZ_OK) return res;
  std::vector<wchar_t> name;
  for (UInt32 i = 0; i < archive.db().NumFiles; ++i) {
    if (!ReadEntryName(archive.db(), i, name)) return SZ_ERROR_MEM;
    if (name.empty()) continue;  // an archive without names
    const size_t units = wcslen(name.data());
    if (units > *length) *length = units;
    if (!folderLength) continue;
    // A folder entry is a folder itself; a file's folder is the part before its name.
    size_t folder = units;
    if (!SzArEx_IsDir(&archive.db(), i)) {
      const wchar_t* last = nullptr;
      for (const wchar_t* c = name.data(); *c; ++c)
        if (*c == L'/' || *c == L'\\') last = c;
      folder = last ? static_cast<size_t>(last - name.data()) : 0;
    }
    if (folder > *folderLength) *folderLength = folder;
  }
  return SZ_OK;
}

SRes LongestPayloadEntryNameLength(const BYTE* bytes, DWORD size, size_t* length, size_t* folderLength) {
  PayloadInStream stream;
  stream.vt.Read = PayloadRead;
  stream.vt.Seek = PayloadSeek;
  MemoryInStream_Init(&stream.bytes, bytes, size);
  stream.exchanged = bytes && size >= 2 && bytes[0] == 'z' && bytes[1] == '7';
  return LongestEntryNameLength(&stream.vt, length, folderLength);
}

SRes Extract7zToDirectory(ISeekInStreamPtr stream, const std::wstring& folder,
                          const ExtractProgress& progress, const ExtractError& error) {
  CrcGenerateTable();
  ArchiveReader archive(stream);
  SRes res = archive.Open();
  if (res != SZ_OK) return res;
  const CSzArEx& db = archive.db();
  std::vector<wchar_t> name;

  // Every name is checked before anything is written.
  for (UInt32 i = 0; i < db.NumFiles; ++i) {
    if (!ReadEntryName(db, i, name)) return SZ_ERROR_MEM;
    if (!name[0]) {
      DebugLine(L"Archive entry %u has no stored name: extraction refused!\r\n", i);
      return SZ_ERROR_ARCHIVE;
    }
    if (!IsSafeEntryName(name.data())) {
      DebugLine(L"Archive entry %s leaves the destination folder: extraction refused!\r\n",
                name.data());
      return SZ_ERROR_ARCHIVE;
    }
    if (NamesADevice(name.data())) {
      DebugLine(L"Archive entry %s names a device: extraction refused!\r\n", name.data());
      return SZ_ERROR_ARCHIVE;
    }
  }

  try {
    return ExtractEntries(db, stream, folder, progress, error, name);
  } catch (const std::bad_alloc&) {
    DebugAllocationFailed(0);
    return SZ_ERROR_MEM;
  }
}
