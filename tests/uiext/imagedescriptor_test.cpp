#include "uiext/imagedescriptor.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include "skinfixtures.h"
#include "uiext/skinarchive.h"

namespace {

std::string Text(const RECT& rc) {
  return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) +
         "," + std::to_string(rc.bottom);
}

// The skin archive kept open in memory, as the installer has it.
class KeptOpenSkin : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(skin_.archive.handle, nullptr); }

  // scale 0: no manager.
  ImageParseContext Context(int scale) {
    ImageParseContext context;
    context.manager = scale != 0;
    context.scale = scale ? scale : 100;
    context.archiveKeptOpen = true;
    SkinArchive archive = skin_.archive;
    context.inArchive = [archive](const std::wstring& name) {
      return ExistsInSkinArchive(archive, name);
    };
    context.fileExists = [](const std::wstring& path) {
      ADD_FAILURE() << "the disk was asked about " << testing::PrintToString(path);
      return false;
    };
    return context;
  }

  skintest::KeptOpenSkin skin_;
};

struct ParseCase {
  const char* what;
  const wchar_t* descriptor;
  const wchar_t* modifier;
  int scale;  // 0: no manager
  const wchar_t* name;
  const char* dest;
  const char* source;
  const char* corner;
};

const wchar_t kCheckBox[] =
    L"file='Image/CheckLicence.png' source='0,0,14,14' source125='0,0,18,18' "
    L"source175='0,0,25,25' dest='0,1,14,15'";

const ParseCase kParseCases[] = {
    {"check box at 100 %", kCheckBox, L"", 100, L"Image/CheckLicence.png", "0,1,14,15", "0,0,14,14", "0,0,0,0"},
    {"check box at 125 %", kCheckBox, L"", 125, L"Image/CheckLicence@125.png", "0,1,18,19", "0,0,18,18", "0,0,0,0"},
    {"check box at 150 %", kCheckBox, L"", 150, L"Image/CheckLicence@150.png", "0,2,21,23", "0,0,21,21", "0,0,0,0"},
    {"check box at 175 %", kCheckBox, L"", 175, L"Image/CheckLicence@175.png", "0,2,25,27", "0,0,25,25", "0,0,0,0"},
    {"check box at 200 %", kCheckBox, L"", 200, L"Image/CheckLicence@200.png", "0,2,28,30", "0,0,28,28", "0,0,0,0"},
    {"check box without a manager", kCheckBox, L"", 0, L"Image/CheckLicence.png", "0,1,14,15", "0,0,14,14", "0,0,0,0"},
    {"SVG button at 125 %, no entry needed", L"file='Image/BtnInstall.svg' source='216,0,432,38'", L"", 125,
     L"Image/BtnInstall@125.svg", "0,0,0,0", "270,0,540,48", "0,0,0,0"},
    {"SVG close button at 200 %", L"file='Image/BtnClose.svg'", L"", 200, L"Image/BtnClose@200.svg", "0,0,0,0",
     "0,0,0,0", "0,0,0,0"},
    {"PNG without variant keeps name and source", L"file='Image/QuickMark.png' source='0,0,10,10' dest='0,0,10,10'",
     L"", 150, L"Image/QuickMark.png", "0,0,15,15", "0,0,10,10", "0,0,0,0"},
    {"source125 written before source", L"source125='0,0,18,18' file='Image/CheckLicence.png' source='0,0,14,14'",
     L"", 125, L"Image/CheckLicence@125.png", "0,0,0,0", "0,0,18,18", "0,0,0,0"},
    {"dest125 written before dest", L"dest125='1,2,3,4' file='x.png' dest='0,0,14,14'", L"", 125, L"x.png",
     "1,2,3,4", "0,0,0,0", "0,0,0,0"},
    {"source100 honoured at 100 %", L"file='x.png' source='0,0,1,1' source100='0,0,7,7'", L"", 100, L"x.png",
     "0,0,0,0", "0,0,7,7", "0,0,0,0"},
    {"per-scale key of another scale ignored", L"file='x.png' source150='0,0,7,7' dest150='1,1,1,1'", L"", 125,
     L"x.png", "0,0,0,0", "0,0,0,0", "0,0,0,0"},
    {"per-scale keys mean nothing without a manager", L"file='x.png' source100='0,0,7,7'", L"", 0, L"x.png",
     "0,0,0,0", "0,0,0,0", "0,0,0,0"},
    {"variant entry of size 0 does not count", L"file='Image/Zero.png' source='0,0,2,2' corner='1,1,1,1'", L"", 125,
     L"Image/Zero.png", "0,0,0,0", "0,0,2,2", "1,1,1,1"},
    {"name without '.' tested under its own name", L"file='Image/NoDot' source='0,0,4,4' corner='2,2,4,4'", L"",
     150, L"Image/NoDot", "0,0,0,0", "0,0,6,6", "3,3,6,6"},
    {"name without '.' that is missing", L"file='Image/Missing' source='0,0,4,4'", L"", 150, L"Image/Missing",
     "0,0,0,0", "0,0,4,4", "0,0,0,0"},
    {"folder with '.' gets the mark there", L"file='skin.dark/a.png' source='0,0,4,4'", L"", 125,
     L"skin@125.dark/a.png", "0,0,0,0", "0,0,5,5", "0,0,0,0"},
    {"modifier overrides file and dest", L"file='a.png' dest='0,0,10,10'", L"file='b.png' dest='1,1,2,2'", 0,
     L"b.png", "1,1,2,2", "0,0,0,0", "0,0,0,0"},
    {"plain dest of the modifier beats dest125 of the descriptor", L"file='x.png' dest125='0,0,30,30'",
     L"dest='0,0,10,10'", 125, L"x.png", "0,0,13,13", "0,0,0,0", "0,0,0,0"},
    {"modifier dest scaled too", L"file='x.png'", L"dest='4,4,8,8'", 150, L"x.png", "6,6,12,12", "0,0,0,0",
     "0,0,0,0"},
    {"res after file", L"file='a.png' res='b.png'", L"", 0, L"b.png", "0,0,0,0", "0,0,0,0", "0,0,0,0"},
    {"bare name", L"Image/BkViewInit.png", L"", 0, L"Image/BkViewInit.png", "0,0,0,0", "0,0,0,0", "0,0,0,0"},
    {"bare name with blanks", L"Image/Bk View Init.png", L"", 0, L"Image/Bk View Init.png", "0,0,0,0", "0,0,0,0",
     "0,0,0,0"},
    {"bare name of the archive switches to its variant", L"Image/CheckLicence.png", L"", 150,
     L"Image/CheckLicence@150.png", "0,0,0,0", "0,0,0,0", "0,0,0,0"},
    {"pairs without file keep the whole text", L"File='a.png' source='0,0,1,1'", L"", 0,
     L"File='a.png' source='0,0,1,1'", "0,0,0,0", "0,0,1,1", "0,0,0,0"},
    {"short and long rectangles", L"file='x.png' dest='5,6' source='-3' corner='1,2,3,4,5'", L"", 0, L"x.png",
     "5,6,0,0", "-3,0,0,0", "1,2,3,4"},
    {"negative positions scaled", L"file='x.png' dest='-10,-1,10,1'", L"", 150, L"x.png", "-15,-2,15,1",
     "0,0,0,0", "0,0,0,0"},
    {"both texts empty", L"", L"", 125, L"", "0,0,0,0", "0,0,0,0", "0,0,0,0"},
};

