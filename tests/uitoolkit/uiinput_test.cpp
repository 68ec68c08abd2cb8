// Mouse input on a skinned window: enter and leave, drag-move, the auto-check box,
// drag selection of list items, the caption hit test and tooltips.
#include <gtest/gtest.h>

#include "tests/uitoolkit/uitest_support.h"

namespace {
using uitest::CEventProbeUI;
using uitest::Centre;
using uitest::MoveCursor;
using uitest::PostMouse;
using uitest::Pump;
using uitest::TestWindow;

std::string Skin(const std::string& windowAttributes, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"300,300\" " +
         windowAttributes + ">\n<VerticalLayout name=\"root\" bkcolor=\"#FFF0F0F0\">" + body +
         "</VerticalLayout></Window>";
}

struct InputWindow : TestWindow {
  InputWindow(const std::string& skin, const std::wstring& tag) : TestWindow(skin, tag) {
    factory = [](const wchar_t* name) -> CControlUI* {
      return wcscmp(name, L"EventProbe") == 0 ? new CEventProbeUI() : nullptr;
    };
  }
  CControlUI* C(const wchar_t* name) { return Pm().FindControl(name); }
  void Post(UINT msg, POINT pt, WPARAM keys = 0) { PostMouse(GetHWND(), msg, pt.x, pt.y, keys); }
  // Opens the window at the top-left corner with the real cursor just right of it,
  // so that no real mouse move mixes with the posted ones.
  bool OpenAside() {
    if (!Open(0, 0)) return false;
    MoveCursor(GetHWND(), 310, 150);
    notes.clear();
    return true;
  }
  void Click(POINT pt, WPARAM keys = 0) {
    Post(WM_LBUTTONDOWN, pt, MK_LBUTTON | keys);
    Post(WM_LBUTTONUP, pt, keys);
    Pump(80);
  }
};

TEST(UiInput, EnterAndLeaveNotificationsFollowTheFlagAndTheClass) {
  InputWindow window(Skin("", R"(<Control height="40"/>
      <Label name="label" height="30" ReponseMouseEnterLeave="true"/>
      <Control height="20"/>
      <Button name="button" height="30" ReponseMouseEnterLeave="true"/>
      <Control height="20"/>
      <Button name="plainbutton" height="30"/>
      <Control height="20"/>
      <EventProbe name="probe" height="60"><Control name="child" height="30"/></EventProbe>)"),
                     L"enterleave");
  ASSERT_TRUE(window.Open(0, 0));
  HWND hwnd = window.GetHWND();
  POINT away = {150, 10};
  MoveCursor(hwnd, away.x, away.y);  // the cursor may have been left over the window
  auto* probe = static_cast<CEventProbeUI*>(window.C(L"probe"));
  probe->events.clear();
  window.notes.clear();
  struct Case {
    const wchar_t* name;
    size_t each;  // "mouseenter" and "mouseleave" sent by the control
  } cases[] = {{L"label", 1}, {L"button", 2}, {L"plainbutton", 1}};
  for (const Case& c : cases) {
    POINT in = Centre(window.C(c.name));
    MoveCursor(hwnd, in.x, in.y);
    Pump(300, [&]() { return window.Count(L"mouseenter", c.name) >= c.each; });
    MoveCursor(hwnd, away.x, away.y);
    Pump(300, [&]() { return window.Count(L"mouseleave", c.name) >= c.each; });
    Pump(50);
    EXPECT_EQ(c.each, window.Count(L"mouseenter", c.name)) << c.name;
    EXPECT_EQ(c.each, window.Count(L"mouseleave", c.name)) << c.name;
  }
  // Without the flag a plain control's enter and leave go on to its parent.
  CControlUI* child = window.C(L"child");
  POINT in = Centre(child);
  MoveCursor(hwnd, in.x, in.y);
  Pump(300, [&]() { return probe->Count(UIEVENT_MOUSEENTER, child) > 0; });
  MoveCursor(hwnd, away.x, away.y);
  Pump(300, [&]() { return probe->Count(UIEVENT_MOUSELEAVE, child) > 0; });
  EXPECT_EQ(1u, probe->Count(UIEVENT_MOUSEENTER, child));
  EXPECT_EQ(1u, probe->Count(UIEVENT_MOUSELEAVE, child));
  EXPECT_EQ(0u, window.Count(L"mouseenter", L"child"));
}

TEST(UiInput, DragMoveSendsBeginMovingAndEnd) {
  InputWindow window(Skin("KillFocusSendButtonUp=\"false\"", R"(<Control height="100"/><Label name="handle" height="40" dragmove="true"/>)"),
                     L"dragmove");
  ASSERT_TRUE(window.OpenAside());
  POINT pt = Centre(window.C(L"handle"));
  window.Post(WM_LBUTTONDOWN, pt, MK_LBUTTON);
  window.Post(WM_MOUSEMOVE, POINT{pt.x + 5, pt.y}, MK_LBUTTON);
  window.Post(WM_MOUSEMOVE, POINT{pt.x + 5, pt.y}, MK_LBUTTON);  // not a new point
  window.Post(WM_MOUSEMOVE, POINT{pt.x + 9, pt.y + 2}, MK_LBUTTON);
  window.Post(WM_LBUTTONUP, POINT{pt.x + 9, pt.y + 2});
  Pump(150);
  std::vector<uitest::Note> drags;
  for (const auto& note : window.notes) {
    if (note.type.rfind(L"dragmov", 0) == 0) drags.push_back(note);
  }
  ASSERT_EQ(3u, drags.size());
  EXPECT_EQ(L"dragmovebegin", drags[0].type);
  EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON), drags[0].wParam);
  EXPECT_EQ(MAKELPARAM(pt.x + 5, pt.y), drags[0].lParam);
  EXPECT_EQ(L"dragmoving", drags[1].type);
  EXPECT_EQ(MAKELPARAM(pt.x + 9, pt.y + 2), drags[1].lParam);
  EXPECT_EQ(L"dragmoveend", drags[2].type);
  EXPECT_EQ(0u, drags[2].wParam);
  EXPECT_EQ(0, drags[2].lParam);
  EXPECT_FALSE(window.C(L"handle")->IsDragMoving());
  // A plain press and release is no drag.
  window.Click(pt);
  EXPECT_EQ(1u, window.Count(L"dragmovebegin"));
  EXPECT_EQ(1u, window.Count(L"dragmoveend"));
}

