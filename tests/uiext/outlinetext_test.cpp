/*
 * Draws text with DrawOutlineTextWith on in-memory canvases and judges the result by its pixels:
 * how many have the exact text colour, where their bounding box lies and how many belong to the
 * glow. The fixture keeps GDI+ running for the suite and owns the fonts a test asks for. The
 * middle ellipsis tests need no canvas: they call MiddleEllipsisText with a made-up measuring
 * callback, so the expected strings do not depend on a real font.
 */
#include "uiext/outlinetext.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"

namespace {

const wchar_t kFace[] = L"DejaVu Sans";

class OutlineTextTest : public ::testing::Test {
 protected:
  // GDI+ starts once, before the first test of the suite. The token is static because the
  // shut-down must be given the one the start returned.
  static void SetUpTestSuite() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  }
  static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(token_); }

  void TearDown() override {
    for (HFONT f : fonts_) DeleteObject(f);
  }

  // The negative height asks for the character height instead of the cell height. Bold goes into
  // both the GDI font and the description, italic into the GDI font alone. The handle stays valid
  // until TearDown deletes it, so a test must not delete it itself.
  OutlineTextFont Font(int height, bool bold, bool italic = false) {
    HFONT f = CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, FALSE, FALSE,
                          DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, kFace);
    fonts_.push_back(f);
    OutlineTextFont font;
    font.handle = f;
    font.faceName = kFace;
    font.bold = bold;
    return font;
  }

  static ULONG_PTR token_;
  std::vector<HFONT> fonts_;
};
ULONG_PTR OutlineTextTest::token_ = 0;

const DWORD kColor = 0x801FC880;  // alpha 0x80: drawn opaque all the same
// kColor without its alpha byte, the form in which canvas pixels are compared.
const DWORD kFill = 0x1FC880;

TEST_F(OutlineTextTest, FillIsOpaqueTextColourInsideADarkGlow) {
  skintest::Canvas canvas(160, 80);
  RECT rc = {10, 10, 150, 70};
  DrawOutlineTextWith(canvas.dc(), rc, L"HH", kColor, Font(48, false), DT_SINGLELINE, nullptr);
  canvas.Save("outlinetext-glow.png");
  skintest::Canvas::Found fill = canvas.Find(kFill);
  // Fatal, because the box checked below means nothing when no pixel was found.
  ASSERT_GT(fill.count, 100);
  // Glow: just outside the glyphs the white turns grey (black at alpha 100, layered).
  EXPECT_GT(skintest::CountGlow(canvas), 20);
  // Far from the text nothing is drawn.
  EXPECT_EQ(canvas.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(canvas.At(159, 79), 0xFFFFFFu);
  EXPECT_GE(fill.box.left, 10);
  EXPECT_GE(fill.box.top, 10);
}

TEST_F(OutlineTextTest, BoldIsDrawnBoldItalicItalicIsDrawnRegular) {
  struct Case {
    const char* what;
    bool bold, italic;
    bool slanted;
  } cases[] = {
      {"regular", false, false, false},
      {"bold", true, false, true},
      {"italic", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    skintest::Canvas canvas(120, 120);
    RECT rc = {20, 10, 110, 110};
    DrawOutlineTextWith(canvas.dc(), rc, L"l", 0xFF000080, Font(80, c.bold, c.italic), DT_SINGLELINE, nullptr);
    canvas.Save(std::string("outlinetext-") + c.what + ".png");
    skintest::Canvas::Found fill = canvas.Find(0x000080);
    ASSERT_GT(fill.count, 50);
    // An "l" is one straight stem, so its slant shows as a sideways shift between its top and
    // bottom quarters. With a box 60 rows high, the mean x of the upper 15 rows is compared with
    // that of the lower 15; an upright stem gives about 0, one leaning right a positive
    // difference.
    const int h = fill.box.bottom - fill.box.top;
    double top = canvas.MeanX(0x000080, fill.box.top, fill.box.top + h / 4);
    double bottom = canvas.MeanX(0x000080, fill.box.bottom - h / 4, fill.box.bottom);
    if (c.slanted)
      EXPECT_GT(top - bottom, 5.0);
    else
      EXPECT_NEAR(top - bottom, 0.0, 1.0);
  }
}

TEST_F(OutlineTextTest, AlignmentFollowsTheStyle) {
  struct Case {
    UINT style;
    char horizontal, vertical;  // 'n'ear, 'c'entre, 'f'ar
  } cases[] = {
      {DT_SINGLELINE, 'n', 'n'},
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 'c', 'c'},
      {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 'f', 'f'},
      {DT_SINGLELINE | DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM, 'c', 'c'},
  };
  const RECT rc = {0, 0, 300, 120};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    skintest::Canvas canvas(300, 120);
    RECT draw = rc;
    DrawOutlineTextWith(canvas.dc(), draw, L"HH", 0xFF000080, Font(30, false), c.style, nullptr);
    skintest::Canvas::Found fill = canvas.Find(0x000080);
    ASSERT_GT(fill.count, 20);
    // Sorts the middle of the text box into thirds of the canvas: at size 300, below 100 is near,
    // above 200 is far and the rest is centre. The last case shows that centring wins when the far
    // flag is set too.
    auto where = [](LONG low, LONG high, LONG size) {
      LONG mid = (low + high) / 2;
      return mid < size / 3 ? 'n' : mid > size * 2 / 3 ? 'f' : 'c';
    };
    EXPECT_EQ(where(fill.box.left, fill.box.right, 300), c.horizontal);
    EXPECT_EQ(where(fill.box.top, fill.box.bottom, 120), c.vertical);
  }
}

