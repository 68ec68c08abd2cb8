#include "uiext/skinimage.h"

#include <gtest/gtest.h>

#include <memory>

#include "skinfixtures.h"
#include "uiext/svgrender.h"

namespace {

struct ImageDeleter {
  void operator()(LoadedImage* image) const { FreeLoadedImage(image); }
};
typedef std::unique_ptr<LoadedImage, ImageDeleter> ImagePtr;

// A pixel as 0xAARRGGBB (the DIB holds blue, green, red, alpha).
DWORD Pixel(const LoadedImage& image, int x, int y) {
  DIBSECTION dib;
  if (GetObjectW(image.bitmap, sizeof(dib), &dib) != sizeof(dib)) return 0xDEADBEEF;
  return static_cast<const DWORD*>(dib.dsBm.bmBits)[y * image.width + x];
}

const DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00,
            kCyan = 0xFF00FFFF;

class SkinImageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(kept_.handle, nullptr); }

  ImagePtr Load(const SkinArchive& archive, const std::wstring& name, DWORD mask = 0) {
    return ImagePtr(LoadSkinImageFrom(archive, nullptr, name.c_str(), nullptr, mask));
  }

  skintest::KeptOpenSkin skin_;
  const SkinArchive& kept_ = skin_.archive;
};

TEST_F(SkinImageTest, LoadsNamedFilesFromTheKeptOpenArchive) {
  struct Case {
    const wchar_t* name;
    int size;
    DWORD color;
  } cases[] = {
      {L"Image/CheckLicence.png", 14, kRed},      {L"Image/CheckLicence@125.png", 18, kGreen},
      {L"Image\\CheckLicence@150.png", 21, kBlue}, {L"image/checklicence@175.PNG", 25, kYellow},
      {L"skin@125.dark/a.png", 5, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    ImagePtr image = Load(kept_, c.name);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, c.size);
    EXPECT_EQ(image->height, c.size);
    EXPECT_EQ(Pixel(*image, c.size - 1, c.size - 1), c.color);
    EXPECT_FALSE(image->alpha);
  }
}

