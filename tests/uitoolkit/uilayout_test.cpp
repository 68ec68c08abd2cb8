// Attribute routing along the class chain, the custom-attribute map, and the
// positions of small layout fixtures at 100 % and 150 %.
#include <gtest/gtest.h>

#include <memory>

#include "tests/uitoolkit/uitest_support.h"

namespace {

struct Tree {
  CPaintManagerUI pm;
  std::unique_ptr<CControlUI> root;
  // Builds the XML and lays it out in a width x height rectangle at the given DPI.
  Tree(const char* xml, int dpi = 96, int width = 548, int height = 400) {
    pm.SetDPI(dpi);
    CDialogBuilder builder;
    root.reset(builder.CreateFromText(xml, nullptr, &pm));
    if (root) root->SetPos(RECT{0, 0, width, height}, false);
  }
  CControlUI* Find(const wchar_t* name) { return pm.FindSubControlByName(root.get(), name); }
  RECT Pos(const wchar_t* name) {
    CControlUI* c = Find(name);
    return c ? c->GetPos() : RECT{-1, -1, -1, -1};
  }
};

TEST(UiLayout, CentringIgnoresPaddingAndTruncatesHalves) {
  Tree t(R"(<Window><VerticalLayout>
      <Button name="b" width="216" height="38" padding="30,184,0,0" horzpaddingcenter="true"/>
      <HorizontalLayout name="row" height="10" width="10">
        <Control name="five" width="5" horzpaddingcenter="true"/>
      </HorizontalLayout>
      <HorizontalLayout height="40">
        <Control name="v" width="16" height="16" vertpaddingcenter="true"/>
      </HorizontalLayout>
    </VerticalLayout></Window>)");
  ASSERT_TRUE(t.root);
  EXPECT_RECT(166, 184, 382, 222, t.Pos(L"b"));
  EXPECT_RECT(3, 222, 8, 232, t.Pos(L"five"));
  EXPECT_RECT(0, 244, 16, 260, t.Pos(L"v"));  // row 232..272, centred: 232 + 20 - 8
}

TEST(UiLayout, CentringFlagsNeedTheExactWordTrue) {
  Tree t(R"(<Window><VerticalLayout>
      <Control name="one" width="100" height="10" horzpaddingcenter="1"/>
      <Control name="cap" width="100" height="10" horzpaddingcenter="True"/>
      <Control name="yes" width="100" height="10" horzpaddingcenter="true"/>
    </VerticalLayout></Window>)");
  EXPECT_EQ(0, t.Pos(L"one").left);
  EXPECT_EQ(0, t.Pos(L"cap").left);
  EXPECT_EQ(224, t.Pos(L"yes").left);
}

TEST(UiLayout, PaddingScalesUnlessDPIPaddingIsOff) {
  const char* xml = R"(<Window><VerticalLayout>
      <Control name="scaled" height="10" padding="0,184,0,0"/>
    </VerticalLayout></Window>)";
  const char* off = R"(<Window><VerticalLayout>
      <Control name="scaled" height="10" padding="0,184,0,0" DPIPadding="false"/>
    </VerticalLayout></Window>)";
  EXPECT_EQ(184, Tree(xml).Pos(L"scaled").top);
  EXPECT_EQ(276, Tree(xml, 144).Pos(L"scaled").top);
  EXPECT_EQ(184, Tree(off, 144).Pos(L"scaled").top);
}

TEST(UiLayout, InsetAndChildPaddingAt150Percent) {
  struct Case {
    const char* attributes;
    int firstTop;  // inset
    int secondTop;  // inset + 20 (scaled 30) + child padding
  } cases[] = {
      {R"(inset="10,10,10,10" childpadding="8")", 15, 15 + 30 + 8},
      {R"(inset="10,10,10,10" childpadding="8" DPIInset="false")", 10, 10 + 30 + 8},
      {R"(inset="10,10,10,10" childpadding="8" DpiChildPadding="true")", 15, 15 + 30 + 12},
  };
  for (const Case& c : cases) {
    std::string xml = std::string("<Window><VerticalLayout ") + c.attributes +
                      R"(><Control name="a" height="20"/><Control name="b" height="20"/></VerticalLayout></Window>)";
    Tree t(xml.c_str(), 144);
    EXPECT_EQ(c.firstTop, t.Pos(L"a").top) << c.attributes;
    EXPECT_EQ(c.firstTop, t.Pos(L"a").left) << c.attributes;
    EXPECT_EQ(c.secondTop, t.Pos(L"b").top) << c.attributes;
  }
}