TEST(UiInput, AutoCheckTogglesOnThePressAndAPlainBoxOnTheRelease) {
  // Another program's window taking the focus mid-press must not end the press.
  InputWindow window(Skin("KillFocusSendButtonUp=\"false\"", R"(<CheckBox name="auto" height="30" EnableAutoCheck="true"/>
      <CheckBox name="plain" height="30"/>)"),
                     L"autocheck");
  ASSERT_TRUE(window.OpenAside());
  auto* autoBox = window.Find<CCheckBoxUI>(L"auto", L"CheckBox");
  auto* plainBox = window.Find<CCheckBoxUI>(L"plain", L"CheckBox");
  POINT outside = {150, 250};

  window.Post(WM_LBUTTONDOWN, Centre(autoBox), MK_LBUTTON);
  Pump(80);
  EXPECT_TRUE(autoBox->GetCheck());  // already on the press
  EXPECT_EQ(1u, window.Count(L"checkclick", L"auto"));
  EXPECT_EQ(1u, window.Count(L"selectchanged", L"auto"));
  window.Post(WM_LBUTTONUP, outside);
  Pump(80);
  EXPECT_TRUE(autoBox->GetCheck());  // a release outside does not toggle it back
  window.Click(Centre(autoBox));
  EXPECT_FALSE(autoBox->GetCheck());
  EXPECT_EQ(0u, window.Count(L"click", L"auto"));

  window.Post(WM_LBUTTONDOWN, Centre(plainBox), MK_LBUTTON);
  Pump(80);
  EXPECT_FALSE(plainBox->GetCheck());
  window.Post(WM_LBUTTONUP, Centre(plainBox));
  Pump(80);
  EXPECT_TRUE(plainBox->GetCheck());
  EXPECT_EQ(1u, window.Count(L"click", L"plain"));
  EXPECT_EQ(0u, window.Count(L"checkclick", L"plain"));
  window.Post(WM_LBUTTONDOWN, Centre(plainBox), MK_LBUTTON);
  window.Post(WM_LBUTTONUP, outside);
  Pump(80);
  EXPECT_TRUE(plainBox->GetCheck());  // a press that ends outside changes nothing
}

