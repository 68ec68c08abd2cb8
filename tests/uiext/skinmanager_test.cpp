// The skin extensions reached the way the toolkit reaches them: through the window
// manager's archive, scale, caches, fonts, text drawing and skin builder.
#include <gtest/gtest.h>

#include "canvas.h"
#include "skinfixtures.h"
#include "uiext/imagedescriptor.h"
#include "uiext/outlinetext.h"
#include "uiext/skinimage.h"
#include "uitoolkit/dialogbuilder.h"
#include "uitoolkit/renderengine.h"
#include "uitoolkit/skinextensions.h"
#include "uitoolkit/uimanager.h"

namespace {

const wchar_t kCheckBox[] =
    L"file='Image/CheckLicence.png' source='0,0,14,14' source125='0,0,18,18' "
    L"source175='0,0,25,25' dest='0,1,14,15'";

std::string Text(const RECT& rc) {
  return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) +
         "," + std::to_string(rc.bottom);
}

class SkinManagerTest : public ::testing::Test {
 protected:
  // SetAllDPI reaches the managers that have a window.
  static HWND MakeWindow() {
    return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }

  void SetUp() override {
    zip_ = skintest::ReadBytes(skintest::Fixture(L"skin.zip"));
    ASSERT_FALSE(zip_.empty());
    CPaintManagerUI::SetResourceInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceZip(zip_.data(), static_cast<unsigned>(zip_.size()), nullptr);
    ASSERT_NE(CPaintManagerUI::GetResourceZipHandle(), nullptr);
  }
  void TearDown() override {
    CPaintManagerUI::SetAllDPI(96);
    CPaintManagerUI::Term();
  }

  std::vector<unsigned char> zip_;
};

TEST_F(SkinManagerTest, DescriptorCachePerManagerEmptiedOnADpiChange) {
  HWND window = MakeWindow(), otherWindow = MakeWindow();
  ASSERT_TRUE(window && otherWindow);
  CPaintManagerUI pm;
  pm.Init(window);
  pm.SetDPI(120);
  const ImageDescriptor* d = pm.GetImageDescriptor(kCheckBox, L"");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->name, L"Image/CheckLicence@125.png");
  EXPECT_EQ(Text(d->source), "0,0,18,18");
  EXPECT_EQ(pm.GetImageDescriptor(kCheckBox, L""), d);  // parsed once
  const ImageDescriptor* moved = pm.GetImageDescriptor(kCheckBox, L"dest='1,1,3,3'");
  EXPECT_NE(moved, d);
  EXPECT_EQ(Text(moved->dest), "1,1,4,4");

  pm.SetDPI(144);
  d = pm.GetImageDescriptor(kCheckBox, L"");
  EXPECT_EQ(d->name, L"Image/CheckLicence@150.png");
  EXPECT_EQ(Text(d->source), "0,0,21,21");
  EXPECT_EQ(Text(d->dest), "0,2,21,23");

  CPaintManagerUI other;  // its own cache, its own scale
  other.Init(otherWindow);
  EXPECT_EQ(other.GetImageDescriptor(kCheckBox, L"")->name, L"Image/CheckLicence.png");

  CPaintManagerUI::SetAllDPI(168);
  EXPECT_EQ(pm.GetImageDescriptor(kCheckBox, L"")->name, L"Image/CheckLicence@175.png");
  EXPECT_EQ(Text(pm.GetImageDescriptor(kCheckBox, L"")->source), "0,0,25,25");
  EXPECT_EQ(other.GetImageDescriptor(kCheckBox, L"")->name, L"Image/CheckLicence@175.png");
  pm.DetachWindow();
  other.DetachWindow();
  DestroyWindow(window);
  DestroyWindow(otherWindow);
}