TEST(UiLayout, ChildPaddingOneOrTwoValues) {
  struct Case {
    const wchar_t* value;
    int horizontal, vertical;
  } cases[] = {{L"8", 8, 8}, {L"8,4", 8, 4}, {L"8,", 8, 0}, {L",4", 0, 4}, {L"8,-1", 8, 8}};
  for (const Case& c : cases) {
    CContainerUI box;
    box.SetAttribute(L"childpadding", c.value);
    EXPECT_EQ(c.horizontal, box.GetChildPaddingH()) << c.value;
    EXPECT_EQ(c.vertical, box.GetChildPaddingV()) << c.value;
  }
  // A horizontal layout spaces with the horizontal value, a vertical one with the vertical.
  Tree t(R"(<Window><VerticalLayout childpadding="8,4">
      <HorizontalLayout name="row" height="10" childpadding="8,4"><Control name="x" width="10"/><Control name="y" width="10"/></HorizontalLayout>
      <Control name="below" height="10"/>
    </VerticalLayout></Window>)");
  EXPECT_EQ(18, t.Pos(L"y").left);
  EXPECT_EQ(14, t.Pos(L"below").top);
}

TEST(UiLayout, SharedSpaceFloatAndFixedSizes) {
  Tree t(R"(<Window><VerticalLayout>
      <Control name="spacer1"/>
      <Control name="fixed" height="100"/>
      <Control name="spacer2"/>
      <HorizontalLayout name="caption" float="true" pos="0,10,548,26">
        <Control/><Button name="min" width="16" height="16"/>
      </HorizontalLayout>
    </VerticalLayout></Window>)",
         144, 822, 600);
  EXPECT_RECT(0, 0, 822, 225, t.Pos(L"spacer1"));
  EXPECT_RECT(0, 225, 822, 375, t.Pos(L"fixed"));
  EXPECT_RECT(0, 375, 822, 600, t.Pos(L"spacer2"));
  EXPECT_RECT(0, 15, 822, 39, t.Pos(L"caption"));
  EXPECT_RECT(798, 15, 822, 39, t.Pos(L"min"));
}

TEST(UiLayout, AttributesRouteAlongTheClassChain) {
  Tree t(R"(<Window><VerticalLayout name="root" childpadding="3" Unknown="u">
      <Button name="b" childpadding="5" TabSuppot="TRUE" Tag="12ms" EnableAutoCheck="true" text="x"/>
      <CheckBox name="c" EnableAutoCheck="true" TabSuppot="2"/>
      <Option name="o" TabSuppot="" isdynamic="yes" selected="true" group="g"/>
      <Label name="l" dragmove="1" ReponseMouseEnterLeave="on" BkImageSwitchRes="a;b;"/>
    </VerticalLayout></Window>)");
  ASSERT_TRUE(t.root);
  auto* root = static_cast<CContainerUI*>(t.root->GetInterface(L"Container"));
  ASSERT_NE(nullptr, root);
  EXPECT_EQ(3, root->GetChildPaddingV());
  EXPECT_EQ(L"u", root->GetCustomAttribute(L"Unknown"));
  CControlUI* b = t.Find(L"b");
  EXPECT_EQ(L"5", b->GetCustomAttribute(L"childpadding"));  // not a button attribute
  EXPECT_EQ(L"true", b->GetCustomAttribute(L"EnableAutoCheck"));
  EXPECT_TRUE(b->IsTabSupport());
  EXPECT_EQ(12, b->GetTag());
  EXPECT_FALSE(b->HasCustomAttribute(L"text"));
  auto* c = static_cast<CCheckBoxUI*>(t.Find(L"c")->GetInterface(L"CheckBox"));
  ASSERT_NE(nullptr, c);
  EXPECT_TRUE(c->IsAutoCheck());
  EXPECT_EQ(L"true", c->GetCustomAttribute(L"EnableAutoCheck"));  // also kept
  EXPECT_TRUE(c->IsTabSupport());
  CControlUI* o = t.Find(L"o");
  EXPECT_FALSE(o->IsTabSupport());
  EXPECT_TRUE(o->IsDynamic());
  EXPECT_TRUE(static_cast<COptionUI*>(o->GetInterface(L"Option"))->IsSelected());
  CControlUI* l = t.Find(L"l");
  EXPECT_TRUE(l->IsDragMove());
  EXPECT_TRUE(l->IsResponseMouseEnterLeave());
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b"}), l->GetBkImageKeys());
  // Names are matched exactly.
  CControlUI plain;
  plain.SetAttribute(L"Width", L"10");
  plain.SetAttribute(L"tag", L"3");
  EXPECT_EQ(0, plain.GetFixedWidth());
  EXPECT_EQ(0, plain.GetTag());
  EXPECT_EQ(L"10", plain.GetCustomAttribute(L"Width"));
  EXPECT_EQ(L"3", plain.GetCustomAttribute(L"tag"));
}