const char kList[] = R"(<VerticalLayout name="list" height="200" %s>
    <ListContainerElement name="i0" height="30" selectedbkcolor="#FF3080FF"/>
    <ListContainerElement name="i1" height="30" selectedbkcolor="#FF3080FF"/>
    <ListContainerElement name="i2" height="30" selectedbkcolor="#FF3080FF"/>
  </VerticalLayout>)";

std::string ListSkin(const char* attributes) {
  char body[1024];
  snprintf(body, sizeof(body), kList, attributes);
  return Skin("KillFocusSendButtonUp=\"false\"", body);
}

struct Selection {
  InputWindow& window;
  bool operator()(const wchar_t* name) {
    return static_cast<IListItemUI*>(window.C(name)->GetInterface(L"ListItem"))->IsSelected();
  }
};

TEST(UiInput, DragSelectionSelectsTheItemsTheRectangleMeets) {
  InputWindow window(ListSkin(R"(selrangeimage="file='sel.svg'")"), L"dragselect");
  window.AddFile(L"sel.svg",
                 "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                 "<rect width='10' height='10' fill='#4080FF' fill-opacity='0.4'/></svg>");
  ASSERT_TRUE(window.OpenAside());
  Selection selected{window};
  CControlUI* list = window.C(L"list");
  auto* container = static_cast<CContainerUI*>(list->GetInterface(L"Container"));
  const int x = 100;
  window.Post(WM_LBUTTONDOWN, POINT{x, 150}, MK_LBUTTON);
  Pump(60);
  EXPECT_EQ(1u, window.Count(L"buttondown", L"list"));
  EXPECT_TRUE(container->IsDragSelecting());
  window.Post(WM_MOUSEMOVE, POINT{x + 20, 45}, MK_LBUTTON);  // meets i1 (30..60) and i2 (60..90)
  Pump(60);
  EXPECT_FALSE(selected(L"i0"));
  EXPECT_TRUE(selected(L"i1"));
  EXPECT_TRUE(selected(L"i2"));
  uitest::SaveShots(window.Pm(), window.GetHWND(), "uiinput-dragselect");
  size_t descriptors = window.Pm().GetImageDescriptorCount();
  window.Post(WM_MOUSEMOVE, POINT{x + 30, 95}, MK_LBUTTON);  // meets none
  Pump(60);
  EXPECT_FALSE(selected(L"i1"));
  EXPECT_FALSE(selected(L"i2"));
  EXPECT_EQ(descriptors, window.Pm().GetImageDescriptorCount());  // one rectangle, dropped once drawn
  // Outside the container timer 10 runs; back inside it stops.
  window.Post(WM_MOUSEMOVE, POINT{x, 250}, MK_LBUTTON);
  Pump(60);
  EXPECT_TRUE(window.Pm().HasTimer(list, 10));
  window.Post(WM_MOUSEMOVE, POINT{x, 120}, MK_LBUTTON);
  Pump(60);
  EXPECT_FALSE(window.Pm().HasTimer(list, 10));
  window.Post(WM_MOUSEMOVE, POINT{x, 250}, MK_LBUTTON);
  window.Post(WM_LBUTTONUP, POINT{x, 250});
  Pump(60);
  EXPECT_FALSE(window.Pm().HasTimer(list, 10));
  EXPECT_FALSE(container->IsDragSelecting());
  EXPECT_EQ(1u, window.Count(L"buttonup", L"list"));
  EXPECT_GE(window.Count(L"mousemove", L"list"), 5u);
}

TEST(UiInput, DragSelectionWithCtrlTogglesFromTheStateAtThePress) {
  InputWindow window(ListSkin(R"(selrangeimage="file='sel.svg'")"), L"dragselect-ctrl");
  ASSERT_TRUE(window.OpenAside());
  Selection selected{window};
  static_cast<IListItemUI*>(window.C(L"i0")->GetInterface(L"ListItem"))->Select(true);
  static_cast<IListItemUI*>(window.C(L"i1")->GetInterface(L"ListItem"))->Select(true);
  const int x = 100;
  window.Post(WM_RBUTTONDOWN, POINT{x, 150}, MK_RBUTTON | MK_CONTROL);
  window.Post(WM_MOUSEMOVE, POINT{x + 20, 45}, MK_RBUTTON | MK_CONTROL);  // meets i1, i2
  Pump(60);
  EXPECT_EQ(1u, window.Count(L"rbuttondown", L"list"));
  EXPECT_TRUE(selected(L"i0"));   // not met: as at the press
  EXPECT_FALSE(selected(L"i1"));  // met: the opposite of the press
  EXPECT_TRUE(selected(L"i2"));
  window.Post(WM_MOUSEMOVE, POINT{x + 20, 95}, MK_RBUTTON | MK_CONTROL);  // meets none
  Pump(60);
  EXPECT_TRUE(selected(L"i0"));
  EXPECT_TRUE(selected(L"i1"));
  EXPECT_FALSE(selected(L"i2"));
  window.Post(WM_RBUTTONUP, POINT{x, 95}, MK_CONTROL);
  Pump(60);
  EXPECT_EQ(1u, window.Count(L"rbuttonup", L"list"));
}

TEST(UiInput, WithoutASelectionImageNothingIsSelectedButTheNotificationsCome) {
  InputWindow window(ListSkin(""), L"dragselect-none");
  ASSERT_TRUE(window.OpenAside());
  Selection selected{window};
  CControlUI* list = window.C(L"list");
  window.Post(WM_LBUTTONDOWN, POINT{100, 150}, MK_LBUTTON);
  window.Post(WM_MOUSEMOVE, POINT{130, 10}, MK_LBUTTON);
  window.Post(WM_MOUSEMOVE, POINT{130, 260}, MK_LBUTTON);
  Pump(60);
  EXPECT_FALSE(window.Pm().HasTimer(list, 10));
  window.Post(WM_LBUTTONUP, POINT{100, 260});
  Pump(60);
  EXPECT_FALSE(selected(L"i0"));
  EXPECT_FALSE(selected(L"i1"));
  EXPECT_FALSE(selected(L"i2"));
  EXPECT_EQ(1u, window.Count(L"buttondown", L"list"));
  EXPECT_GE(window.Count(L"mousemove", L"list"), 2u);
  EXPECT_EQ(1u, window.Count(L"buttonup", L"list"));
}

TEST(UiInput, LosingTheFocusCancelsAPressOnlyWithKillFocusSendButtonUp) {
  for (bool on : {true, false}) {
    InputWindow window(Skin(on ? "" : "KillFocusSendButtonUp=\"false\"", R"(<Button name="b" height="40"/>)"),
                       on ? L"killfocus-on" : L"killfocus-off");
    ASSERT_TRUE(window.OpenAside());
    auto* button = window.Find<CButtonUI>(L"b", L"Button");
    POINT pt = Centre(button);
    // Sent, not posted: no other program's window can take the focus in between.
    HWND hwnd = window.GetHWND();
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    ASSERT_NE(0u, button->GetButtonState() & UISTATE_PUSHED);
    ::SendMessageW(hwnd, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(on, (button->GetButtonState() & UISTATE_PUSHED) == 0) << on;
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ(on ? 0u : 1u, window.Count(L"click", L"b")) << on;
  }
}

// A drag selection, by either button, ends when the focus goes while the button is held.
TEST(UiInput, LosingTheFocusEndsADragSelection) {
  char body[1024];
  snprintf(body, sizeof(body), kList, R"(selrangeimage="file='sel.svg'")");
  for (bool right : {false, true}) {
    InputWindow window(Skin("", body), right ? L"dragselect-focus-r" : L"dragselect-focus-l");
    window.AddFile(L"sel.svg",
                   "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                   "<rect width='10' height='10' fill='#4080FF' fill-opacity='0.4'/></svg>");
    ASSERT_TRUE(window.OpenAside());
    CControlUI* list = window.C(L"list");
    auto* container = static_cast<CContainerUI*>(list->GetInterface(L"Container"));
    const WPARAM button = right ? MK_RBUTTON : MK_LBUTTON;
    HWND hwnd = window.GetHWND();
    // Sent, not posted: no other program's window can take the focus in between.
    ::SendMessageW(hwnd, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, button, MAKELPARAM(100, 150));
    ::SendMessageW(hwnd, WM_MOUSEMOVE, button, MAKELPARAM(100, 250));  // below: timer 10 runs
    ASSERT_TRUE(container->IsDragSelecting()) << right;
    ASSERT_TRUE(window.Pm().HasTimer(list, 10)) << right;
    ::SendMessageW(hwnd, WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(container->IsDragSelecting()) << right;
    EXPECT_FALSE(window.Pm().HasTimer(list, 10)) << right;
    EXPECT_EQ(1u, window.Count(right ? L"rbuttonup" : L"buttonup", L"list")) << right;
    // Moving without a button selects nothing any more.
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(120, 45));
    EXPECT_FALSE(static_cast<IListItemUI*>(window.C(L"i1")->GetInterface(L"ListItem"))->IsSelected())
        << right;
  }
}

TEST(UiInput, CaptionHitTestPassesOnlyStaticNonDynamicControls) {
  InputWindow window(Skin("caption=\"0,0,0,66\"", R"(<Label name="title" height="20" text="title"/>
      <Button name="btn" height="20"/>
      <HorizontalLayout height="20" isdynamic="true"><Label name="dyn"/></HorizontalLayout>
      <Label name="below" height="20"/>
      <Control/>)"),
                     L"caption");
  ASSERT_TRUE(window.OpenAside());
  HWND hwnd = window.GetHWND();
  struct Case {
    const wchar_t* name;
    LRESULT expected;
  } cases[] = {{L"title", HTCAPTION}, {L"btn", HTCLIENT}, {L"dyn", HTCLIENT}, {L"below", HTCLIENT}};
  for (const Case& c : cases) {
    POINT pt = Centre(window.C(c.name));
    ::ClientToScreen(hwnd, &pt);
    EXPECT_EQ(c.expected, ::SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y))) << c.name;
  }
  EXPECT_TRUE(WindowImplBase::IsInStaticControl(window.C(L"title")));
  EXPECT_FALSE(WindowImplBase::IsInStaticControl(window.C(L"dyn")));
}

TEST(UiInput, ATooltipShowsOnHoverInTheSkinsColours) {
  InputWindow window(Skin("tooltipbkcolor=\"#FFFFFFFF\" tooltiptextcolor=\"#FF8B8989\"",
                          R"(<Control height="100"/><Button name="tip" height="40" tooltip="最小化"/>)"),
                     L"tooltip");
  ASSERT_TRUE(window.Open(0, 0));
  HWND hwnd = window.GetHWND();
  MoveCursor(hwnd, 150, 20);
  POINT pt = Centre(window.C(L"tip"));
  MoveCursor(hwnd, pt.x, pt.y);
  HWND tip = nullptr;
  Pump(2500, [&]() {
    tip = ::FindWindowW(L"UiToolkitToolTip", nullptr);
    return tip && ::IsWindowVisible(tip);
  });
  ASSERT_TRUE(tip && ::IsWindowVisible(tip));
  Pump(100);
  RECT rc;
  ::GetWindowRect(tip, &rc);
  HDC screen = ::GetDC(nullptr);
  COLORREF border = ::GetPixel(screen, rc.left, rc.top);
  COLORREF inside = ::GetPixel(screen, rc.left + 2, rc.top + 2);
  ::ReleaseDC(nullptr, screen);
  EXPECT_EQ(RGB(0x8B, 0x89, 0x89), border);
  EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), inside);
  MoveCursor(hwnd, 150, 20);
  Pump(200, [&]() { return !::IsWindowVisible(tip); });
  EXPECT_FALSE(::IsWindowVisible(tip));
}

