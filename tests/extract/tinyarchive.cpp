#include "tests/extract/tinyarchive.h"

#include "7zCrc.h"

namespace qtest {

namespace {

enum : uint8_t {
  kEnd = 0x00, kHeader = 0x01, kMainStreamsInfo = 0x04, kFilesInfo = 0x05, kPackInfo = 0x06,
  kUnPackInfo = 0x07, kSubStreamsInfo = 0x08, kSize = 0x09, kCRC = 0x0A, kFolder = 0x0B,
  kCodersUnPackSize = 0x0C, kNumUnPackStream = 0x0D, kName = 0x11, kMTime = 0x14,
  kWinAttributes = 0x15,
};

// The archive's variable-length number: leading one bits of the first byte count the
// little-endian bytes that follow.
void Number(std::string& out, uint64_t v) {
  for (int n = 0; n < 8; ++n) {
    if (v < (uint64_t(1) << (7 * (n + 1)))) {
      out += static_cast<char>(((0xFF00 >> n) & 0xFF) | (v >> (8 * n)));
      for (int k = 0; k < n; ++k) out += static_cast<char>(v >> (8 * k));
      return;
    }
  }
  out += '\xFF';
  for (int k = 0; k < 8; ++k) out += static_cast<char>(v >> (8 * k));
}

void Fixed(std::string& out, uint64_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) out += static_cast<char>(v >> (8 * k));
}

// A file property: id, size, then the bytes.
void Property(std::string& out, uint8_t id, const std::string& body) {
  out += static_cast<char>(id);
  Number(out, body.size());
  out += body;
}

uint32_t Crc(const std::string& bytes) {
  CrcGenerateTable();
  return CrcCalc(bytes.data(), bytes.size());
}

}  // namespace

std::string TinyArchive(const std::vector<TinyEntry>& entries, const TinyArchiveOptions& options) {
  std::string packed;
  for (const TinyEntry& e : entries) packed += e.data;
  const bool lzma = options.lzmaUnpackSize != 0;

  std::string h;
  h += static_cast<char>(kHeader);
  h += static_cast<char>(kMainStreamsInfo);
  h += static_cast<char>(kPackInfo);
  Number(h, 0);  // pack position
  Number(h, 1);  // pack streams
  h += static_cast<char>(kSize);
  Number(h, packed.size());
  h += static_cast<char>(kEnd);
  h += static_cast<char>(kUnPackInfo);
  h += static_cast<char>(kFolder);
  Number(h, 1);  // folders
  h += '\0';     // not external
  Number(h, 1);  // coders
  if (lzma) {
    h += "\x23\x03\x01\x01";  // id size 3, with properties; LZMA
    Number(h, 5);
    h += std::string("\x5D\x00\x00\x01\x00", 5);  // lc3 lp0 pb2, 64 KiB dictionary
  } else {
    h += "\x01";  // id size 1; Copy
    h += '\0';
  }
  h += static_cast<char>(kCodersUnPackSize);
  Number(h, lzma ? options.lzmaUnpackSize : packed.size());
  h += static_cast<char>(kEnd);
  h += static_cast<char>(kSubStreamsInfo);
  if (!lzma) {
    h += static_cast<char>(kNumUnPackStream);
    Number(h, entries.size());
    h += static_cast<char>(kSize);
    for (size_t i = 0; i + 1 < entries.size(); ++i) Number(h, entries[i].data.size());
    h += static_cast<char>(kCRC);
    h += '\x01';  // all defined
    for (const TinyEntry& e : entries) Fixed(h, Crc(e.data), 4);
  }
  h += static_cast<char>(kEnd);
  h += static_cast<char>(kEnd);

  h += static_cast<char>(kFilesInfo);
  Number(h, entries.size());
  if (options.names) {
    std::string names(1, '\0');  // not external
    for (const TinyEntry& e : entries) {
      for (wchar_t c : e.name) Fixed(names, static_cast<uint16_t>(c), 2);
      Fixed(names, 0, 2);
    }
    Property(h, kName, names);
  }
  bool times = false, attributes = false;
  for (const TinyEntry& e : entries) {
    times = times || e.hasTime;
    attributes = attributes || e.hasAttributes;
  }
  if (times) {  // every entry then has a time (0 for those without)
    std::string body("\x01\x00", 2);  // all defined, not external
    for (const TinyEntry& e : entries) Fixed(body, e.time, 8);
    Property(h, kMTime, body);
  }
  if (attributes) {
    std::string body("\x01\x00", 2);
    for (const TinyEntry& e : entries) Fixed(body, e.attributes, 4);
    Property(h, kWinAttributes, body);
  }
  h += static_cast<char>(kEnd);
  h += static_cast<char>(kEnd);

  std::string start;
  Fixed(start, packed.size(), 8);  // next header offset (after the packed bytes)
  Fixed(start, h.size(), 8);
  Fixed(start, Crc(h), 4);
  std::string archive("7z\xBC\xAF\x27\x1C\x00\x04", 8);
  Fixed(archive, Crc(start), 4);
  return archive + start + packed + h;
}

}  // namespace qtest
