// A layered skinned window under Xvfb: its back buffer, what reaches the screen,
// text alpha, rounded backgrounds, timers, tab selection, Return and Escape.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "tests/uitoolkit/screenshot.h"
#include "tests/uitoolkit/uitest_support.h"
#include "uitoolkit/shadowwnd.h"
#include "utility/base/dib32.h"

namespace {
using uitest::BackPixel;
using uitest::Pump;
using uitest::TestWindow;

std::string Skin(const std::string& windowAttributes, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"548,400\" mininfo=\"548,400\" "
         "caption=\"0,0,0,66\" " +
         windowAttributes + ">\n<Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>\n" +
         "<Font id=\"2\" name=\"微软雅黑\" size=\"16\" bold=\"true\"/>\n" + body + "\n</Window>";
}

const char kShowcase[] = R"(<VerticalLayout name="root">
  <Control name="band" height="40" bkcolor="#FF204080"/>
  <Control name="half" height="40" bkcolor="#80FF0000"/>
  <Label name="text" height="40" text="Hello 你好 World" textcolor="#FFFFFFFF" font="2"/>
  <HorizontalLayout height="10" childpadding="10">
    <Control name="roundrect" width="20" bkcolor="#FF00C000" bkcolorround="6,6"/>
    <Control name="ellipse" width="10" bkcolor="#FF00C000" bkcolorround="6,6"/>
    <Control name="square" width="10" bkcolor="#FF00C000" bkcolorround="0,0"/>
  </HorizontalLayout>
  <Control/>
  <HorizontalLayout name="caption" float="true" pos="0,10,548,26">
    <Control/>
    <Button name="minbtn" width="16" height="16" bkcolor="#FFCCCCCC"/>
  </HorizontalLayout>
</VerticalLayout>)";

BYTE A(DWORD p) { return static_cast<BYTE>(p >> 24); }

// The highest alpha in a rectangle of the back buffer, and whether every pixel is
// a valid premultiplied one (no channel above its alpha).
BYTE MaxAlpha(CPaintManagerUI& pm, const RECT& rc, bool* valid) {
  BYTE best = 0;
  *valid = true;
  for (LONG y = rc.top; y < rc.bottom; ++y) {
    for (LONG x = rc.left; x < rc.right; ++x) {
      DWORD p = BackPixel(pm, x, y);
      BYTE a = A(p);
      best = std::max(best, a);
      if (((p >> 16) & 0xFF) > a || ((p >> 8) & 0xFF) > a || (p & 0xFF) > a) *valid = false;
    }
  }
  return best;
}

