// The installer's switches: the whole map each command line yields, odd rules included.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "quorinstaller/commandlineargs.h"
#include "tests/harness/harness.h"

namespace {

using Map = std::map<std::wstring, std::wstring>;

// The whole expected map is compared, so a surplus entry fails a case just as a missing one does;
// what names the case in the failure text.
struct Case {
  const char* what;
  std::wstring line;
  bool parsed;
  Map expected;
};

// A line is cut at its slashes, empty pieces are dropped, and the first blank of a piece parts
// name from value. The url row gives the pieces "url http:", "x.example.com" and "a", of which the
// last two have no blank and so an empty value. In the row on low codes, 0x1d is 29 and is
// trimmed, while 0x1e is 30 and stays, leaving "x", a blank and 0x1e as the value of v.
const std::vector<Case> kCases = {
    {"quoted program path and the two host switches",
     L"\"C:\\q.exe\" /InstallSlience true /InstallListenWnd 1234", true,
     {{L"\"C:\\q.exe\"", L""}, {L"InstallSlience", L"true"}, {L"InstallListenWnd", L"1234"}}},
    {"program path with a blank: the rest of it becomes the first value",
     L"\"C:\\Program Files\\q.exe\" /InstallSlience true", true,
     {{L"\"C:\\Program", L"Files\\q.exe\""}, {L"InstallSlience", L"true"}}},
    {"switch without a value", L"q.exe /InstallSlience", true,
     {{L"q.exe", L""}, {L"InstallSlience", L""}}},
    {"blanks go first, then one pair of quotes; blanks inside stay",
     L"q.exe /InstallListenWnd   \"  12 34 \"  ", true,
     {{L"q.exe", L""}, {L"InstallListenWnd", L"  12 34 "}}},
    {"the slash alone ends a value", L"q.exe /InstallSlience true/InstallListenWnd 5", true,
     {{L"q.exe", L""}, {L"InstallSlience", L"true"}, {L"InstallListenWnd", L"5"}}},
    {"a value with slashes is cut; empty pieces are left out", L"q.exe /url http://x.example.com/a", true,
     {{L"q.exe", L""}, {L"url", L"http:"}, {L"x.example.com", L""}, {L"a", L""}}},
    {"a tab is part of the name", L"q.exe /InstallSlience\ttrue", true,
     {{L"q.exe", L""}, {L"InstallSlience\ttrue", L""}}},
    {"names keep their letter case", L"q.exe /installslience true", true,
     {{L"q.exe", L""}, {L"installslience", L"true"}}},
    {"the later of two equal switches wins", L"q.exe /InstallListenWnd 1 /InstallListenWnd 2", true,
     {{L"q.exe", L""}, {L"InstallListenWnd", L"2"}}},
    {"a piece starting with a blank has the empty name", L"q.exe / InstallSlience true", true,
     {{L"q.exe", L""}, {L"", L"InstallSlience true"}}},
    {"quotes: a pair only, a lone quote stays, inner quotes stay",
     L"/a \"\" /b \" /c \"x\"\"y\"", true, {{L"a", L""}, {L"b", L"\""}, {L"c", L"x\"\"y"}}},
    {"codes below 30 are trimmed, 30 and 31 are not", L"/v \x1d x \x1e/w \x1f", true,
     {{L"v", L"x \x1e"}, {L"w", L"\x1f"}}},
    {"empty text", L"", false, {}},
    {"slashes only", L"///", false, {}},
};

TEST(CommandLineArgs, EachLineYieldsItsMap) {
  for (const Case& c : kCases) {
    CommandLineArgs args(c.line);
    // The map starts empty, so the rows expecting false also check that a failed Parse adds
    // nothing.
    Map got;
    EXPECT_EQ(c.parsed, args.Parse(got)) << c.what;
    EXPECT_EQ(c.expected, got) << c.what;
  }
}

TEST(CommandLineArgs, GetFindsExactNamesAndEmptiesTheOutput) {
  CommandLineArgs args(L"\"C:\\q.exe\" /InstallSlience true /InstallListenWnd 1234 /Empty");
  // Parse without a map keeps the pairs in the object, where the Get calls look them up.
  args.Parse();
  std::wstring value = L"stale";
  EXPECT_TRUE(args.Get(L"InstallListenWnd", value));
  EXPECT_EQ(L"1234", value);
  // A switch without a value is found and gives the empty text, so the return value alone tells it
  // from a missing one.
  EXPECT_TRUE(args.Get(L"Empty", value));
  EXPECT_EQ(L"", value);
  value = L"stale";
  EXPECT_FALSE(args.Get(L"installlistenwnd", value));
  EXPECT_EQ(L"", value);

  // Two slashes leave no piece at all, so even the empty name, which a piece starting with a blank
  // would yield, is not found.
  CommandLineArgs none(L"//");
  EXPECT_FALSE(none.Parse());
  value = L"stale";
  EXPECT_FALSE(none.Get(L"", value));
  EXPECT_EQ(L"", value);
}

TEST(CommandLineArgs, TrimDropsBlanksAndLowCodesAtBothEnds) {
  // The blank after \x01 also ends the hex escape, which would otherwise take in the letter a as a
  // further digit.
  EXPECT_EQ(L"a b", CommandLineArgs::Trim(L" \t\r\n\x01 a b \x1d "));
  EXPECT_EQ(L"", CommandLineArgs::Trim(L"  \x1d  "));
  EXPECT_EQ(L"", CommandLineArgs::Trim(L""));
  EXPECT_EQ(std::wstring(L"\x1e", 1), CommandLineArgs::Trim(L" \x1e "));
}

TEST(SplitByDelimiters, AnyDelimiterSplitsAndEmptyPiecesAreLeftOut) {
  struct Split {
    std::wstring text, delimiters;
    std::vector<std::wstring> pieces;
  };
  // The delimiters are a set of single characters: "a,b;;c" is cut at the comma and at both
  // semicolons, and the empty piece between those two is dropped. With no delimiters the text
  // stays one piece.
  const std::vector<Split> cases = {
      {L"a,b;;c", L",;", {L"a", L"b", L"c"}},
      {L";a;", L";", {L"a"}},
      {L",,,", L",", {}},
      {L"", L",", {}},
      {L"abc", L"", {L"abc"}},
  };
  for (const Split& c : cases) {
    // The leftover entry shows that the output is replaced and not appended to.
    std::vector<std::wstring> pieces = {L"left over"};
    EXPECT_EQ(c.pieces.size(), SplitByDelimiters(c.text, c.delimiters, pieces)) << qtest::Narrow(c.text);
    EXPECT_EQ(c.pieces, pieces) << qtest::Narrow(c.text);
  }
}

}  // namespace
