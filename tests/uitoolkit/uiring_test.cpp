// Focus and the Tab key: the window's own ring (order, hidden, removed and
// disabled entries, the key always consumed), the rich-edit style exception, and
// ordinary navigation when the ring is empty.
#include <gtest/gtest.h>

#include "tests/uitoolkit/uitest_support.h"

namespace {
using uitest::CKeyProbeUI;
using uitest::Pump;
using uitest::TestWindow;

std::string Skin(const std::string& windowAttributes, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"300,200\" " + windowAttributes +
         ">\n<VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\">" + body + "</VerticalLayout></Window>";
}

const char kRing[] = R"(<Button name="a" height="20" TabSuppot="true"/>
  <Button name="b" height="20" TabSuppot="true"/>
  <Button name="c" height="20" TabSuppot="true"/>
  <KeyProbe name="probe" height="20"/>)";

struct RingWindow : TestWindow {
  RingWindow(const std::string& skin, const std::wstring& tag) : TestWindow(skin, tag) {
    factory = [](const wchar_t* name) -> CControlUI* {
      return wcscmp(name, L"KeyProbe") == 0 ? new CKeyProbeUI() : nullptr;
    };
  }
  CControlUI* C(const wchar_t* name) { return Pm().FindControl(name); }
  CKeyProbeUI* Probe() { return static_cast<CKeyProbeUI*>(C(L"probe")); }
  const wchar_t* FocusName() { return Pm().GetFocus() ? Pm().GetFocus()->GetName().c_str() : L"(none)"; }
  void Tab() {
    ::PostMessageW(GetHWND(), WM_KEYDOWN, VK_TAB, 0);
    Pump(60);
  }
};

TEST(UiRing, TabWalksTheRingForwardStartingFromItsFirstEntry) {
  RingWindow window(Skin("normaltab=\"false\"", kRing), L"ring-order");
  ASSERT_TRUE(window.Open(0, 720));
  ASSERT_EQ(3u, window.Pm().GetTabRing().size());
  window.Probe()->SetFocus();
  ASSERT_EQ(window.Probe(), window.Pm().GetFocus());
  const wchar_t* expected[] = {L"a", L"b", L"c", L"a", L"b"};
  for (const wchar_t* name : expected) {
    window.Tab();
    EXPECT_STREQ(name, window.FocusName());
  }
  // Shift is not looked at: still forward.
  window.Pm().SetFocus(window.C(L"a"));
  ::PostMessageW(window.GetHWND(), WM_KEYDOWN, VK_SHIFT, 0);
  window.Tab();
  EXPECT_STREQ(L"b", window.FocusName());
  EXPECT_TRUE(window.Probe()->keys.empty());
}

TEST(UiRing, HiddenEntriesAreSkippedAndTheKeyIsConsumedEvenWhenNothingTakesTheFocus) {
  RingWindow window(Skin("normaltab=\"false\"", R"(<Button name="a" height="20" TabSuppot="true"/>
      <Button name="b" height="20" TabSuppot="true" visible="false"/><KeyProbe name="probe" height="20"/>)"),
                    L"ring-hidden");
  ASSERT_TRUE(window.Open(0, 720));
  window.Pm().SetFocus(window.C(L"a"));
  window.Tab();
  EXPECT_STREQ(L"a", window.FocusName());
  window.C(L"a")->SetVisible(false);
  window.Probe()->SetFocus();
  window.Tab();
  EXPECT_STREQ(L"probe", window.FocusName());
  EXPECT_TRUE(window.Probe()->keys.empty());  // consumed by the ring
}

TEST(UiRing, ARemovedControlIsDroppedOnTheNextTab) {
  RingWindow window(Skin("normaltab=\"false\"", kRing), L"ring-removed");
  ASSERT_TRUE(window.Open(0, 720));
  auto* root = static_cast<CContainerUI*>(window.C(L"root")->GetInterface(L"Container"));
  window.Pm().SetFocus(window.C(L"a"));
  ASSERT_TRUE(root->Remove(window.C(L"b")));
  EXPECT_EQ(3u, window.Pm().GetTabRing().size());
  window.Tab();
  EXPECT_STREQ(L"c", window.FocusName());
  EXPECT_EQ(2u, window.Pm().GetTabRing().size());
}

TEST(UiRing, ADisabledEntryTakesTheFocusAwayAndKeepsNone) {
  RingWindow window(Skin("normaltab=\"false\"", kRing), L"ring-disabled");
  ASSERT_TRUE(window.Open(0, 720));
  window.C(L"b")->SetEnabled(false);
  window.Pm().SetFocus(window.C(L"a"));
  window.Tab();
  EXPECT_EQ(nullptr, window.Pm().GetFocus());
  EXPECT_EQ(1, window.Pm().GetTabRingIndex());
  window.Tab();  // from no focus the walk goes on after the stored index
  EXPECT_STREQ(L"c", window.FocusName());
}

TEST(UiRing, AFocusedControlThatWantsTabKeepsTheKey) {
  RingWindow window(Skin("normaltab=\"false\"", kRing), L"ring-wanttab");
  ASSERT_TRUE(window.Open(0, 720));
  window.Probe()->wantTab = true;
  window.Probe()->SetFocus();
  window.Tab();
  EXPECT_STREQ(L"probe", window.FocusName());
  ASSERT_EQ(1u, window.Probe()->keys.size());
  EXPECT_EQ(VK_TAB, window.Probe()->keys[0]);
}

TEST(UiRing, WithoutARingTabIsOrdinaryNavigationUnlessNormalTabIsOff) {
  const char body[] = R"(<Button name="a" height="20"/><Button name="b" height="20"/><KeyProbe name="probe" height="20"/>)";
  {
    RingWindow window(Skin("", body), L"ring-normal");
    ASSERT_TRUE(window.Open(0, 720));
    window.Pm().SetFocus(window.C(L"a"));
    window.Tab();
    EXPECT_STREQ(L"b", window.FocusName());
    window.Tab();
    EXPECT_STREQ(L"probe", window.FocusName());
    window.Tab();
    EXPECT_STREQ(L"a", window.FocusName());
  }
  {
    RingWindow window(Skin("normaltab=\"false\"", body), L"ring-off");
    ASSERT_TRUE(window.Open(0, 720));
    window.Probe()->SetFocus();
    window.Tab();
    EXPECT_STREQ(L"probe", window.FocusName());
    EXPECT_EQ(1u, window.Probe()->keys.size());  // the key went to the focused control
  }
}

TEST(UiRing, AttachingANewRootEmptiesTheRing) {
  RingWindow window(Skin("normaltab=\"false\"", kRing), L"ring-attach");
  ASSERT_TRUE(window.Open(0, 720));
  window.Pm().SetFocus(window.C(L"a"));
  window.Tab();
  ASSERT_EQ(3u, window.Pm().GetTabRing().size());
  int index = window.Pm().GetTabRingIndex();
  window.Pm().AttachDialog(new CVerticalLayoutUI());
  EXPECT_TRUE(window.Pm().GetTabRing().empty());
  EXPECT_EQ(index, window.Pm().GetTabRingIndex());
}

}  // namespace
