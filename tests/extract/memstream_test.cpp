// The memory input stream under the extraction: reads end at the block's size, seeks
// keep 32 bits, an unknown origin is refused; an archive cut short in memory fails; the
// longest entry name is read from the header of an archive in memory.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"
#include "utility/quorscriptengine/extract7z.h"

TEST(MemoryInStream, ReadsAndSeeks) {
  const char bytes[] = "0123456789";
  MemoryInStream s;
  MemoryInStream_Init(&s, bytes, 6);  // the stream ends before the block does
  char out[16] = {};
  size_t size = sizeof out;
  EXPECT_EQ(SZ_OK, s.vt.Read(&s.vt, out, &size));
  EXPECT_EQ(6u, size);
  EXPECT_EQ("012345", std::string(out, size));
  size = sizeof out;
  EXPECT_EQ(SZ_OK, s.vt.Read(&s.vt, out, &size));
  EXPECT_EQ(0u, size);

  struct Case {
    Int64 offset;
    ESzSeek origin;
    Int64 expected;
  };
  const Case kCases[] = {{2, SZ_SEEK_SET, 2},  {1, SZ_SEEK_CUR, 3},
                         {-2, SZ_SEEK_END, 4}, {(Int64(1) << 32) + 5, SZ_SEEK_SET, 5}};
  for (const Case& c : kCases) {
    Int64 position = c.offset;
    EXPECT_EQ(SZ_OK, s.vt.Seek(&s.vt, &position, c.origin));
    EXPECT_EQ(c.expected, position);
    EXPECT_EQ(static_cast<UInt32>(c.expected), s.position);
  }
  Int64 position = 1;
  EXPECT_EQ(87, s.vt.Seek(&s.vt, &position, static_cast<ESzSeek>(3)));
  EXPECT_EQ(1, position);
  EXPECT_EQ(5u, s.position);
  size = 1;
  EXPECT_EQ(SZ_OK, s.vt.Read(&s.vt, out, &size));
  EXPECT_EQ("5", std::string(out, size));
  size = 1;  // past the end
  position = 9;
  s.vt.Seek(&s.vt, &position, SZ_SEEK_SET);
  EXPECT_EQ(SZ_OK, s.vt.Read(&s.vt, out, &size));
  EXPECT_EQ(0u, size);
}

TEST(MemoryInStream, ArchiveCutShortInMemoryFails) {
  std::string archive = qtest::ReadFileBytes(qtest::JoinPath(QUOR_FIXTURES, L"copy.7z"));
  ASSERT_GT(archive.size(), 1000u);
  std::wstring dest = qtest::MakeTempDir(L"memcut");
  MemoryInStream whole;
  MemoryInStream_Init(&whole, archive.data(), static_cast<UInt32>(archive.size()));
  EXPECT_EQ(SZ_OK, Extract7zToDirectory(&whole.vt, dest, nullptr, nullptr));
  // The bytes after the stream's size are there in memory but must not be read.
  for (size_t cut : {archive.size() - 1, archive.size() / 2, size_t(20)}) {
    MemoryInStream s;
    MemoryInStream_Init(&s, archive.data(), static_cast<UInt32>(cut));
    EXPECT_NE(SZ_OK, Extract7zToDirectory(&s.vt, dest, nullptr, nullptr)) << cut;
  }
}

// The longest entry name and folder path come from the header alone, with the payload's
// first two bytes stored exchanged or already turned back; the bytes themselves stay as
// they are.
TEST(LongestEntryName, FromTheHeaderInEitherByteOrder) {
  struct Case {
    const wchar_t* archive;
    size_t longest;  // characters: "zero-length.txt", "lib/x86/item33.txt"
    size_t folder;   // "empty" (a folder entry), "lib/x86" (a file's folder)
  } cases[] = {{L"lzma-solid.7z", 15, 5}, {L"blocks.7z", 18, 7}, {L"copy.7z", 15, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(qtest::Narrow(c.archive));
    std::string archive = qtest::ReadFileBytes(qtest::JoinPath(QUOR_FIXTURES, c.archive));
    ASSERT_GT(archive.size(), 32u);
    MemoryInStream s;
    MemoryInStream_Init(&s, archive.data(), static_cast<UInt32>(archive.size()));
    size_t longest = 0;
    EXPECT_EQ(SZ_OK, LongestEntryNameLength(&s.vt, &longest));
    EXPECT_EQ(c.longest, longest);

    for (bool stored : {false, true}) {
      if (stored) std::swap(archive[0], archive[1]);
      const std::string before = archive;
      longest = 0;
      size_t folder = 0;
      EXPECT_EQ(SZ_OK, LongestPayloadEntryNameLength(reinterpret_cast<const BYTE*>(archive.data()),
                                                     static_cast<DWORD>(archive.size()), &longest,
                                                     &folder));
      EXPECT_EQ(c.longest, longest) << "stored order: " << stored;
      EXPECT_EQ(c.folder, folder) << "stored order: " << stored;
      EXPECT_EQ(before, archive);
    }
  }
  const std::string notAnArchive = "not a 7z archive at all, thirty-two bytes or more";
  size_t longest = 99;
  EXPECT_NE(SZ_OK, LongestPayloadEntryNameLength(reinterpret_cast<const BYTE*>(notAnArchive.data()),
                                                 static_cast<DWORD>(notAnArchive.size()), &longest));
  EXPECT_EQ(0u, longest);
  EXPECT_NE(SZ_OK, LongestPayloadEntryNameLength(nullptr, 0, &longest));
}
