#pragma once
// Extraction of a 7z archive into a folder with the LZMA SDK's decoder, and the
// memory stream and byte exchange of the payload resource.
#include <windows.h>

#include <functional>
#include <string>

#include "7zTypes.h"

// Called with the full path of each file written.
using ExtractProgress = std::function<void(const std::wstring& path)>;
// Called with the full path of a file that cannot be created and the Win32 error:
// 0 tries once more, 1 skips the entry, anything else stops.
using ExtractError = std::function<int(const std::wstring& path, DWORD code)>;

// A seekable input stream over a block of memory that the caller owns.
struct MemoryInStream {
  ISeekInStream vt;
  const Byte* data;
  UInt32 size;
  UInt32 position;
};
void MemoryInStream_Init(MemoryInStream* stream, const void* data, UInt32 size);

// Exchanges bytes 0 and 1 of a loaded resource in place; a block shorter than two
// bytes, or memory that cannot be made writable, is left as it is.
void SwapLeadingBytes(BYTE* bytes, DWORD size);

// True when an archive entry name stays below the destination folder: no part made
// only of dots and blanks (other than "."), no leading "/" or "\", no ":".
bool IsSafeEntryName(const wchar_t* name);

// True when a part of an archive entry name is one that Windows opens as a device in
// any folder: CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1 to COM9 and LPT1 to LPT9 (also
// with the superscript digits 1, 2 and 3), in any letter case, with any extension,
// trailing dots or blanks.
bool NamesADevice(const wchar_t* name);

// The length in characters of the archive's longest entry name (as stored, "/" between
// its parts), read from the headers alone: no entry is decoded, nothing written. 0 for an
// archive without entries. *folderLength (when given) takes the length of the longest
// folder path the extraction makes below its destination: a folder entry's whole name,
// a file entry's name up to its last separator.
SRes LongestEntryNameLength(ISeekInStreamPtr stream, size_t* length, size_t* folderLength = nullptr);

// The same for the loaded payload resource, whose first two bytes may be in the stored
// (exchanged) order or already turned back; the resource's memory is only read.
SRes LongestPayloadEntryNameLength(const BYTE* bytes, DWORD size, size_t* length,
                                   size_t* folderLength = nullptr);

// Extracts every entry of the archive that stream holds (positioned at its start)
// into folder, creating the folders above each entry. Returns SZ_OK, SZ_ERROR_MEM,
// SZ_ERROR_FAIL (an output file could not be created, written or closed),
// SZ_ERROR_ARCHIVE for an entry without a name or with one that would leave folder or
// names a device (checked before anything is written), or the SDK's code for a bad or
// damaged archive. Files written before a failure stay.
SRes Extract7zToDirectory(ISeekInStreamPtr stream, const std::wstring& folder,
                          const ExtractProgress& progress, const ExtractError& error);
