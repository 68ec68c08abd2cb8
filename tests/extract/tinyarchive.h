#pragma once
// Small 7z archives written byte by byte for the tests: file entries in one Copy block
// (uncompressed header), with the properties each test needs, or one LZMA block whose
// header declares any unpacked size.
#include <cstdint>
#include <string>
#include <vector>

namespace qtest {

struct TinyEntry {
  std::wstring name;
  std::string data;  // at least one byte
  bool hasAttributes = false;
  uint32_t attributes = 0;
  bool hasTime = false;
  uint64_t time = 0;  // FILETIME as one number
};

struct TinyArchiveOptions {
  bool names = true;  // false: the header has no names property at all
  // Non-zero: one LZMA block of this declared unpacked size (one entry, whose data
  // is taken as the packed bytes) instead of the Copy block.
  uint64_t lzmaUnpackSize = 0;
};

std::string TinyArchive(const std::vector<TinyEntry>& entries, const TinyArchiveOptions& options = {});

}  // namespace qtest