TEST_F(SkinManagerTest, ParseWithoutAManagerAndTheArchiveTest) {
  ImageDescriptor d;
  d.Parse(kCheckBox, L"", ImageParseContextOf(nullptr));
  EXPECT_EQ(d.name, L"Image/CheckLicence.png");
  EXPECT_EQ(Text(d.dest), "0,1,14,15");
  EXPECT_TRUE(ExistsInResourceZip(L"Image\\CheckLicence@200.png"));
  EXPECT_FALSE(ExistsInResourceZip(L"Image/Zero@125.png"));

  // An archive file under the resource folder, opened per use.
  CPaintManagerUI::SetResourcePath(skintest::Fixture(L""));
  CPaintManagerUI::SetResourceZip(L"skin.zip", false, nullptr);
  EXPECT_EQ(CPaintManagerUI::GetResourceZip(), L"skin.zip");
  EXPECT_FALSE(CPaintManagerUI::IsCachedResourceZip());
  EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), nullptr);
  EXPECT_TRUE(ExistsInResourceZip(L"image/checklicence@150.png"));
  // Kept open from the file.
  CPaintManagerUI::SetResourceZip(L"skin.zip", true, nullptr);
  EXPECT_NE(CPaintManagerUI::GetResourceZipHandle(), nullptr);
  EXPECT_TRUE(ExistsInResourceZip(L"image/checklicence@150.png"));
  CPaintManagerUI::SetResourcePath(L"");
}

TEST_F(SkinManagerTest, ImagesLoadThroughTheManagersCache) {
  CPaintManagerUI pm;
  pm.SetDPI(192);
  const ImageDescriptor* d = pm.GetImageDescriptor(L"file='Image/BtnClose.svg'", L"");
  ASSERT_EQ(d->name, L"Image/BtnClose@200.svg");
  const LoadedImage* image = pm.GetImageEx(d->name, d->resourceType, d->mask);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 32);
  EXPECT_EQ(pm.GetImageEx(d->name, d->resourceType, d->mask), image);

  // A numeric name with a resource type: the module's resource of that id.
  d = pm.GetImageDescriptor(L"res='101' restype='PNG'", L"");
  image = pm.GetImageEx(d->name, d->resourceType, d->mask);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 9);
  EXPECT_EQ(pm.GetImageEx(L"x101", L"PNG", 0), nullptr);

  LoadedImage* direct = LoadSkinImage(L"Image/ProgressBk@125.svg", nullptr, 0, nullptr);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->width, 612);
  FreeLoadedImage(direct);
}

// Layout and images come through one loader: an archive that was to be kept open but
// did not open is not opened per use later, for either.
TEST_F(SkinManagerTest, AnArchiveKeptOpenThatDidNotOpenStaysUnread) {
  const std::wstring name = L"late.zip";
  DeleteFileW(skintest::Fixture(name).c_str());
  CPaintManagerUI::SetResourcePath(skintest::Fixture(L""));
  CPaintManagerUI::SetResourceZip(name, true, nullptr);
  ASSERT_EQ(CPaintManagerUI::GetResourceZipHandle(), nullptr);
  skintest::OwnSkinCopy(name);  // there now, but not opened
  std::vector<unsigned char> bytes;
  EXPECT_FALSE(CPaintManagerUI::LoadSkinFile(L"Image/QuickMark.png", &bytes));
  LoadedImage* image = LoadSkinImage(L"Image/QuickMark.png", nullptr, 0, nullptr);
  EXPECT_EQ(image, nullptr);
  FreeLoadedImage(image);
  EXPECT_FALSE(ExistsInResourceZip(L"Image/QuickMark.png"));

  CPaintManagerUI::SetResourceZip(name, false, nullptr);  // opened per use: both read it
  EXPECT_TRUE(CPaintManagerUI::LoadSkinFile(L"Image/QuickMark.png", &bytes));
  image = LoadSkinImage(L"Image/QuickMark.png", nullptr, 0, nullptr);
  EXPECT_NE(image, nullptr);
  FreeLoadedImage(image);
  CPaintManagerUI::SetResourcePath(L"");
  DeleteFileW(skintest::Fixture(name).c_str());
}