TEST_F(SkinImageTest, BitmapIsATopDown32BitDibAndTheRecordIsBare) {
  ImagePtr image = Load(kept_, L"Image/TopBottom.png");
  ASSERT_TRUE(image);
  DIBSECTION dib;
  ASSERT_EQ(GetObjectW(image->bitmap, sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
  EXPECT_EQ(dib.dsBmih.biWidth, 1);
  EXPECT_EQ(dib.dsBm.bmHeight, 2);
  EXPECT_EQ(dib.dsBmih.biBitCount, 32);
  // Rows top-down in memory: the red top row comes first.
  EXPECT_EQ(static_cast<const DWORD*>(dib.dsBm.bmBits)[0], kRed);
  EXPECT_EQ(static_cast<const DWORD*>(dib.dsBm.bmBits)[1], kBlue);
  EXPECT_EQ(dib.dsBmih.biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(image->pixels, nullptr);
  EXPECT_EQ(image->savedPixels, nullptr);
  EXPECT_EQ(image->further, nullptr);
  EXPECT_FALSE(image->hsl);
  EXPECT_TRUE(image->resourceType.empty());
  EXPECT_EQ(image->mask, 0u);
}

TEST_F(SkinImageTest, PixelsArePremultipliedAndTheMaskIsCutOut) {
  // The fixture: transparent, white at alpha 128, opaque magenta, opaque (10, 20, 30).
  struct Case {
    DWORD mask;
    DWORD pixels[4];
  } cases[] = {
      {0, {0x00000000, 0x80808080, 0xFFFF00FF, 0xFF0A141E}},
      {0xFFFF00FF, {0x00000000, 0x80808080, 0x00000000, 0xFF0A141E}},
      {0x80808080, {0x00000000, 0x00000000, 0xFFFF00FF, 0xFF0A141E}},  // compared after premultiplying
  };
  for (const Case& c : cases) {
    ImagePtr image = Load(kept_, L"Image/Pixels.png", c.mask);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->alpha);
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(Pixel(*image, x, 0), c.pixels[x]) << "mask " << std::hex << c.mask << " pixel " << x;
  }
}

TEST_F(SkinImageTest, AlphaFlagOnlyForTranslucencyOrMaskHits) {
  ImagePtr opaque = Load(kept_, L"Image/Opaque.png");
  ASSERT_TRUE(opaque);
  EXPECT_FALSE(opaque->alpha);
  EXPECT_EQ(Pixel(*opaque, 1, 1), 0xFF0A141Eu);
  ImagePtr masked = Load(kept_, L"Image/Opaque.png", 0xFF0A141E);
  ASSERT_TRUE(masked);
  EXPECT_TRUE(masked->alpha);
  EXPECT_EQ(Pixel(*masked, 0, 0), 0u);
}

TEST_F(SkinImageTest, SvgRendersTheBaseDocumentAtTheMarkedScale) {
  struct Case {
    const wchar_t* name;
    int width, height;
    DWORD color;
  } cases[] = {
      {L"Image/BtnClose@200.svg", 32, 32, kGreen},  // the @200 entry is red: the base is green
      {L"Image/BtnClose.svg", 16, 16, kGreen},
      {L"Image/ProgressBk@125.svg", 612, 10, kBlue},  // 612.5 cut
      {L"Image/ProgressFore.svg", 403, 6, kBlue},
      {L"Image/BtnInstall@125.svg", 1080, 47, kBlue},
      {L"Image/BtnInstall@150.svg", 1296, 57, kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    ImagePtr image = Load(kept_, c.name);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    // The document fills the whole size, corners and last row included.
    EXPECT_EQ(Pixel(*image, 0, 0), c.color);
    EXPECT_EQ(Pixel(*image, c.width - 1, c.height - 1), c.color);
    EXPECT_EQ(Pixel(*image, c.width / 2, c.height - 1), c.color);
  }
}

TEST_F(SkinImageTest, WhatDoesNotDecodeGivesNoImage) {
  const wchar_t* names[] = {
      L"Image/Fake.svg",     // no SVG document
      L"Image/Fake.png",     // no bitmap
      L"Image/Zero@125.png", // empty entry
      L"Image/Missing.png",
      L"Image/BtnClose@abc.svg",  // a mark without a number: scale 0
      L"",
  };
  for (const wchar_t* name : names)
    EXPECT_FALSE(Load(kept_, name)) << testing::PrintToString(std::wstring(name));
  EXPECT_FALSE(LoadSkinImageFrom(kept_, nullptr, nullptr, nullptr, 0));
}

TEST_F(SkinImageTest, NameNotInTheArchiveIsTriedAsAPlainPath) {
  ImagePtr image = Load(kept_, skintest::Fixture(L"elsewhere\\Plain.png"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 7);
  EXPECT_EQ(Pixel(*image, 3, 3), kYellow);
}

TEST_F(SkinImageTest, ResourceFolderWithoutAnArchive) {
  SkinArchive disk;
  disk.resourcePath = skintest::Fixture(L"disk\\");
  ImagePtr image = Load(disk, L"Image/CheckLicence@125.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(Pixel(*image, 0, 0), kGreen);
  EXPECT_FALSE(Load(disk, L"Image/BtnClose.svg"));  // only the archive has it
  image = Load(disk, skintest::Fixture(L"elsewhere\\Plain.png"));
  ASSERT_TRUE(image);
  EXPECT_EQ(Pixel(*image, 0, 0), kYellow);
}

TEST_F(SkinImageTest, ArchiveFileOpenedPerUse) {
  SkinArchive file;
  file.resourcePath = skintest::Fixture(L"");
  file.zipName = skintest::OwnSkinCopy(L"skin-loader.zip");
  ImagePtr image = Load(file, L"Image/BtnClose@200.svg");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 32);
  EXPECT_EQ(Pixel(*image, 5, 5), kGreen);
  // Closed again: the file can be renamed.
  std::wstring moved = skintest::Fixture(L"skin-moved-loader.zip");
  ASSERT_TRUE(MoveFileW((file.resourcePath + file.zipName).c_str(), moved.c_str()));
  MoveFileW(moved.c_str(), (file.resourcePath + file.zipName).c_str());
}

TEST_F(SkinImageTest, ResourceIdsLoadFromTheModule) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  ImagePtr image(LoadSkinImageFrom(kept_, module, MAKEINTRESOURCEW(101), L"PNG", 0));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 9);
  EXPECT_EQ(Pixel(*image, 8, 8), kCyan);
  EXPECT_FALSE(LoadSkinImageFrom(kept_, module, MAKEINTRESOURCEW(102), L"PNG", 0));
  EXPECT_FALSE(LoadSkinImageFrom(kept_, module, MAKEINTRESOURCEW(101), L"JPG", 0));
}

// Inputs that lie about their size or ask for more than an image may cost, and
// gradients with too few stops: the loader gives no image, or draws them as SVG says,
// and neither throws nor crashes.
TEST(SkinImageLies, NoThrowNoCrashAndThinGradientsAsSvgSays) {
  std::vector<unsigned char> bytes = skintest::ReadBytes(skintest::Fixture(L"lies.zip"));
  ASSERT_FALSE(bytes.empty());
  SkinArchive lies;
  lies.zipName = L"membuffer";
  lies.handle = ZipOpenMemory(bytes.data(), static_cast<unsigned>(bytes.size()), nullptr);
  ASSERT_NE(lies.handle, nullptr);
  const DWORD kNone = 0xDEADBEEF;  // no image expected
  const DWORD kAny = 0xFEEDFACE;   // an image, pixels not checked
  struct Case {
    const wchar_t* name;
    int width, height;
    DWORD top, bottom;  // premultiplied pixels of column 4, rows 0 and height - 1
  } cases[] = {
      {L"Image/Claims4G.png", 0, 0, kNone, kNone},
      {L"Image/Claims2G.png", 0, 0, kNone, kNone},
      {L"Image/Claims2G.svg", 0, 0, kNone, kNone},
      {L"Image/ClaimsLess.svg", 0, 0, kNone, kNone},
      {L"Image/Honest.svg", 8, 8, kRed, kRed},
      {L"Image/NearCap.svg", 0, 0, kNone, kNone},
      {L"Image/NearCapStrip.svg", 16383, 2, kRed, kRed},
      {L"Image/PastBudget.svg", 0, 0, kNone, kNone},
      {L"Image/PastBudget.png", 0, 0, kNone, kNone},
      {L"Image/Dashes.svg", 0, 0, kNone, kNone},
      {L"Image/FewDashes.svg", 8, 4, kAny, kAny},
      {L"Image/WideRoundStroke.svg", 8, 8, kRed, kRed},
      // No stops: the fill paints nothing, the stroke still paints.
      {L"Image/NoStops.svg", 8, 8, kGreen, kGreen},
      // One stop: the stop's colour, as fill or stroke, linear or radial.
      {L"Image/OneStop.svg", 8, 8, 0xFF112233, 0xFF112233},
      {L"Image/OneStopRadial.svg", 8, 8, 0xFF112233, 0xFF112233},
      {L"Image/OneStopStroke.svg", 8, 8, 0xFF112233, 0xFF112233},
      {L"Image/TwoStops.svg", 8, 8, kAny, kAny},
      {L"Image/TwoStopsStroke.svg", 8, 8, kAny, kAny},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    LoadedImage* raw = nullptr;
    EXPECT_NO_THROW(raw = LoadSkinImageFrom(lies, nullptr, c.name, nullptr, 0));
    ImagePtr image(raw);
    if (c.top == kNone) {
      EXPECT_FALSE(image);
      continue;
    }
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    if (c.top != kAny) EXPECT_EQ(Pixel(*image, 4, 0), c.top);
    if (c.bottom != kAny) EXPECT_EQ(Pixel(*image, 4, c.height - 1), c.bottom);
  }
  // The one-stop fill is that colour everywhere, not only at the sampled pixels.
  ImagePtr one(LoadSkinImageFrom(lies, nullptr, L"Image/OneStop.svg", nullptr, 0));
  ASSERT_TRUE(one);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(*one, x, y), 0xFF112233u) << x << "," << y;
  // Two stops in fractions of the box run from red at the top to blue at the bottom.
  ImagePtr two(LoadSkinImageFrom(lies, nullptr, L"Image/TwoStops.svg", nullptr, 0));
  ASSERT_TRUE(two);
  DWORD top = Pixel(*two, 4, 0), middle = Pixel(*two, 4, 3), bottom = Pixel(*two, 4, 7);
  EXPECT_GT((top >> 16) & 0xFF, 200u) << std::hex << top;
  EXPECT_LT(top & 0xFF, 55u) << std::hex << top;
  // Row 3 lies 7/16 of the way down: a mix, not yet blue.
  EXPECT_NEAR((middle >> 16) & 0xFF, 143, 20) << std::hex << middle;
  EXPECT_NEAR(middle & 0xFF, 112, 20) << std::hex << middle;
  EXPECT_GT(bottom & 0xFF, 200u) << std::hex << bottom;
  EXPECT_LT((bottom >> 16) & 0xFF, 55u) << std::hex << bottom;
  ZipClose(lies.handle);
}

TEST(SvgRender, BoundingBoxGradientCoordinatesBecomePercentages) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"<linearGradient id=\"a\" x1=\"0\" y1='0.25' x2=\"1\" y2=\"-.5e1\">",
       "<linearGradient id=\"a\" x1=\"0%\" y1='25%' x2=\"100%\" y2=\"-500%\">"},
      {"<radialGradient cx=\"0.5\" cy=\"0.5\" r=\"0.5\" fx=\"0.25\" fy=\"1\" x1=\"1\"/>",
       "<radialGradient cx=\"50%\" cy=\"50%\" r=\"50%\" fx=\"25%\" fy=\"100%\" x1=\"1\"/>"},
      {"<linearGradient gradientUnits=\"objectBoundingBox\" x2=\" 1 \">",
       "<linearGradient gradientUnits=\"objectBoundingBox\" x2=\"100%\">"},
      // Kept: user-space gradients, values with a unit or a percentage, other elements,
      // comments.
      {"<linearGradient x2=\"1\" gradientUnits=\"userSpaceOnUse\">",
       "<linearGradient x2=\"1\" gradientUnits=\"userSpaceOnUse\">"},
      {"<linearGradient x2=\"1\" gradientUnits=\"bogus\">", "<linearGradient x2=\"1\" gradientUnits=\"bogus\">"},
      {"<linearGradient x1=\"5px\" x2=\"50%\" y2=\"1x\">", "<linearGradient x1=\"5px\" x2=\"50%\" y2=\"1x\">"},
      {"<rect x1=\"1\"/><linearGradientX x2=\"1\"/>", "<rect x1=\"1\"/><linearGradientX x2=\"1\"/>"},
      {"<!-- <linearGradient x2=\"1\"> --><linearGradient x2=\"1\">",
       "<!-- <linearGradient x2=\"1\"> --><linearGradient x2=\"100%\">"},
      {"<linearGradient title=\"a>b\" x2=\"1\">", "<linearGradient title=\"a>b\" x2=\"100%\">"},
      {"<linearGradient x2=\"1", "<linearGradient x2=\"1"},  // cut short: copied as it is
      // Units not given are those of the gradient referred to, down a chain of
      // references, before or after the referring one; else the box.
      {"<linearGradient id=\"u\" gradientUnits=\"userSpaceOnUse\"/>"
       "<linearGradient id=\"g\" xlink:href=\"#u\" x1=\"0\" x2=\"100\"/>",
       "<linearGradient id=\"u\" gradientUnits=\"userSpaceOnUse\"/>"
       "<linearGradient id=\"g\" xlink:href=\"#u\" x1=\"0\" x2=\"100\"/>"},
      {"<radialGradient id=\"g\" href=\"#m\" r=\"5\"/><linearGradient id=\"m\" xlink:href='#u'/>"
       "<linearGradient id=\"u\" gradientUnits=\"userSpaceOnUse\" x2=\"1\"/>",
       "<radialGradient id=\"g\" href=\"#m\" r=\"5\"/><linearGradient id=\"m\" xlink:href='#u'/>"
       "<linearGradient id=\"u\" gradientUnits=\"userSpaceOnUse\" x2=\"1\"/>"},
      {"<linearGradient id=\"g\" xlink:href=\"#b\" x2=\"1\"/>"
       "<linearGradient id=\"b\" gradientUnits=\"objectBoundingBox\" xlink:href=\"#u\"/>"
       "<linearGradient id=\"u\" gradientUnits=\"userSpaceOnUse\"/>",
       "<linearGradient id=\"g\" xlink:href=\"#b\" x2=\"100%\"/>"
       "<linearGradient id=\"b\" gradientUnits=\"objectBoundingBox\" xlink:href=\"#u\"/>"
       "<linearGradient id=\"u\" gradientUnits=\"userSpaceOnUse\"/>"},
      {"<linearGradient id=\"g\" gradientUnits=\"objectBoundingBox\" xlink:href=\"#u\" x2=\"1\"/>"
       "<linearGradient id=\"u\" gradientUnits=\"userSpaceOnUse\"/>",
       "<linearGradient id=\"g\" gradientUnits=\"objectBoundingBox\" xlink:href=\"#u\" x2=\"100%\"/>"
       "<linearGradient id=\"u\" gradientUnits=\"userSpaceOnUse\"/>"},
      // A plain href is followed before an xlink one.
      {"<linearGradient href=\"#u\" xlink:href=\"#b\" x2=\"1\"/>"
       "<linearGradient id=\"b\" gradientUnits=\"objectBoundingBox\"/>"
       "<linearGradient id=\"u\" gradientUnits=\"userSpaceOnUse\"/>",
       "<linearGradient href=\"#u\" xlink:href=\"#b\" x2=\"1\"/>"
       "<linearGradient id=\"b\" gradientUnits=\"objectBoundingBox\"/>"
       "<linearGradient id=\"u\" gradientUnits=\"userSpaceOnUse\"/>"},
      // Missing targets (no such gradient, a name without "#", a gradient in a comment)
      // and cycles give the box.
      {"<rect id=\"u\"/><!-- <linearGradient id=\"c\" gradientUnits=\"userSpaceOnUse\"/> -->"
       "<linearGradient xlink:href=\"#u\" x2=\"1\"/><linearGradient xlink:href=\"#c\" x2=\"1\"/>"
       "<linearGradient xlink:href=\"v\" x2=\"1\"/><linearGradient id=\"v\" gradientUnits=\"userSpaceOnUse\"/>",
       "<rect id=\"u\"/><!-- <linearGradient id=\"c\" gradientUnits=\"userSpaceOnUse\"/> -->"
       "<linearGradient xlink:href=\"#u\" x2=\"100%\"/><linearGradient xlink:href=\"#c\" x2=\"100%\"/>"
       "<linearGradient xlink:href=\"v\" x2=\"100%\"/><linearGradient id=\"v\" gradientUnits=\"userSpaceOnUse\"/>"},
      {"<linearGradient id=\"a\" xlink:href=\"#b\" x2=\"1\"/><linearGradient id=\"b\" xlink:href=\"#a\"/>"
       "<linearGradient id=\"s\" xlink:href=\"#s\" x2=\"1\"/>",
       "<linearGradient id=\"a\" xlink:href=\"#b\" x2=\"100%\"/><linearGradient id=\"b\" xlink:href=\"#a\"/>"
       "<linearGradient id=\"s\" xlink:href=\"#s\" x2=\"100%\"/>"},
  };
  for (const Case& c : cases) EXPECT_EQ(BoundingBoxGradientsAsPercentages(c.in), c.out) << c.in;
}