TEST_F(KeptOpenSkin, ParsesNamesAndRectangles) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.what);
    ImageDescriptor d;
    d.Parse(c.descriptor, c.modifier, Context(c.scale));
    EXPECT_EQ(d.descriptor, c.descriptor);
    EXPECT_EQ(d.modifier, c.modifier);
    EXPECT_EQ(d.name, c.name);
    EXPECT_EQ(Text(d.dest), c.dest);
    EXPECT_EQ(Text(d.source), c.source);
    EXPECT_EQ(Text(d.corner), c.corner);
  }
}

TEST_F(KeptOpenSkin, ParsesTheOtherKeys) {
  ImageDescriptor d;
  d.Parse(L"res='101' restype='PNG' mask='#FFFF00FF' fade='300' hole='true' xtiled='1' ytiled='false' "
              L"hsl='maybe' iconsize='16,20' iconalign='left'",
              L"", Context(150));
  EXPECT_EQ(d.name, L"101");
  EXPECT_EQ(d.resourceType, L"PNG");
  EXPECT_EQ(d.mask, 0xFFFF00FFu);
  EXPECT_EQ(d.fade, 44);
  EXPECT_TRUE(d.hole);
  EXPECT_TRUE(d.xtiled);
  EXPECT_FALSE(d.ytiled);
  EXPECT_TRUE(d.hsl);  // any other non-empty word
  EXPECT_EQ(d.iconSize.cx, 16);  // not scaled
  EXPECT_EQ(d.iconSize.cy, 20);
  EXPECT_EQ(d.iconAlign, L"left");

  struct Word {
    const wchar_t* text;
    bool value;
  } words[] = {{L"true", true}, {L"on", true},   {L"yes", true},     {L"ok", true}, {L"1", true},
               {L"false", false}, {L"off", false}, {L"no", false}, {L"cancel", false}, {L"0", false},
               {L"", false}};
  for (const Word& w : words) {
    d.Parse(std::wstring(L"file='a.png' hole='") + w.text + L"'", L"", Context(0));
    EXPECT_EQ(d.hole, w.value) << testing::PrintToString(std::wstring(w.text));
  }

  d.Parse(L"file='a.png' mask='ff00ff' fade='-1'", L"", Context(0));
  EXPECT_EQ(d.mask, 0xFF00FFu);
  EXPECT_EQ(d.fade, 255);
  d.Parse(L"file='a.png'", L"fade='12'", Context(0));
  EXPECT_EQ(d.fade, 12);
}