TEST(UiWindow, LayeredWindowPaintsItsPremultipliedBackBufferToTheScreen) {
  TestWindow window(Skin("bktrans=\"true\"", kShowcase), L"layered");
  ASSERT_TRUE(window.Open());
  HWND hwnd = window.GetHWND();
  EXPECT_TRUE(window.initCalled);
  EXPECT_NE(0, ::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  RECT client;
  ::GetClientRect(hwnd, &client);
  EXPECT_EQ(548, client.right);
  EXPECT_EQ(400, client.bottom);
  CPaintManagerUI& pm = window.Pm();
  EXPECT_EQ(0xFF204080u, BackPixel(pm, 100, 20));
  EXPECT_EQ(0x80800000u, BackPixel(pm, 100, 60));  // half-transparent red, premultiplied
  EXPECT_EQ(0u, BackPixel(pm, 100, 300));          // nothing painted: transparent
  EXPECT_EQ(0x204080u, uitest::ScreenPixel(hwnd, 100, 20));
  uitest::SaveShots(pm, hwnd, "uiwindow-layered");
}

TEST(UiWindow, TextKeepsItsAlphaInTheBufferWithGdiAndGdiplus) {
  for (const char* attributes : {"bktrans=\"true\"", "bktrans=\"true\" gdiplustext=\"true\" textrenderinghint=\"5\""}) {
    TestWindow window(Skin(attributes, kShowcase), L"text");
    ASSERT_TRUE(window.Open()) << attributes;
    bool valid = false;
    BYTE alpha = MaxAlpha(window.Pm(), window.Pm().FindControl(L"text")->GetPos(), &valid);
    EXPECT_GT(alpha, 200) << attributes;
    EXPECT_TRUE(valid) << attributes;
    if (strstr(attributes, "gdiplus")) uitest::SaveShots(window.Pm(), window.GetHWND(), "uiwindow-gdiplustext");
  }
}

TEST(UiWindow, RoundedBackgroundIsARoundedRectangleOrAnEllipse) {
  TestWindow window(Skin("bktrans=\"true\"", kShowcase), L"round");
  ASSERT_TRUE(window.Open());
  CPaintManagerUI& pm = window.Pm();
  RECT rr = pm.FindControl(L"roundrect")->GetPos();
  RECT el = pm.FindControl(L"ellipse")->GetPos();
  RECT sq = pm.FindControl(L"square")->GetPos();
  ASSERT_EQ(20, rr.right - rr.left);
  ASSERT_EQ(10, el.bottom - el.top);
  // 20 x 10 with radii 6: corners cut, the straight top edge between them full.
  EXPECT_LT(A(BackPixel(pm, rr.left, rr.top)), 64);
  EXPECT_GT(A(BackPixel(pm, rr.left + 10, rr.top)), 160);
  EXPECT_EQ(255, A(BackPixel(pm, rr.left + 10, rr.top + 5)));
  // 10 x 10: the inscribed ellipse, whose top row is covered only in the middle.
  EXPECT_LT(A(BackPixel(pm, el.left, el.top)), 64);
  EXPECT_LT(A(BackPixel(pm, el.left + 1, el.top)), 100);
  EXPECT_LT(A(BackPixel(pm, el.right - 1, el.bottom - 1)), 64);
  EXPECT_EQ(255, A(BackPixel(pm, el.left + 5, el.top + 5)));
  // Radii 0: the plain rectangle, corners included.
  EXPECT_EQ(0xFF00C000u, BackPixel(pm, sq.left, sq.top));
  EXPECT_EQ(0xFF00C000u, BackPixel(pm, sq.right - 1, sq.bottom - 1));
}

// Any radii keep the rounded background inside the control: negative ones, ones
// past half its size and ones whose double does not fit an int.
TEST(UiWindow, RoundedBackgroundStaysInsideTheControlForAnyRadius) {
  const int kW = 60, kH = 40;
  const RECT kControl = {10, 10, 50, 30};  // 40 x 20
  const SIZE radii[] = {{-5, -5},     {-5, 4},      {0, 0},     {0, 6},       {6, 6},
                        {20, 10},     {21, 11},     {1000, 5},  {5, 1000},    {0x7fffffff, 0x7fffffff},
                        {0x7fffffff, 3}, {3, 0x7fffffff}, {-0x7fffffff - 1, -0x7fffffff - 1}};
  void* bits = nullptr;
  HBITMAP dib = CreateDib32(kW, kH, &bits);
  ASSERT_NE(nullptr, dib);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, dib);
  auto* pixels = static_cast<DWORD*>(bits);
  const int n = static_cast<int>(sizeof(radii) / sizeof(radii[0]));
  std::vector<uint32_t> strip(static_cast<size_t>(kW) * n * kH);  // every case side by side
  int at = 0;
  for (const SIZE& r : radii) {
    std::fill(pixels, pixels + kW * kH, 0u);
    CControlUI control;
    control.SetAttribute(L"bkcolor", L"#FF00C000");
    control.SetBkColorRound(r);
    control.SetPos(kControl);
    RECT all = {0, 0, kW, kH};
    control.DoPaint(CPaintSurface(dc, bits, kW, kH), all);
    ::GdiFlush();
    int outside = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        POINT pt = {x, y};
        if (!::PtInRect(&kControl, pt) && pixels[y * kW + x] != 0) ++outside;
      }
    }
    EXPECT_EQ(0, outside) << r.cx << "," << r.cy;
    EXPECT_EQ(0xFF00C000u, pixels[20 * kW + 30]) << r.cx << "," << r.cy;  // the centre is painted
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        POINT pt = {x, y};
        DWORD p = pixels[y * kW + x];
        DWORD blank = ::PtInRect(&kControl, pt) ? 0xFFFFFFFFu : 0xFF000000u;  // untouched: white inside
        strip[static_cast<size_t>(y) * kW * n + at * kW + x] = p ? p : blank;
      }
    }
    ++at;
  }
  qtest::SaveScreenshot("uiwindow-round-radii.png", strip.data(), kW * n, kH);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(dib);
}