TEST(UiLayout, InterfacesAndClassNames) {
  struct Case {
    CControlUI* control;
    const wchar_t* className;
    const wchar_t* own;
    const wchar_t* base;
  };
  CButtonUI button;
  COptionUI option;
  CCheckBoxUI check;
  CProgressUI progress;
  CTabLayoutUI tab;
  CVerticalLayoutUI vertical;
  CHorizontalLayoutUI horizontal;
  CLabelUI label;
  CListContainerElementUI item;
  Case cases[] = {{&button, L"ButtonUI", L"Button", L"Label"},
                  {&option, L"OptionUI", L"Option", L"Button"},
                  {&check, L"CheckBoxUI", L"CheckBox", L"Option"},
                  {&progress, L"ProgressUI", L"Progress", L"Label"},
                  {&tab, L"TabLayoutUI", L"TabLayout", L"Container"},
                  {&vertical, L"VerticalLayoutUI", L"VerticalLayout", L"Container"},
                  {&horizontal, L"HorizontalLayoutUI", L"HorizontalLayout", L"Container"},
                  {&label, L"LabelUI", L"Label", L"Control"},
                  {&item, L"ListContainerElementUI", L"ListContainerElement", L"HorizontalLayout"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(c.className, c.control->GetClass());
    EXPECT_NE(nullptr, c.control->GetInterface(c.own)) << c.className;
    EXPECT_NE(nullptr, c.control->GetInterface(c.base)) << c.className;
    EXPECT_NE(nullptr, c.control->GetInterface(L"Control")) << c.className;
    EXPECT_EQ(nullptr, c.control->GetInterface(L"RichEdit")) << c.className;
  }
  EXPECT_EQ(nullptr, button.GetInterface(L"Option"));
}

TEST(UiLayout, StylesApplyByValueAndDefaultsByElement) {
  Tree t(R"(<Window>
      <Style name="big" value="width=&quot;100&quot; height=&quot;30&quot;"/>
      <Style name="loop" value="text=&quot;loop&quot;"/>
      <Default name="Button" value="height=&quot;20&quot; width=&quot;7&quot;"/>
      <VerticalLayout>
        <Button name="d"/>
        <Button name="s" anything="big"/>
        <Label name="l" text="loop"/>
      </VerticalLayout></Window>)");
  EXPECT_EQ(7, t.Find(L"d")->GetFixedWidth());
  EXPECT_EQ(20, t.Find(L"d")->GetFixedHeight());
  EXPECT_EQ(100, t.Find(L"s")->GetFixedWidth());
  EXPECT_EQ(30, t.Find(L"s")->GetFixedHeight());
  EXPECT_EQ(L"loop", t.Find(L"l")->GetText());  // a style naming itself is applied once
}

TEST(UiLayout, UnknownElementsAreSkippedWithTheirChildren) {
  Tree t(R"(<Window><VerticalLayout><Gadget><Button name="inside"/></Gadget><Button name="after"/></VerticalLayout></Window>)");
  EXPECT_EQ(nullptr, t.Find(L"inside"));
  EXPECT_NE(nullptr, t.Find(L"after"));
}

TEST(UiLayout, SwitchResTakesTheKeysOfTheSetFromTheResourceManager) {
  CResourceManager& resources = CResourceManager::GetInstance();
  resources.Clear();
  resources.AddImage(L"bk1", L"file='one.png'");
  resources.AddImage(L"sel1", L"file='sel.png'");
  resources.AddImage(L"range1", L"file='range.png'");
  resources.AddColor(L"text1", 0xFF112233);
  resources.AddColor(L"back1", 0xFF445566);
  Tree t(R"(<Window><VerticalLayout name="root" SelRangeImageSwitchRes="range0;range1;">
      <Label name="l" bkimage="orig" textcolor="#FF000001" bkcolor="#FF000002"
             BkImageSwitchRes="bk0;bk1;" TextColorSwitchRes="text0;text1;" BkColorSwitchRes="back0;missing;"/>
      <Label name="short" bkimage="keep" BkImageSwitchRes="only;"/>
      <Option name="o" selectedimage="s" selectedtextcolor="#FF000003" SelNormalImageSwitchRes="a;sel1;"
              SelTextColorSwitchRes="a;text1;"/>
    </VerticalLayout></Window>)");
  t.pm.AttachDialog(t.root.release());
  t.pm.SwitchRes(1);
  EXPECT_EQ(1u, t.pm.GetResSet());
  auto* l = static_cast<CLabelUI*>(t.pm.FindControl(L"l"));
  EXPECT_EQ(L"file='one.png'", l->GetBkImage());
  EXPECT_EQ(0xFF112233u, l->GetTextColor());
  EXPECT_EQ(0u, l->GetBkColor());  // a missing key gives colour 0
  EXPECT_EQ(L"keep", t.pm.FindControl(L"short")->GetBkImage());  // list shorter than the set
  auto* o = static_cast<COptionUI*>(t.pm.FindControl(L"o")->GetInterface(L"Option"));
  EXPECT_EQ(L"file='sel.png'", o->GetSelectedImage());
  EXPECT_EQ(0xFF112233u, o->GetSelectedTextColor());
  auto* root = static_cast<CContainerUI*>(t.pm.GetRoot()->GetInterface(L"Container"));
  EXPECT_EQ(L"file='range.png'", root->GetSelRangeImage());
  t.pm.SwitchRes(0);
  EXPECT_EQ(L"", l->GetBkImage());  // key bk0 is not in the table
  EXPECT_EQ(L"", t.pm.FindControl(L"short")->GetBkImage());  // key "only" is missing: the empty text
  resources.Clear();
}

TEST(UiLayout, ProgressForeImageCoversTheValuesPixels) {
  struct Case {
    int dpi, value;
    RECT fore;
  } cases[] = {{96, 50, {0, 0, 245, 6}},  {144, 50, {0, 0, 367, 9}}, {96, 0, {0, 0, 0, 6}},
               {96, 100, {0, 0, 490, 6}}, {120, 75, {0, 0, 459, 8}}, {168, 1, {0, 0, 8, 11}}};
  for (const Case& c : cases) {
    Tree t(R"(<Window><VerticalLayout><Progress name="p" width="490" height="6" foreimage="f"/></VerticalLayout></Window>)",
           c.dpi, 1000, 400);
    auto* p = static_cast<CProgressUI*>(t.Find(L"p"));
    EXPECT_EQ(0, p->GetMinValue());
    EXPECT_EQ(100, p->GetMaxValue());
    p->SetValue(c.value);
    RECT fore = p->GetForeImageRect();
    EXPECT_TRUE(::EqualRect(&c.fore, &fore))
        << c.dpi << " " << c.value << ": " << fore.right << "," << fore.bottom;
  }
  CProgressUI p;
  p.SetValue(150);
  EXPECT_EQ(100, p.GetValue());
  p.SetValue(-5);
  EXPECT_EQ(0, p.GetValue());
}

TEST(UiLayout, TextPaddingAndRoundingFollowTheirDpiSwitches) {
  Tree t(R"(<Window><VerticalLayout>
      <Label name="on" textpadding="15,8,0,8" bkcolorround="6,4"/>
      <Label name="off" textpadding="15,8,0,8" DPITextPadding="false"/>
    </VerticalLayout></Window>)",
         144);
  RECT on = static_cast<CLabelUI*>(t.Find(L"on"))->GetTextPadding();
  EXPECT_EQ(23, on.left);
  EXPECT_EQ(12, on.top);
  EXPECT_EQ(0, on.right);
  EXPECT_EQ(12, on.bottom);
  RECT off = static_cast<CLabelUI*>(t.Find(L"off"))->GetTextPadding();
  EXPECT_EQ(15, off.left);
  EXPECT_EQ(8, off.bottom);
  SIZE round = t.Find(L"on")->GetBkColorRound();
  EXPECT_EQ(9, round.cx);
  EXPECT_EQ(6, round.cy);
}