TEST(SkinImageName, SvgMarks) {
  struct Case {
    const wchar_t* in;
    const wchar_t* name;
    bool svg;
    float scale;
  } cases[] = {
      {L"Image/BtnInstall@125.svg", L"Image/BtnInstall.svg", true, 1.25f},
      {L"Image/BtnClose@200.svg", L"Image/BtnClose.svg", true, 2.0f},
      {L"Image/ProgressFore.svg", L"Image/ProgressFore.svg", true, 1.0f},
      {L"skin@125.dark/a.svg", L"skin.dark/a.svg", true, 1.25f},
      {L"Image/x@150.svg.@150", L"Image/x.svg.", true, 1.5f},  // every occurrence goes
      {L"skin.dark/a@125.svg", L"skin.dark/a@125.svg", true, 1.0f},  // "." before "@": no mark
      {L"Image/a@abc.svg", L"Image/a.svg", true, 0.0f},
      {L"Image/CheckLicence@125.png", L"Image/CheckLicence@125.png", false, 1.0f},
      {L"Image/a@125.SVG", L"Image/a@125.SVG", false, 1.0f},  // ".svg" is case-sensitive
  };
  for (const Case& c : cases) {
    SkinImageName read = ReadSkinImageName(c.in);
    EXPECT_EQ(read.name, c.name) << testing::PrintToString(std::wstring(c.in));
    EXPECT_EQ(read.svg, c.svg) << testing::PrintToString(std::wstring(c.in));
    EXPECT_FLOAT_EQ(read.scale, c.scale) << testing::PrintToString(std::wstring(c.in));
  }
}