TEST_F(OutlineTextTest, EmptyTextDrawsNothing) {
  skintest::Canvas canvas(40, 40);
  RECT rc = {0, 0, 40, 40};
  DrawOutlineTextWith(canvas.dc(), rc, L"", 0xFF000000, Font(20, true), 0, nullptr);
  // Counting white instead of the text colour also catches a stray glow.
  EXPECT_EQ(canvas.Find(0xFFFFFF).count, 40 * 40);
}

TEST_F(OutlineTextTest, MiddleEllipsisOnlyWithBit31) {
  skintest::Canvas canvas(100, 40);
  RECT rc = {0, 0, 60, 40};
  std::vector<std::wstring> measured;
  OutlineTextMeasure measure = [&](const std::wstring& text, RECT& m) {
    measured.push_back(text);
    m.right = m.left + 10 * static_cast<LONG>(text.size());
  };
  DrawOutlineTextWith(canvas.dc(), rc, L"abcdefghij", 0xFF000000, Font(12, false), DT_SINGLELINE, measure);
  // Without the ellipsis bit the callback is not called, although the text measures 100 in a
  // rectangle 60 wide.
  EXPECT_TRUE(measured.empty());
  DrawOutlineTextWith(canvas.dc(), rc, L"abcdefghij", 0xFF000000, Font(12, false),
                      DT_SINGLELINE | DT_MIDELLIPSIS_UI, measure);
  ASSERT_FALSE(measured.empty());
  // The whole text is measured first and the accepted candidate last: "ab...j" has six characters,
  // exactly the 60 available.
  EXPECT_EQ(measured.front(), L"abcdefghij");
  EXPECT_EQ(measured.back(), L"ab...j");
}

// A stand-in measurement: 10 units of width per character.
struct EllipsisCase {
  const wchar_t* text;
  int width;
  const wchar_t* shown;
};

// Candidates lose one character on each side per step: "abcd...hij" (100), "abc...ij" (80),
// "ab...j" (60), "a..." (40). A width equal to the limit fits, so 60 takes "ab...j" while 59 falls
// through to "a...".
TEST(MiddleEllipsis, CandidatesByMeasurement) {
  const EllipsisCase cases[] = {
      {L"abcdefghij", 100, L"abcdefghij"},  // fits
      {L"abcdefghij", 99, L"abc...ij"},     // the first candidate, 4 + "..." + 3, is as wide
      {L"abcdefghij", 80, L"abc...ij"},
      {L"abcdefghij", 60, L"ab...j"},
      {L"abcdefghij", 59, L"a..."},
      {L"abcdefghij", 30, L"abcdefghij"},   // even the shortest does not fit: the whole text
      {L"abc", 30, L"abc"},
      {L"abc", 29, L"abc"},                 // "..." is as wide as the text
      {L"abcd", 40, L"abcd"},
      {L"abcd", 39, L"abcd"},               // "a..." is as wide as the text
      {L"a", 0, L"a"},
      {L"", 0, L""},
  };
  for (const EllipsisCase& c : cases) {
    int calls = 0;
    RECT* first = nullptr;
    OutlineTextMeasure measure = [&](const std::wstring& text, RECT& m) {
      // One measuring rectangle, all zero at the start, reused for every measurement.
      if (!first) {
        first = &m;
        EXPECT_EQ(m.left | m.top | m.right | m.bottom, 0);
      }
      EXPECT_EQ(&m, first);
      ++calls;
      m.right = m.left + 10 * static_cast<LONG>(text.size());
    };
    EXPECT_EQ(MiddleEllipsisText(c.text, c.width, measure), c.shown)
        << testing::PrintToString(std::wstring(c.text)) << " in " << c.width;
  }
}

TEST(MiddleEllipsis, ThreeUnitsThatDoNotFitBecomeDotsAlone) {
  // "..." measured narrower than the text it replaces.
  OutlineTextMeasure measure = [](const std::wstring& text, RECT& m) {
    m.right = m.left + (text == L"..." ? 6 : 10 * static_cast<LONG>(text.size()));
  };
  // "abc" measures 30 and does not fit in 20, but the dots measure 6 and do. In 5 even the dots
  // are too wide, so the whole text comes back.
  EXPECT_EQ(MiddleEllipsisText(L"abc", 20, measure), L"...");
  EXPECT_EQ(MiddleEllipsisText(L"abc", 5, measure), L"abc");
}

}  // namespace
