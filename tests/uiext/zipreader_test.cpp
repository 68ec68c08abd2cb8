#include "uiext/zipreader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "skinfixtures.h"

namespace {

class ZipReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = skintest::ReadBytes(skintest::Fixture(L"skin.zip"));
    ASSERT_FALSE(bytes_.empty());
    zip_ = ZipOpenMemory(bytes_.data(), static_cast<unsigned>(bytes_.size()), nullptr);
    ASSERT_NE(zip_, nullptr);
  }
  void TearDown() override { ZipClose(zip_); }

  std::vector<unsigned char> bytes_;
  HZIP zip_ = nullptr;
};

TEST_F(ZipReaderTest, FindsEntriesIgnoringCase) {
  struct Case {
    const wchar_t* name;
    bool found;
  } cases[] = {
      {L"Image/CheckLicence.png", true},
      {L"image/checklicence.PNG", true},
      {L"Image/MixedCase.PNG", true},
      {L"IMAGE/mixedcase.png", true},
      {L"Image/Zero@125.png", true},
      {L"Image/Missing.png", false},
      {L"Image\\CheckLicence.png", false},  // callers turn backslashes into slashes
      {L"", false},
  };
  for (const Case& c : cases) {
    unsigned size = 0;
    EXPECT_EQ(ZipFindEntry(zip_, c.name, &size), c.found) << testing::PrintToString(std::wstring(c.name));
  }
  unsigned size = 1;
  ASSERT_TRUE(ZipFindEntry(zip_, L"Image/Zero@125.png", &size));
  EXPECT_EQ(size, 0u);
  ASSERT_TRUE(ZipFindEntry(zip_, L"Image/Fake.svg", &size));
  EXPECT_EQ(size, 23u);
}

TEST_F(ZipReaderTest, ReadsWholeEntries) {
  std::vector<unsigned char> data;
  ASSERT_TRUE(ZipReadEntry(zip_, L"image/fake.svg", &data));
  EXPECT_EQ(std::string(data.begin(), data.end()), "this is no vector image");
  // Reading again (another entry, then the same) works on one open archive.
  ASSERT_TRUE(ZipReadEntry(zip_, L"Image/CheckLicence.png", &data));
  EXPECT_EQ(data[1], 'P');
  ASSERT_TRUE(ZipReadEntry(zip_, L"Image/Fake.svg", &data));
  EXPECT_EQ(data.size(), 23u);
}

TEST_F(ZipReaderTest, EmptyOrMissingEntriesReadNothing) {
  std::vector<unsigned char> data = {1, 2, 3};
  EXPECT_FALSE(ZipReadEntry(zip_, L"Image/Zero@125.png", &data));
  EXPECT_FALSE(ZipReadEntry(zip_, L"Image/Missing.png", &data));
  EXPECT_EQ(data.size(), 3u);
}

TEST_F(ZipReaderTest, ListsEveryEntryInOrder) {
  std::vector<std::wstring> names;
  ASSERT_TRUE(ZipListEntries(zip_, &names));
  ASSERT_GT(names.size(), 10u);
  EXPECT_EQ(names.front(), L"Image/CheckLicence.png");
  EXPECT_EQ(names[1], L"Image/CheckLicence@125.png");
  EXPECT_NE(std::find(names.begin(), names.end(), L"skin@125.dark/a.png"), names.end());
}

TEST(ZipReader, DamagedEntryFailsToRead) {
  HZIP zip = ZipOpenFile(skintest::Fixture(L"damaged.zip"), L"");
  ASSERT_NE(zip, nullptr);
  unsigned size = 0;
  EXPECT_TRUE(ZipFindEntry(zip, L"Image/Damaged.bin", &size));
  EXPECT_EQ(size, 256u * 64);
  std::vector<unsigned char> data;
  EXPECT_FALSE(ZipReadEntry(zip, L"Image/Damaged.bin", &data));
  EXPECT_TRUE(data.empty());
  ZipClose(zip);
}

TEST(ZipReader, OpensFilesUnderWidePaths) {
  std::wstring dir = skintest::Fixture(L"皮肤 folder");
  CreateDirectoryW(dir.c_str(), nullptr);
  std::wstring path = dir + L"\\皮肤.zip";
  ASSERT_TRUE(CopyFileW(skintest::Fixture(L"skin.zip").c_str(), path.c_str(), FALSE));
  HZIP zip = ZipOpenFile(path, nullptr);
  ASSERT_NE(zip, nullptr);
  std::vector<unsigned char> data;
  EXPECT_TRUE(ZipReadEntry(zip, L"Image/Fake.svg", &data));
  ZipClose(zip);
}

TEST(ZipReader, RefusesWhatIsNoArchive) {
  const char junk[] = "PK but not really an archive at all";
  EXPECT_EQ(ZipOpenMemory(junk, sizeof(junk), nullptr), nullptr);
  EXPECT_EQ(ZipOpenMemory(nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(ZipOpenFile(skintest::Fixture(L"resource.png"), nullptr), nullptr);
  EXPECT_EQ(ZipOpenFile(skintest::Fixture(L"none.zip"), nullptr), nullptr);
  ZipClose(nullptr);
  unsigned size = 0;
  EXPECT_FALSE(ZipFindEntry(nullptr, L"a", &size));
}

}  // namespace