TEST(UiWindow, TimersArriveAsTimerNotificationsUntilKilled) {
  TestWindow window(Skin("bktrans=\"true\"", kShowcase), L"timer");
  ASSERT_TRUE(window.Open());
  CControlUI* band = window.Pm().FindControl(L"band");
  ASSERT_TRUE(window.Pm().SetTimer(band, 7, 20));
  Pump(2000, [&]() { return window.Count(L"timer", L"band") >= 2; });
  ASSERT_GE(window.Count(L"timer", L"band"), 2u);
  for (const auto& note : window.notes) {
    if (note.type == L"timer") EXPECT_EQ(7u, note.wParam);
  }
  EXPECT_TRUE(window.Pm().KillTimer(band, 7));
  Pump(30);
  size_t seen = window.Count(L"timer");
  Pump(150);
  EXPECT_EQ(seen, window.Count(L"timer"));
}

TEST(UiWindow, TabSelectionNotifiesOnlyWhenAsked) {
  TestWindow window(Skin("bktrans=\"true\"", R"(<VerticalLayout><TabLayout name="tab">
      <VerticalLayout name="p0"/><VerticalLayout name="p1"/><VerticalLayout name="p2"/>
    </TabLayout></VerticalLayout>)"),
                    L"tab");
  ASSERT_TRUE(window.Open());
  auto* tab = window.Find<CTabLayoutUI>(L"tab", L"TabLayout");
  ASSERT_NE(nullptr, tab);
  EXPECT_EQ(0, tab->GetCurSel());
  EXPECT_TRUE(window.Pm().FindControl(L"p0")->IsVisible());
  EXPECT_FALSE(window.Pm().FindControl(L"p1")->IsVisible());
  EXPECT_TRUE(tab->SelectItem(1));
  ASSERT_EQ(1u, window.Count(L"tabselect", L"tab"));
  EXPECT_EQ(1u, window.notes.back().wParam);
  EXPECT_EQ(0, window.notes.back().lParam);
  EXPECT_TRUE(tab->SelectItem(2, false));
  EXPECT_EQ(1u, window.Count(L"tabselect"));
  EXPECT_EQ(2, tab->GetCurSel());
  EXPECT_TRUE(window.Pm().FindControl(L"p2")->IsVisible());
  EXPECT_FALSE(window.Pm().FindControl(L"p1")->IsVisible());
  EXPECT_FALSE(tab->SelectItem(3));
}

TEST(UiWindow, ReturnAndEscapeAreConsumedAndNothingCloses) {
  TestWindow window(Skin("bktrans=\"true\"", R"(<VerticalLayout><Button name="ok" height="30" text="OK"/></VerticalLayout>)"),
                    L"keys");
  ASSERT_TRUE(window.Open());
  HWND hwnd = window.GetHWND();
  window.Pm().FindControl(L"ok")->SetFocus();
  ASSERT_EQ(window.Pm().FindControl(L"ok"), window.Pm().GetFocus());
  for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
    ::PostMessageW(hwnd, WM_KEYDOWN, key, 0);
    ::PostMessageW(hwnd, WM_KEYUP, key, 0);
  }
  Pump(200);
  EXPECT_TRUE(::IsWindow(hwnd));
  EXPECT_EQ(0u, window.Count(L"click"));
  // The space bar is not filtered: it reaches the focused button.
  ::PostMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 0);
  Pump(200, [&]() { return window.Count(L"click") > 0; });
  EXPECT_EQ(1u, window.Count(L"click", L"ok"));
}