TEST(SvgRender, SizesAreCutTowardZero) {
  struct Case {
    const char* doc;
    float scale;
    int width, height;
  } cases[] = {
      {"<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'/>", 2.0f, 32, 32},
      {"<svg xmlns='http://www.w3.org/2000/svg' width='490' height='8'/>", 1.25f, 612, 10},
      {"<svg xmlns='http://www.w3.org/2000/svg' width='16.9' height='7.9'/>", 1.5f, 24, 10},
      {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 548 400'/>", 1.0f, 548, 400},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    ASSERT_TRUE(SvgRenderSize(reinterpret_cast<const unsigned char*>(c.doc), strlen(c.doc), c.scale, &w, &h))
        << c.doc;
    EXPECT_EQ(w, c.width) << c.doc;
    EXPECT_EQ(h, c.height) << c.doc;
  }
  const char huge[] = "<svg xmlns='http://www.w3.org/2000/svg' width='100000' height='100000'/>";
  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  EXPECT_FALSE(RenderSvg(reinterpret_cast<const unsigned char*>(huge), strlen(huge), 1.0f, &rgba, &w, &h));
}

TEST(SvgRender, StraightAlphaOnATransparentBackground) {
  // Left half white at opacity 0.5, right half empty.
  const char doc[] =
      "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2'>"
      "<rect x='0' y='0' width='2' height='2' fill='#FFFFFF' fill-opacity='0.5'/></svg>";
  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(RenderSvg(reinterpret_cast<const unsigned char*>(doc), strlen(doc), 1.0f, &rgba, &w, &h));
  ASSERT_EQ(w, 4);
  ASSERT_EQ(h, 2);
  EXPECT_EQ(rgba[0], 255);  // straight: the colour stays white
  EXPECT_NEAR(rgba[3], 128, 1);
  EXPECT_EQ(rgba[11], 0);  // the empty half stays transparent
  EXPECT_EQ(rgba[15], 0);
}

}  // namespace