// A window whose handler removes (and destroys) one control when a chosen
// notification comes; the controls are Poisoned, so a later touch shows.
struct RemovingWindow : InputWindow {
  RemovingWindow(const std::string& skin, const std::wstring& tag) : InputWindow(skin, tag) {
    factory = [](const wchar_t* name) -> CControlUI* {
      const std::wstring n = name;
      if (n == L"PoisonOption") return new uitest::Poisoned<COptionUI>();
      if (n == L"PoisonCheckBox") return new uitest::Poisoned<CCheckBoxUI>();
      if (n == L"PoisonButton") return new uitest::Poisoned<CButtonUI>();
      if (n == L"PoisonLabel") return new uitest::Poisoned<CLabelUI>();
      if (n == L"PoisonLayout") return new uitest::Poisoned<CVerticalLayoutUI>();
      if (n == L"PoisonListItem") return new uitest::Poisoned<CListContainerElementUI>();
      return nullptr;
    };
  }
  void Notify(TNotifyUI& msg) override {
    InputWindow::Notify(msg);
    if (removed || msg.sType != trigger || !msg.pSender || msg.pSender->GetName() != sender) return;
    CControlUI* doomed = C(victim.c_str());
    if (!doomed || !doomed->GetParent()) return;
    removed = static_cast<CContainerUI*>(doomed->GetParent()->GetInterface(L"Container"))->Remove(doomed);
  }
  std::wstring trigger, sender, victim;
  bool removed = false;
};