TEST(UiLayout, AutoCalcWidthFitsTheTextAndItsPadding) {
  const char* xml = R"(<Window><Font id="1" name="微软雅黑" size="14"/><VerticalLayout>
      <Label name="bare" autocalcwidth="true" text="《安装许可协议》" font="1"/>
      <Label name="padded" autocalcwidth="true" text="《安装许可协议》" font="1" textpadding="17,0,0,0"/>
      <Label name="empty" autocalcwidth="true" textpadding="17,0,3,0"/>
    </VerticalLayout></Window>)";
  Tree t100(xml);
  int bare = t100.Find(L"bare")->EstimateSize(SIZE{500, 20}).cx;
  EXPECT_GT(bare, 50);
  EXPECT_EQ(bare + 17, t100.Find(L"padded")->EstimateSize(SIZE{500, 20}).cx);
  EXPECT_EQ(20, t100.Find(L"empty")->EstimateSize(SIZE{500, 20}).cx);
  Tree t150(xml, 144);
  int bare150 = t150.Find(L"bare")->EstimateSize(SIZE{500, 20}).cx;
  EXPECT_GT(bare150, bare);
  EXPECT_EQ(bare150 + 26, t150.Find(L"padded")->EstimateSize(SIZE{500, 20}).cx);
}

TEST(UiLayout, MiddleEllipsisShortensAroundTheMiddleUntilItFits) {
  CPaintManagerUI pm;
  pm.AddFont(0, L"微软雅黑", 12, false, false, false, false);
  HDC screen = ::GetDC(nullptr);
  const CPaintSurface hdc(screen);
  const UINT style = DT_SINGLELINE | DT_VCENTER;
  std::wstring text = L"C:\\Program Files\\MirelTarvo\\bin";
  RECT measure = {0, 0, 0, 0};
  CRenderEngine::DrawText(hdc, &pm, measure, text, 0, 0, style | DT_CALCRECT);
  RECT wide = {0, 0, measure.right + 10, 20};
  EXPECT_EQ(text, CRenderEngine::MidEllipsis(hdc, &pm, wide, text, 0, style));
  RECT narrow = {0, 0, measure.right / 2, 20};
  std::wstring shortened = CRenderEngine::MidEllipsis(hdc, &pm, narrow, text, 0, style);
  EXPECT_NE(std::wstring::npos, shortened.find(L"..."));
  EXPECT_EQ(text.substr(0, 3), shortened.substr(0, 3));
  EXPECT_EQ(text.substr(text.size() - 3), shortened.substr(shortened.size() - 3));
  RECT check = {0, 0, 0, 0};
  CRenderEngine::DrawText(hdc, &pm, check, shortened, 0, 0, style | DT_CALCRECT);
  EXPECT_LE(check.right, narrow.right);
  // Three units that do not fit: the candidate is "..." alone, taken when it fits.
  RECT dots = {0, 0, 0, 0};
  CRenderEngine::DrawText(hdc, &pm, dots, L"...", 0, 0, style | DT_CALCRECT);
  RECT room = {0, 0, dots.right, 20};
  EXPECT_EQ(L"...", CRenderEngine::MidEllipsis(hdc, &pm, room, L"WWW", 0, style));
  RECT tiny = {0, 0, 1, 20};
  EXPECT_EQ(L"WWW", CRenderEngine::MidEllipsis(hdc, &pm, tiny, L"WWW", 0, style));  // nothing fits: unchanged
  EXPECT_EQ(text, CRenderEngine::MidEllipsis(hdc, &pm, tiny, text, 0, style));
  ::ReleaseDC(nullptr, screen);
}

}  // namespace
