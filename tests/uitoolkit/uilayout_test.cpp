// Attribute routing along the class chain, the custom-attribute map, and the
// positions of small layout fixtures at 100 % and 150 %.
#include <gtest/gtest.h>

#include <memory>

#include "uitoolkit/uitoolkit.h"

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

#define EXPECT_RECT(l, t, r, b, rc)   \
  do {                                \
    RECT actual_ = (rc);              \
    EXPECT_EQ(l, actual_.left);       \
    EXPECT_EQ(t, actual_.top);        \
    EXPECT_EQ(r, actual_.right);      \
    EXPECT_EQ(b, actual_.bottom);     \
  } while (0)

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

}  // namespace