TEST_F(KeptOpenSkin, EveryParseStartsEmpty) {
  ImageDescriptor d;
  d.Parse(L"file='a.png' restype='PNG' mask='#FF000000' fade='7' hole='1' iconsize='1,1' iconalign='x'",
              L"", Context(0));
  d.Parse(L"b.png", L"", Context(0));
  EXPECT_EQ(d.name, L"b.png");
  EXPECT_TRUE(d.resourceType.empty());
  EXPECT_EQ(d.mask, 0u);
  EXPECT_EQ(d.fade, 255);
  EXPECT_FALSE(d.hole);
  EXPECT_EQ(d.iconSize.cx, 0);
  EXPECT_TRUE(d.iconAlign.empty());
}

TEST_F(KeptOpenSkin, ExistsInTheArchive) {
  struct Case {
    const wchar_t* name;
    bool exists;
  } cases[] = {
      {L"Image/CheckLicence@125.png", true},  {L"Image\\CheckLicence@125.png", true},
      {L"image/CHECKLICENCE@125.PNG", true},  {L"Image/Zero@125.png", false},
      {L"Image/QuickMark@125.png", false},    {L"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExistsInSkinArchive(skin_.archive, c.name), c.exists) << testing::PrintToString(std::wstring(c.name));
}

TEST(SkinArchiveFile, ExistsOpensTheArchiveFilePerUse) {
  SkinArchive archive;
  archive.resourcePath = skintest::Fixture(L"");
  archive.zipName = skintest::OwnSkinCopy(L"skin-exists.zip");
  EXPECT_TRUE(ExistsInSkinArchive(archive, L"Image\\CheckLicence@150.png"));
  EXPECT_FALSE(ExistsInSkinArchive(archive, L"Image/Zero@125.png"));
  // The file is closed again: it can be renamed away and back.
  std::wstring moved = skintest::Fixture(L"skin-moved.zip");
  ASSERT_TRUE(MoveFileW((archive.resourcePath + archive.zipName).c_str(), moved.c_str()));
  EXPECT_FALSE(ExistsInSkinArchive(archive, L"Image/CheckLicence@150.png"));
  ASSERT_TRUE(MoveFileW(moved.c_str(), (archive.resourcePath + archive.zipName).c_str()));

  archive.zipName.clear();
  EXPECT_FALSE(ExistsInSkinArchive(archive, L"Image/CheckLicence@150.png"));
}

// The resource folder on disk, no archive kept open: variants are files.
TEST(DiskSkin, VariantsAreFilesOfTheResourceFolder) {
  std::vector<std::wstring> asked;
  ImageParseContext context;
  context.manager = true;
  context.scale = 125;
  context.resourcePath = skintest::Fixture(L"disk\\");
  context.inArchive = [](const std::wstring&) {
    ADD_FAILURE() << "the archive was asked";
    return false;
  };
  context.fileExists = [&asked](const std::wstring& path) {
    asked.push_back(path);
    return PathFileExistsW(path.c_str()) != FALSE;
  };
  ImageDescriptor d;
  d.Parse(L"file='Image/CheckLicence.png' source='0,0,14,14'", L"", context);
  EXPECT_EQ(d.name, L"Image/CheckLicence@125.png");
  EXPECT_EQ(Text(d.source), "0,0,18,18");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], context.resourcePath + L"Image/CheckLicence@125.png");

  d.Parse(L"file='Image/Only.png' source='0,0,6,6'", L"", context);
  EXPECT_EQ(d.name, L"Image/Only.png");
  EXPECT_EQ(Text(d.source), "0,0,6,6");

  asked.clear();
  d.Parse(L"file='Image/Btn.svg'", L"", context);
  EXPECT_EQ(d.name, L"Image/Btn@125.svg");
  EXPECT_TRUE(asked.empty());
}

TEST(ScaledVariantName, PutsTheMarkAtTheFirstDot) {
  EXPECT_EQ(ScaledVariantName(L"Image/CheckLicence.png", 125), L"Image/CheckLicence@125.png");
  EXPECT_EQ(ScaledVariantName(L"skin.dark/a.png", 125), L"skin@125.dark/a.png");
  EXPECT_EQ(ScaledVariantName(L"a.b.c", 200), L"a@200.b.c");
  EXPECT_EQ(ScaledVariantName(L"NoDot", 150), L"NoDot");
}

}  // namespace
