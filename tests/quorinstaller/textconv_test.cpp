// Text crossing between the scripts and Windows: round trips and malformed input.
#include <gtest/gtest.h>

#include <string>

#include "utility/base/textconv.h"

namespace {

TEST(TextConversion, MissingOrEmptyTextGivesTheEmptyString) {
  EXPECT_EQ(std::wstring(), Utf8ToUtf16(static_cast<const char*>(nullptr)));
  EXPECT_EQ(std::string(), Utf16ToUtf8(static_cast<const wchar_t*>(nullptr)));
  EXPECT_EQ(std::wstring(), Utf8ToUtf16(""));
  EXPECT_EQ(std::string(), Utf16ToUtf8(L""));
  EXPECT_EQ(std::wstring(), ThreadAnsiToUtf16(nullptr));
}

TEST(TextConversion, RoundTripsGiveTheSameUnits) {
  struct Pair {
    std::string utf8;
    std::wstring utf16;
  };
  const Pair cases[] = {
      {"plain ascii", L"plain ascii"},
      {"米瑞Tarvo 安装程序", L"\u7C73\u745ETarvo \u5B89\u88C5\u7A0B\u5E8F"},
      {"\xF0\x9F\x98\x80 pair", L"\xD83D\xDE00 pair"},  // outside the BMP: a surrogate pair
  };
  for (const Pair& c : cases) {
    EXPECT_EQ(c.utf16, Utf8ToUtf16(c.utf8)) << c.utf8;
    EXPECT_EQ(c.utf8, Utf16ToUtf8(Utf8ToUtf16(c.utf8))) << c.utf8;
    EXPECT_EQ(c.utf8, Utf16ToUtf8(c.utf16)) << c.utf8;
  }
  EXPECT_EQ("ascii", Utf16ToThreadAnsi(L"ascii"));
  EXPECT_EQ(L"ascii", ThreadAnsiToUtf16("ascii"));
}

TEST(TextConversion, MalformedInputBecomesReplacementCharacters) {
  EXPECT_EQ(L"a\uFFFDb", Utf8ToUtf16("a\xFF" "b"));         // a byte that never starts a sequence
  EXPECT_EQ(L"x\uFFFD(y", Utf8ToUtf16("x\xC3(y"));          // lead byte without its follower
  EXPECT_EQ("a\xEF\xBF\xBD" "b", Utf16ToUtf8(L"a\xD800" L"b"));  // unpaired surrogate
}

TEST(TextConversion, TextEndsAtItsFirstNul) {
  EXPECT_EQ(L"ab", Utf8ToUtf16(std::string("ab\0cd", 5)));
  EXPECT_EQ("ab", Utf16ToUtf8(std::wstring(L"ab\0cd", 5)));
}

}  // namespace