class OutlineThroughTheManager : public SkinManagerTest {
 protected:
  // Draws green text through the toolkit's text drawing; returns the glow pixels.
  int DrawAndCountGlow(CPaintManagerUI& pm, const char* picture) {
    skintest::Canvas canvas(200, 80);
    RECT rc = {10, 10, 190, 70};
    CRenderEngine::DrawText(canvas.surface(), &pm, rc, L"HH", 0xFF1FC880, 1, DT_SINGLELINE | DT_VCENTER);
    canvas.Save(picture);
    return skintest::CountGlow(canvas);
  }
};

TEST_F(OutlineThroughTheManager, OnlyTheTextDesignerSwitchTurnsItOn) {
  struct Case {
    const char* window;
    bool designer;
  } cases[] = {
      {"<Window><Control/></Window>", false},
      {"<Window outlinetext=\"true\" gdiplustext=\"true\" textrenderinghint=\"5\"><Control/></Window>", false},
      {"<Window textdesigner=\"true\"><Control/></Window>", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.CreateFromText(c.window, nullptr, &pm);
    ASSERT_NE(root, nullptr);
    pm.AttachDialog(root);
    pm.AddFont(1, L"DejaVu Sans", 40, true, false, false, false);
    EXPECT_EQ(pm.IsTextDesigner(), c.designer);
    int glow = DrawAndCountGlow(pm, ("outlinetext-window" + std::to_string(n++) + ".png").c_str());
    if (c.designer)
      EXPECT_GT(glow, 20);
    else
      EXPECT_LT(glow, 5);
  }
}

TEST_F(OutlineThroughTheManager, MiddleEllipsisMeasuresWithTheToolkit) {
  CPaintManagerUI pm;
  pm.SetTextDesigner(true);
  pm.AddFont(1, L"DejaVu Sans", 20, false, false, false, false);
  const std::wstring text = L"HHHHHHHHHHHHHHHHHHHH";
  struct Case {
    UINT style;
    bool dots;
  } cases[] = {{DT_SINGLELINE, false}, {DT_SINGLELINE | DT_MIDELLIPSIS_UI, true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    skintest::Canvas canvas(400, 40);
    RECT rc = {0, 0, 150, 40};
    DrawOutlineText(canvas.dc(), &pm, rc, text.c_str(), -1, 0xFF000080, 1, c.style);
    canvas.Save("outlinetext-midellipsis" + std::to_string(n++) + ".png");
    skintest::Canvas::Found fill = canvas.Find(0x000080);
    ASSERT_GT(fill.count, 10);
    // Columns whose ink starts low, near the baseline: the dots of "..." (an H's
    // columns start at its top or at its bar).
    const LONG low = fill.box.top + (fill.box.bottom - fill.box.top) * 7 / 10;
    int dotColumns = 0;
    for (int x = fill.box.left; x < fill.box.right; ++x) {
      int top = -1;
      for (int y = fill.box.top; y < fill.box.bottom && top < 0; ++y)
        if (canvas.At(x, y) == 0x000080) top = y;
      if (top >= low) ++dotColumns;
    }
    EXPECT_EQ(dotColumns >= 3, c.dots) << dotColumns;
    EXPECT_LE(fill.box.right, 150);
  }
  // No manager, or no text: nothing drawn.
  skintest::Canvas canvas(100, 40);
  RECT rc = {0, 0, 100, 40};
  DrawOutlineText(canvas.dc(), nullptr, rc, L"HH", 2, 0xFF000080, 1, 0);
  DrawOutlineText(canvas.dc(), &pm, rc, L"HH", 0, 0xFF000080, 1, 0);
  EXPECT_EQ(canvas.Find(0xFFFFFF).count, 100 * 40);
}

}  // namespace