// Each road by which a control's own notification (or one of the same event)
// can reach a handler that removes it: afterwards the toolkit touches it no more.
TEST(UiInput, AControlRemovedByAHandlerOfItsNotificationIsNotTouchedAgain) {
  enum Drive { kClick, kPress, kEnter, kLeave };
  struct Case {
    const char* what;
    const char* body;
    const wchar_t* trigger;
    const wchar_t* sender;  // whose notification
    const wchar_t* victim;  // the control removed, pressed or hovered
    Drive drive;
  } cases[] = {
      {"option, selectchanged", R"(<PoisonOption name="o" height="30"/>)", L"selectchanged", L"o", L"o", kClick},
      {"option, click", R"(<PoisonOption name="o" height="30"/>)", L"click", L"o", L"o", kClick},
      {"grouped option, the old one's selectchanged",
       R"(<PoisonOption name="a" height="30" group="g" selected="true"/><PoisonOption name="o" height="30" group="g"/>)",
       L"selectchanged", L"a", L"o", kClick},
      {"grouped option, a later member removed",
       R"(<PoisonOption name="o" height="30" group="g"/><PoisonOption name="a" height="30" group="g" selected="true"/>
          <PoisonOption name="c" height="30" group="g"/>)",
       L"selectchanged", L"a", L"c", kClick},
      {"auto-check box, selectchanged", R"(<PoisonCheckBox name="o" height="30" EnableAutoCheck="true"/>)",
       L"selectchanged", L"o", L"o", kPress},
      {"auto-check box, checkclick", R"(<PoisonCheckBox name="o" height="30" EnableAutoCheck="true"/>)",
       L"checkclick", L"o", L"o", kPress},
      {"button, mouseenter", R"(<PoisonButton name="o" height="30"/>)", L"mouseenter", L"o", L"o", kEnter},
      {"button, mouseleave", R"(<PoisonButton name="o" height="30"/>)", L"mouseleave", L"o", L"o", kLeave},
      {"label, mouseenter", R"(<PoisonLabel name="o" height="30" ReponseMouseEnterLeave="true"/>)",
       L"mouseenter", L"o", L"o", kEnter},
      {"button, setfocus on the press", R"(<PoisonButton name="o" height="30"/>)", L"setfocus", L"o", L"o", kPress},
      {"container, buttonup", R"(<PoisonLayout name="o" height="60"/>)", L"buttonup", L"o", L"o", kClick},
      {"list item, itemselect", R"(<PoisonListItem name="o" height="30"/>)", L"itemselect", L"o", L"o", kPress},
  };
  int n = 0;
  for (const Case& c : cases) {
    RemovingWindow window(Skin("", std::string(c.body) + R"(<Control name="rest"/>)"),
                          L"removed-" + std::to_wstring(n++));
    ASSERT_TRUE(window.OpenAside()) << c.what;
    window.trigger = c.trigger;
    window.sender = c.sender;
    window.victim = c.victim;
    HWND hwnd = window.GetHWND();
    POINT pt = Centre(window.C(L"o"));  // pressed or hovered
    POINT rest = Centre(window.C(L"rest"));
    size_t freed = uitest::FreedCount();
    // Sent, not posted: the whole event runs inside the call.
    switch (c.drive) {
      case kClick:
        ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        break;
      case kPress:
        ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        break;
      case kLeave:
        ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        pt = rest;
        // fall through
      case kEnter:
        ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        break;
    }
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(rest.x, rest.y));
    Pump(50);
    EXPECT_TRUE(window.removed) << c.what;
    EXPECT_EQ(nullptr, window.C(c.victim)) << c.what;
    EXPECT_EQ(freed + 1, uitest::FreedCount()) << c.what;
    EXPECT_TRUE(uitest::FreedStayPoisoned()) << c.what;
    // The window goes on working.
    window.Click(rest);
    EXPECT_NE(nullptr, window.C(L"rest")) << c.what;
  }
}

}  // namespace
