// The value syntaxes of skin attributes.
#include "uiext/uiparse.h"

#include <gtest/gtest.h>

namespace {

TEST(UiParse, BooleanWords) {
  struct Case {
    const wchar_t* text;
    bool expected;
  } cases[] = {{L"true", true},   {L"on", true},   {L"yes", true},   {L"ok", true},     {L"1", true},
               {L"false", false}, {L"off", false}, {L"no", false},   {L"cancel", false}, {L"0", false},
               {L"", false},      {L"TRUE", true}, {L"2", true},     {L"False", true},  {L" 0", true}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, ParseBool(c.text)) << "value '" << c.text << "'";
}

TEST(UiParse, IntegersReadFromTheFirstCharacter) {
  struct Case {
    const wchar_t* text;
    int expected;
  } cases[] = {{L"2000", 2000}, {L"-7", -7}, {L" 5", 0},  {L"x5", 0},          {L"12ms", 12},
               {L"", 0},        {L"-", 0},   {L"--3", 0}, {L"99999999999", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, ParseInt(c.text)) << "value '" << c.text << "'";
}

TEST(UiParse, RectanglesAndSizes) {
  struct Case {
    const wchar_t* text;
    RECT expected;
  } cases[] = {{L"0,10,548,26", {0, 10, 548, 26}}, {L"15,8,0,8", {15, 8, 0, 8}}, {L"1,2", {1, 2, 0, 0}},
               {L"", {0, 0, 0, 0}},                {L"1,,3,4", {1, 0, 3, 4}},   {L"1-,2", {-1, 2, 0, 0}},
               {L"a1,2", {0, 1, 2, 0}},            {L"-5,-6,7,8", {-5, -6, 7, 8}}};
  for (const Case& c : cases) {
    RECT rc = ParseRect(c.text);
    EXPECT_EQ(c.expected.left, rc.left) << "value '" << c.text << "'";
    EXPECT_EQ(c.expected.top, rc.top) << "value '" << c.text << "'";
    EXPECT_EQ(c.expected.right, rc.right) << "value '" << c.text << "'";
    EXPECT_EQ(c.expected.bottom, rc.bottom) << "value '" << c.text << "'";
  }
  SIZE size = ParseSize(L"6,6");
  EXPECT_EQ(6, size.cx);
  EXPECT_EQ(6, size.cy);
  size = ParseSize(L"548");
  EXPECT_EQ(548, size.cx);
  EXPECT_EQ(0, size.cy);
}

TEST(UiParse, Colours) {
  EXPECT_EQ(0xFF333333u, ParseColor(L"#FF333333"));
  EXPECT_EQ(0xFF333333u, ParseColor(L"FF333333"));
  EXPECT_EQ(0x80FFFFFFu, ParseColor(L"#80ffffff"));
  EXPECT_EQ(0u, ParseColor(L""));
}

TEST(UiParse, KeyListsTakeOnlyPiecesEndedBySemicolons) {
  struct Case {
    const wchar_t* text;
    std::vector<std::wstring> expected;
  } cases[] = {{L"a;b", {L"a"}}, {L"a;b;", {L"a", L"b"}}, {L";", {L""}}, {L"", {}}, {L";;x;", {L"", L"", L"x"}}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, SplitSemicolonList(c.text)) << "value '" << c.text << "'";
}

TEST(UiParse, AttributeListsInWrittenOrderAndByName) {
  auto pairs = ParseAttributePairs(L"width=\"10\" height='5' text=\"a b\"");
  ASSERT_EQ(3u, pairs.size());
  EXPECT_EQ(L"width", pairs[0].first);
  EXPECT_EQ(L"10", pairs[0].second);
  EXPECT_EQ(L"a b", pairs[2].second);
  auto map = ParseAttributeList(L"source='1' dest='2' source='3'");
  ASSERT_EQ(2u, map.size());
  EXPECT_EQ(L"3", map[L"source"]);
  EXPECT_EQ(L"dest", map.begin()->first);  // ordered by name
  EXPECT_TRUE(ParseAttributeList(L"Image/BkViewInit.png").empty());
  EXPECT_TRUE(ParseAttributeList(L"Image/My file.png").empty());
}

TEST(UiParse, TextAlignWords) {
  UINT base = DT_VCENTER | DT_SINGLELINE;
  EXPECT_EQ(base | DT_CENTER, ParseTextAlign(L"center", base));
  EXPECT_EQ(DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, ParseTextAlign(L"right bottom", base));
  EXPECT_EQ(base, ParseTextAlign(L"vcenter", base));
  EXPECT_EQ(DT_SINGLELINE | DT_CENTER | DT_VCENTER, ParseTextAlign(L"vcenter center", DT_SINGLELINE | DT_TOP));
}

}  // namespace