TEST(UiWindow, MinButtonMinimisesThroughTheBaseMap) {
  TestWindow window(Skin("bktrans=\"true\"", kShowcase), L"minbtn");
  ASSERT_TRUE(window.Open());
  HWND hwnd = window.GetHWND();
  RECT rc = window.Pm().FindControl(L"minbtn")->GetPos();
  int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
  uitest::PostMouse(hwnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  uitest::PostMouse(hwnd, WM_LBUTTONUP, x, y);
  Pump(2000, [&]() { return ::IsIconic(hwnd) != FALSE; });
  EXPECT_EQ(1u, window.Count(L"click", L"minbtn"));
  EXPECT_TRUE(::IsIconic(hwnd));
}

TEST(UiWindow, SetAllDPIRescalesTheWindowItsFontsLayoutAndCaches) {
  TestWindow window(Skin("bktrans=\"true\"", kShowcase), L"dpi");
  ASSERT_TRUE(window.Open());
  CPaintManagerUI& pm = window.Pm();
  pm.GetImageDescriptor(L"file='x.png'", L"");
  ASSERT_EQ(1u, pm.GetImageDescriptorCount());
  LONG height100 = pm.GetFontInfo(2)->tm.tmHeight;
  CPaintManagerUI::SetAllDPI(144);
  EXPECT_EQ(144, CPaintManagerUI::GetAllDPI());
  EXPECT_EQ(150, pm.GetDPIScale());
  EXPECT_EQ(0u, pm.GetImageDescriptorCount());
  EXPECT_GT(pm.GetFontInfo(2)->tm.tmHeight, height100);
  Pump(300, [&]() { return pm.FindControl(L"half")->GetPos().top == 60; });
  RECT client;
  ::GetClientRect(window.GetHWND(), &client);
  EXPECT_EQ(822, client.right);
  EXPECT_EQ(600, client.bottom);
  RECT half = pm.FindControl(L"half")->GetPos();
  EXPECT_EQ(60, half.top);
  EXPECT_EQ(120, half.bottom);
  EXPECT_EQ(0x80800000u, BackPixel(pm, 700, 100));
  window.CenterWindow();
  Pump(150);
  EXPECT_EQ(0x204080u, uitest::ScreenPixel(window.GetHWND(), 700, 20));
  uitest::SaveShots(pm, window.GetHWND(), "uiwindow-150percent");
  CPaintManagerUI::SetAllDPI(96);
  Pump(300, [&]() { return pm.FindControl(L"half")->GetPos().top == 40; });
  EXPECT_EQ(100, pm.GetDPIScale());
  EXPECT_EQ(40, pm.FindControl(L"half")->GetPos().top);
}

// The fore image covers exactly the columns the value reaches, in pixels, at the
// scales whose 100 % units do not map back onto whole pixels.
TEST(UiWindow, ProgressForeImageCoversTheValuesPixelsAtEveryScale) {
  TestWindow window(Skin("bktrans=\"true\"", R"(<VerticalLayout>
      <Progress name="bar" width="490" height="6" foreimage="file='fore.svg'"/>
      <Control/>
    </VerticalLayout>)"),
                    L"progress");
  window.AddFile(L"fore.svg",
                 "<svg xmlns='http://www.w3.org/2000/svg' width='490' height='6'>"
                 "<rect width='490' height='6' fill='#FF0000'/></svg>");
  ASSERT_TRUE(window.Open());
  CPaintManagerUI& pm = window.Pm();
  auto* bar = static_cast<CProgressUI*>(pm.FindControl(L"bar"));
  ASSERT_NE(nullptr, bar);
  for (int dpi : {120, 168}) {
    pm.SetDPI(dpi);
    pm.Paint();
    RECT rc = bar->GetPos();
    const int width = rc.right - rc.left;
    bar->SetValue(1);
    pm.Paint();
    const size_t descriptors = pm.GetImageDescriptorCount();
    for (int value = 1; value <= 100; ++value) {
      bar->SetValue(value);
      pm.Paint();
      int covered = 0;
      for (LONG x = rc.left; x < rc.left + width + 2; ++x) {
        if ((BackPixel(pm, x, rc.top + 1) >> 24) != 0) ++covered;
      }
      EXPECT_EQ(value * width / 100, covered) << dpi << " DPI, value " << value;
    }
    EXPECT_EQ(descriptors, pm.GetImageDescriptorCount());  // one parse serves every value
    uitest::SaveShots(pm, window.GetHWND(), "uiwindow-progress-" + std::to_string(dpi));
  }
  pm.SetDPI(96);
}

TEST(UiWindow, TheShadowLiesOutsideTheWindowAndFollowsIt) {
  TestWindow window(Skin("bktrans=\"true\" showshadow=\"true\"", kShowcase), L"shadow");
  ASSERT_TRUE(window.Open(700, 100));
  HWND hwnd = window.GetHWND();
  CShadowWnd* shadow = window.GetShadow();
  ASSERT_NE(nullptr, shadow);
  Pump(100);
  ASSERT_TRUE(::IsWindowVisible(shadow->GetHWND()));
  EXPECT_NE(0, ::GetWindowLongW(shadow->GetHWND(), GWL_EXSTYLE) & WS_EX_LAYERED);
  RECT client, rc, around;
  ::GetClientRect(hwnd, &client);
  EXPECT_EQ(548, client.right);  // the client area stays the skin's size
  EXPECT_EQ(400, client.bottom);
  ::GetWindowRect(hwnd, &rc);
  ::GetWindowRect(shadow->GetHWND(), &around);
  EXPECT_EQ(rc.left - 10, around.left);
  EXPECT_EQ(rc.top - 10, around.top);
  EXPECT_EQ(rc.right + 10, around.right);
  EXPECT_EQ(rc.bottom + 10, around.bottom);
  // Soft: strongest at the edge, fading to nothing at its outer border.
  EXPECT_GT(CShadowWnd::AlphaAt(0, 10), CShadowWnd::AlphaAt(5, 10));
  EXPECT_GT(CShadowWnd::AlphaAt(5, 10), 0);
  EXPECT_EQ(0, CShadowWnd::AlphaAt(10, 10));
  ::SetWindowPos(hwnd, nullptr, 650, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump(100);
  ::GetWindowRect(shadow->GetHWND(), &around);
  EXPECT_EQ(640, around.left);
  EXPECT_EQ(110, around.top);
  ::ShowWindow(hwnd, SW_MINIMIZE);
  Pump(100);
  EXPECT_FALSE(::IsWindowVisible(shadow->GetHWND()));
}

TEST(UiWindow, ASkinThatCannotBeReadRefusesTheWindow) {
  TestWindow window("<Window><VerticalLayout", L"broken");
  EXPECT_FALSE(window.Open());
  EXPECT_EQ(nullptr, window.GetHWND());
}

TEST(UiWindow, ASkinWhoseBuildingThrowsRefusesTheWindow) {
  TestWindow window(Skin("bktrans=\"true\"", "<VerticalLayout><Probe/></VerticalLayout>"), L"throwing");
  window.factory = [](const wchar_t*) -> CControlUI* { throw std::bad_alloc(); };
  EXPECT_FALSE(window.Open());
  EXPECT_EQ(nullptr, window.GetHWND());
  EXPECT_FALSE(window.initCalled);
}

// A control that throws from its paint while armed.
class CThrowingPaintUI : public CControlUI {
 public:
  bool DoPaint(const CPaintSurface& surface, const RECT& paint) override {
    if (armed) throw std::runtime_error("paint failed");
    return CControlUI::DoPaint(surface, paint);
  }
  bool armed = false;
};

// The DC's saved-state depth and whether it has a clip region.
int SavedDepth(HDC hdc) {
  int depth = ::SaveDC(hdc) - 1;
  ::RestoreDC(hdc, -1);
  return depth;
}
bool HasClip(HDC hdc) {
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  int has = ::GetClipRgn(hdc, region);
  ::DeleteObject(region);
  return has == 1;
}

TEST(UiWindow, APaintThatThrowsLeavesTheDcAsItWas) {
  TestWindow window(Skin("bktrans=\"true\"", R"(<VerticalLayout>
  <Probe name="thrower" height="40" bkcolor="#FF00C000"/>
  <Control name="far" height="40" bkcolor="#FF204080"/>
  <Control/>
</VerticalLayout>)"), L"paintthrow");
  CThrowingPaintUI* thrower = nullptr;
  window.factory = [&thrower](const wchar_t* name) -> CControlUI* {
    return wcscmp(name, L"Probe") == 0 ? (thrower = new CThrowingPaintUI) : nullptr;
  };
  ASSERT_TRUE(window.Open());
  ASSERT_NE(nullptr, thrower);
  CPaintManagerUI& pm = window.Pm();
  HDC dc = pm.GetBackBufferDC();
  const int depth = SavedDepth(dc);
  EXPECT_FALSE(HasClip(dc));
  EXPECT_EQ(0xFF204080u, BackPixel(pm, 100, 60));
  // The thrower's own band fails to paint...
  thrower->armed = true;
  pm.Invalidate(RECT{0, 0, 548, 40});
  Pump(200);
  EXPECT_EQ(depth, SavedDepth(dc));
  EXPECT_FALSE(HasClip(dc));
  // ... and a later paint of another band still reaches its pixels.
  thrower->armed = false;
  pm.Invalidate(RECT{0, 40, 548, 80});
  Pump(200);
  EXPECT_EQ(0xFF204080u, BackPixel(pm, 100, 60));
  pm.Invalidate(RECT{0, 0, 548, 40});
  Pump(200);
  EXPECT_EQ(0xFF00C000u, BackPixel(pm, 100, 20));
  EXPECT_EQ(depth, SavedDepth(dc));
  EXPECT_FALSE(HasClip(dc));
  uitest::SaveShots(pm, window.GetHWND(), "uiwindow-paintthrow");
}

}  // namespace
