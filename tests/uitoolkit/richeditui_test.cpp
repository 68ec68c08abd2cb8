// The rich edit: its attributes, the text padding rule at several scales, the
// resource switch, and in a layered window under Xvfb the tip value, typing, the
// painted caret, select-all on focus, the edit menu switch, the focused colours
// and the alpha option.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/uitoolkit/uitest_support.h"
#include "uitoolkit/uitoolkit.h"

namespace {
using uitest::BackPixel;
using uitest::PostMouse;
using uitest::Pump;
using uitest::TestWindow;

// ---- without a window -------------------------------------------------------

struct PaddingCase {
  const char* what;
  int dpi;                       // the window's DPI when the padding is read
  bool setInWindow;              // textpadding applied while the control is in the window
  std::vector<std::pair<std::wstring, std::wstring>> attributes;
  RECT want;
};

TEST(RichEditAttributes, TextPaddingFollowsBothDpiSwitches) {
  const std::pair<std::wstring, std::wstring> padding = {L"textpadding", L"15,8,0,8"};
  const std::pair<std::wstring, std::wstring> richDpi = {L"RichEditDpiTextPadding", L"true"};
  const std::pair<std::wstring, std::wstring> noDpi = {L"DPITextPadding", L"false"};
  const PaddingCase cases[] = {
      {"stored at 100 %, read at 150 % with the switch", 144, false, {padding, richDpi}, {23, 12, 0, 12}},
      {"DPITextPadding off wins", 144, false, {padding, richDpi, noDpi}, {15, 8, 0, 8}},
      {"without the switch", 144, false, {padding}, {15, 8, 0, 8}},
      {"at 100 %", 96, false, {padding, richDpi}, {15, 8, 0, 8}},
      {"at 125 %", 120, false, {padding, richDpi}, {19, 10, 0, 10}},
      {"set at 150 %, read without the switch: scaled once", 144, true, {padding}, {23, 12, 0, 12}},
      {"set at 150 %, read with the switch: scaled twice", 144, true, {padding, richDpi}, {35, 18, 0, 18}},
  };
  for (const PaddingCase& c : cases) {
    CPaintManagerUI pm;
    CRichEditUI edit;
    if (c.setInWindow) {
      pm.SetDPI(c.dpi);
      edit.SetManager(&pm, nullptr, false);
    }
    for (const auto& a : c.attributes) edit.SetAttribute(a.first, a.second);
    if (!c.setInWindow) {
      edit.SetManager(&pm, nullptr, false);
      pm.SetDPI(c.dpi);
    }
    RECT got = edit.GetTextPadding();
    EXPECT_EQ(got.left, c.want.left) << c.what;
    EXPECT_EQ(got.top, c.want.top) << c.what;
    EXPECT_EQ(got.right, c.want.right) << c.what;
    EXPECT_EQ(got.bottom, c.want.bottom) << c.what;
  }
}

TEST(RichEditAttributes, DefaultsExtensionsAndUnknownNames) {
  CRichEditUI edit;
  EXPECT_STREQ(edit.GetClass(), L"RichEditUI");
  EXPECT_EQ(edit.GetInterface(L"RichEdit"), &edit);
  EXPECT_EQ(edit.GetInterface(L"Container"), static_cast<CContainerUI*>(&edit));
  EXPECT_EQ(edit.GetTipValueColor(), 0xFFBAC0C5u);
  EXPECT_TRUE(edit.IsWantMenu());
  EXPECT_TRUE(edit.IsFirstFocus());
  EXPECT_FALSE(edit.IsAutoSelAll());
  EXPECT_FALSE(edit.IsEnabledAlpha());

  edit.SetAttribute(L"WantMenu", L"false");
  edit.SetAttribute(L"EnabledAlpha", L"yes");
  edit.SetAttribute(L"autoselall", L"on");
  edit.SetAttribute(L"firstfocus", L"0");
  edit.SetAttribute(L"TipValuePadding", L"10,0,0,0");
  edit.SetAttribute(L"tipvaluealign", L"right");
  edit.SetAttribute(L"CaretFollowTextColor", L"TRUE");  // any other word is true
  EXPECT_FALSE(edit.IsWantMenu());
  EXPECT_TRUE(edit.IsEnabledAlpha());
  EXPECT_TRUE(edit.IsAutoSelAll());
  EXPECT_FALSE(edit.IsFirstFocus());
  EXPECT_EQ(edit.GetTipValuePadding().left, 10);
  EXPECT_EQ(edit.GetTipValueAlign(), UINT(DT_RIGHT));
  EXPECT_TRUE(edit.IsCaretFollowTextColor());

  // Names no parser of the chain knows end in the custom map; names are exact.
  edit.SetAttribute(L"EditWndUseCtrlBk", L"true");
  edit.SetAttribute(L"nativebkcolor", L"FF333333");
  edit.SetAttribute(L"wantmenu", L"true");
  EXPECT_EQ(edit.GetCustomAttribute(L"EditWndUseCtrlBk"), L"true");
  EXPECT_EQ(edit.GetCustomAttribute(L"nativebkcolor"), L"FF333333");
  EXPECT_EQ(edit.GetCustomAttribute(L"wantmenu"), L"true");
  EXPECT_FALSE(edit.IsWantMenu());
  EXPECT_EQ(edit.GetFocusedBkColor(), 0u);
}

TEST(RichEditAttributes, SwitchResTakesTheEntryOfTheSet) {
  CResourceManager& resources = CResourceManager::GetInstance();
  resources.Clear();
  resources.AddImage(L"n1", L"file='n1.png'");
  resources.AddImage(L"h1", L"file='h1.png'");
  resources.AddImage(L"f1", L"file='f1.png'");
  resources.AddColor(L"tip1", 0xFF112233);
  resources.AddColor(L"bk1", 0xFF445566);
  resources.AddColor(L"text1", 0xFF778899);
  CRichEditUI edit;
  edit.SetAttribute(L"normalimage", L"file='n0.png'");
  edit.SetAttribute(L"NormalImageSwitchRes", L"n0;n1;");
  edit.SetAttribute(L"HotImageSwitchRes", L"h0;h1;");
  edit.SetAttribute(L"FocusImageSwitchRes", L"f0;f1;");
  edit.SetAttribute(L"TipTextColorSwitchRes", L"tip0;tip1;");
  edit.SetAttribute(L"NativeBkColorSwitchRes", L"bk0;bk1;");
  edit.SetAttribute(L"NativeTextColorSwitchRes", L"text0;text1");  // the last piece has no ";"
  edit.SwitchRes(1);
  EXPECT_EQ(edit.GetNormalImage(), L"file='n1.png'");
  EXPECT_EQ(edit.GetHotImage(), L"file='h1.png'");
  EXPECT_EQ(edit.GetFocusedImage(), L"file='f1.png'");
  EXPECT_EQ(edit.GetTipValueColor(), 0xFF112233u);
  EXPECT_EQ(edit.GetFocusedBkColor(), 0xFF445566u);
  EXPECT_EQ(edit.GetFocusedTextColor(), 0u);  // its list has one entry only
  edit.SwitchRes(0);  // missing keys give the empty image and colour 0
  EXPECT_EQ(edit.GetNormalImage(), L"");
  EXPECT_EQ(edit.GetTipValueColor(), 0u);
  edit.SwitchRes(5);  // beyond every list: nothing changes
  EXPECT_EQ(edit.GetFocusedBkColor(), 0u);
  resources.Clear();
}

// ---- in a window --------------------------------------------------------------

const int kFieldTop = 40;

// rootColor empty: the window is transparent under the field.
std::string Skin(const std::string& editAttributes, const std::string& rootColor) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"400,120\" bktrans=\"true\" normaltab=\"false\">\n"
         "<Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>\n"
         "<VerticalLayout name=\"root\" " + (rootColor.empty() ? "" : "bkcolor=\"" + rootColor + "\"") + ">\n"
         "  <Control height=\"40\"/>\n"
         "  <HorizontalLayout height=\"32\">\n"
         "    <RichEdit name=\"edit\" width=\"380\" multiline=\"false\" rich=\"false\" autohscroll=\"true\" "
         "wantreturn=\"false\" wanttab=\"false\" transparent=\"true\" textcolor=\"FF333333\" "
         "textpadding=\"15,8,0,8\" TabSuppot=\"true\" " +
         editAttributes +
         "/>\n"
         "  </HorizontalLayout>\n"
         "  <Button name=\"other\" height=\"30\" TabSuppot=\"true\" bkcolor=\"#FF808080\"/>\n"
         "  <Control/>\n"
         "</VerticalLayout>\n</Window>";
}

struct Field {
  explicit Field(const std::string& editAttributes, const std::wstring& tag, int dpi = 0,
                 const std::string& rootColor = "#FFF0F0F0")
      : window(Skin(editAttributes, rootColor), tag) {
    opened = window.Open();
    if (!opened) return;
    // Far from where other tests' windows open: some of them read the screen.
    ::SetWindowPos(window.GetHWND(), nullptr, 660, 780, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (dpi) {
      CPaintManagerUI::SetAllDPI(dpi);
      Pump(200);
    }
    edit = window.Find<CRichEditUI>(L"edit", L"RichEdit");
    hwnd = window.GetHWND();
  }
  ~Field() {
    if (CPaintManagerUI::GetAllDPI() != 96) CPaintManagerUI::SetAllDPI(96);
  }
  CPaintManagerUI& pm() { return window.Pm(); }
  void Click(int x, int y, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
    PostMouse(hwnd, down, x, y, down == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON);
    PostMouse(hwnd, up, x, y, 0);
    Pump(150);
  }
  void ClickField(int dx = 40) {
    const RECT& rc = edit->GetPos();
    Click(rc.left + dx, (rc.top + rc.bottom) / 2);
  }
  void Keys(const char* keys) {
    for (const char* k = keys; *k; ++k) {
      WORD vk = WORD(*k >= 'a' && *k <= 'z' ? *k - 'a' + 'A' : *k);
      LPARAM scan = LPARAM(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
      ::PostMessageW(hwnd, WM_KEYDOWN, vk, 1 | scan);
      ::PostMessageW(hwnd, WM_KEYUP, vk, 1 | scan | (LPARAM(3) << 30));
    }
  }
  bool WaitText(const std::wstring& want) {
    Pump(3000, [&] { return edit->GetText() == want; });
    return edit->GetText() == want;
  }
  // Pixels of a rectangle of the back buffer that match.
  int Count(const RECT& rc, const std::function<bool(DWORD)>& match) {
    int n = 0;
    for (LONG y = rc.top; y < rc.bottom; ++y)
      for (LONG x = rc.left; x < rc.right; ++x)
        if (match(BackPixel(pm(), x, y))) ++n;
    return n;
  }
  // The leftmost column of a rectangle holding a pixel that matches, or -1.
  int LeftmostColumn(const RECT& rc, const std::function<bool(DWORD)>& match) {
    for (LONG x = rc.left; x < rc.right; ++x)
      for (LONG y = rc.top; y < rc.bottom; ++y)
        if (match(BackPixel(pm(), x, y))) return int(x);
    return -1;
  }

  TestWindow window;
  bool opened = false;
  CRichEditUI* edit = nullptr;
  HWND hwnd = nullptr;
};

// A window whose handler removes (and destroys) the field when a chosen
// notification of it comes; the field is Poisoned, so a later touch shows.
struct RemovingField : TestWindow {
  explicit RemovingField(const std::wstring& trigger, const std::wstring& tag)
      : TestWindow(PoisonedSkin(), tag), trigger(trigger) {
    factory = [](const wchar_t* name) -> CControlUI* {
      return wcscmp(name, L"PoisonRichEdit") == 0 ? new uitest::Poisoned<CRichEditUI>() : nullptr;
    };
  }
  static std::string PoisonedSkin() {
    std::string skin = Skin("", "#FFF0F0F0");
    skin.replace(skin.find("<RichEdit "), 10, "<PoisonRichEdit ");
    return skin;
  }
  void Notify(TNotifyUI& msg) override {
    TestWindow::Notify(msg);
    if (removed || msg.sType != trigger || !msg.pSender || msg.pSender->GetName() != L"edit") return;
    removed = static_cast<CContainerUI*>(msg.pSender->GetParent()->GetInterface(L"Container"))->Remove(msg.pSender);
  }
  std::wstring trigger;
  bool removed = false;
};

TEST(RichEditWindow, AFieldRemovedByAHandlerOfItsNotificationIsNotTouchedAgain) {
  enum Drive { kType, kSetText, kClick };
  struct {
    const char* what;
    const wchar_t* trigger;
    Drive drive;
  } cases[] = {
      {"typing, textchanged", L"textchanged", kType},
      {"SetText, textchanged", L"textchanged", kSetText},
      {"a click into it, setfocus", L"setfocus", kClick},
  };
  int n = 0;
  for (const auto& c : cases) {
    RemovingField window(c.trigger, L"richedit-removed-" + std::to_wstring(n++));
    ASSERT_TRUE(window.Open()) << c.what;
    HWND hwnd = window.GetHWND();
    ::SetWindowPos(hwnd, nullptr, 660, 780, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    auto* edit = window.Find<CRichEditUI>(L"edit", L"RichEdit");
    ASSERT_NE(edit, nullptr) << c.what;
    ASSERT_NE(edit->GetTextHost(), nullptr) << c.what;
    POINT pt = uitest::Centre(edit);
    size_t freed = uitest::FreedCount();
    // Sent, not posted: the whole event runs inside the call.
    switch (c.drive) {
      case kType:
        edit->SetFocus();
        ::SendMessageW(hwnd, WM_CHAR, L'a', 1);
        break;
      case kSetText:
        edit->SetText(L"D:\\x");
        break;
      case kClick:
        ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        break;
    }
    EXPECT_TRUE(window.removed) << c.what;
    EXPECT_EQ(nullptr, window.Pm().FindControl(L"edit")) << c.what;
    EXPECT_EQ(freed + 1, uitest::FreedCount()) << c.what;
    EXPECT_TRUE(uitest::FreedStayPoisoned()) << c.what;
    // The window goes on working: keys and a click on the other control.
    ::SendMessageW(hwnd, WM_CHAR, L'b', 1);
    POINT other = uitest::Centre(window.Pm().FindControl(L"other"));
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(other.x, other.y));
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(other.x, other.y));
    Pump(50);
    EXPECT_EQ(1u, window.Count(L"click", L"other")) << c.what;
  }
}

TEST(RichEditWindow, TypingReachesTheTextAndTellsTheWindow) {
  Field f("", L"richedit-typing");
  ASSERT_TRUE(f.opened);
  ASSERT_NE(f.edit, nullptr);
  ASSERT_NE(f.edit->GetTextHost(), nullptr);
  f.ClickField();
  EXPECT_TRUE(f.edit->IsFocused());
  f.Keys("abc");
  EXPECT_TRUE(f.WaitText(L"abc"));
  EXPECT_GE(f.window.Count(L"textchanged", L"edit"), 3u);
  f.Keys("\b");
  EXPECT_TRUE(f.WaitText(L"ab"));
  // Return is not the field's: the line stays one line.
  f.Keys("\r");
  Pump(100);
  EXPECT_EQ(f.edit->GetText(), L"ab");
  f.edit->SetText(L"C:\\One\r\nTwo");
  EXPECT_EQ(f.edit->GetText(), L"C:\\One");
  uitest::SaveShots(f.pm(), f.hwnd, "richedit-typing");
}

// The window's message loop consumes the Return key before it is dispatched; one
// sent to the window straight goes in only where the field wants it.
TEST(RichEditWindow, ReturnFollowsWantReturn) {
  struct {
    const char* attributes;
    bool lineEnd;
  } cases[] = {
      {"multiline=\"true\"", false},
      {"multiline=\"true\" wantreturn=\"true\"", true},
  };
  for (const auto& c : cases) {
    Field f(c.attributes, L"richedit-return");
    ASSERT_TRUE(f.opened);
    f.ClickField();
    f.Keys("a");
    Pump(2000, [&] { return f.edit->GetText() == L"a"; });
    ::SendMessageW(f.hwnd, WM_KEYDOWN, VK_RETURN, 1 | (LPARAM(::MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC)) << 16));
    f.Keys("b");
    Pump(2000, [&] { return f.edit->GetText().find(L'b') != std::wstring::npos; });
    const std::wstring text = f.edit->GetText();
    EXPECT_EQ(text.find(L'\r') != std::wstring::npos, c.lineEnd) << c.attributes;
    EXPECT_EQ(text.front(), L'a') << c.attributes;
  }
}

TEST(RichEditWindow, TabLeavesAFieldThatDoesNotWantIt) {
  Field f("", L"richedit-tab");
  ASSERT_TRUE(f.opened);
  f.ClickField();
  ASSERT_TRUE(f.edit->IsFocused());
  f.Keys("\t");
  Pump(150);
  EXPECT_FALSE(f.edit->IsFocused());
  EXPECT_EQ(f.pm().GetFocus(), f.pm().FindControl(L"other"));
  EXPECT_EQ(f.edit->GetText(), L"");
}

struct TipCase {
  const char* attributes;
  bool focus;
  const char* typed;
  bool shown;
};

TEST(RichEditWindow, TipValueShowsWhileEmptyAndUnfocusedOrAsked) {
  const TipCase cases[] = {
      {"tipvalue=\"WWWW\" tipvaluecolor=\"#FFFF0000\"", false, "", true},
      {"tipvalue=\"WWWW\" tipvaluecolor=\"#FFFF0000\"", true, "", false},
      {"tipvalue=\"WWWW\" tipvaluecolor=\"#FFFF0000\" FocusShowTipValue=\"true\"", true, "", true},
      {"tipvalue=\"WWWW\" tipvaluecolor=\"#FFFF0000\" FocusShowTipValue=\"true\"", true, "x", false},
  };
  int index = 0;
  for (const TipCase& c : cases) {
    Field f(c.attributes, L"richedit-tip" + std::to_wstring(index));
    ASSERT_TRUE(f.opened);
    if (c.focus) f.ClickField();
    if (*c.typed) {
      f.Keys(c.typed);
      f.WaitText(L"x");
    }
    Pump(100);
    EXPECT_EQ(f.edit->IsTipValueShown(), c.shown) << c.attributes << " focus " << c.focus;
    int red = f.Count(f.edit->GetTipValueRect(), [](DWORD p) { return p == 0xFFFF0000u; });
    EXPECT_EQ(red > 0, c.shown) << c.attributes << " focus " << c.focus << ": " << red;
    if (index == 0) uitest::SaveShots(f.pm(), f.hwnd, "richedit-tipvalue");
    ++index;
  }
}

TEST(RichEditWindow, TipValuePaddingMovesTheTipByPixelsAtEveryScale) {
  auto isTip = [](DWORD p) { return p == 0xFFFF0000u; };
  for (int dpi : {96, 144}) {
    Field plain("tipvalue=\"WWWW\" tipvaluecolor=\"#FFFF0000\"", L"richedit-tippad0", dpi);
    ASSERT_TRUE(plain.opened);
    int x0 = plain.LeftmostColumn(plain.edit->GetPos(), isTip);
    Field padded("tipvalue=\"WWWW\" tipvaluecolor=\"#FFFF0000\" TipValuePadding=\"10,0,0,0\"",
                 L"richedit-tippad10", dpi);
    ASSERT_TRUE(padded.opened);
    int x1 = padded.LeftmostColumn(padded.edit->GetPos(), isTip);
    ASSERT_GE(x0, 0) << dpi;
    EXPECT_EQ(x1 - x0, 10) << dpi;
  }
}

struct CaretCase {
  const char* attributes;
  DWORD color;
};

TEST(RichEditWindow, CaretIsPaintedInTheTextColourOrBlack) {
  const CaretCase cases[] = {
      {"CaretFollowTextColor=\"true\"", 0xFF333333u},
      {"", 0xFF000000u},
  };
  for (const CaretCase& c : cases) {
    Field f(c.attributes, L"richedit-caret");
    ASSERT_TRUE(f.opened);
    f.ClickField();
    f.Keys("www");
    ASSERT_TRUE(f.WaitText(L"www"));
    // The caret blinks: wait for its visible phase and paint it at once.
    Pump(1500, [&] { return f.edit->IsCaretPainted(); });
    ASSERT_TRUE(f.edit->IsCaretPainted()) << c.attributes;
    f.pm().Paint();
    RECT caret = f.edit->GetCaretRect();
    EXPECT_GE(caret.right - caret.left, 1);
    EXPECT_GT(caret.bottom - caret.top, 8);
    RECT area = f.edit->GetTextArea();
    EXPECT_GT(caret.left, area.left + 10);  // after the typed text
    EXPECT_EQ(BackPixel(f.pm(), caret.left, (caret.top + caret.bottom) / 2), c.color) << c.attributes;
    if (c.color == 0xFF333333u) uitest::SaveShots(f.pm(), f.hwnd, "richedit-caret");
    // Without the focus there is no caret.
    f.Click(10, 100);
    EXPECT_FALSE(f.edit->IsFocused());
    EXPECT_FALSE(f.edit->IsCaretPainted());
  }
}

TEST(RichEditWindow, AutoSelAllSelectsOnTheFirstClickAndPlacesTheCaretOnTheSecond) {
  Field f("autoselall=\"true\" text=\"D:\\Games\\Tarvo\"", L"richedit-selall");
  ASSERT_TRUE(f.opened);
  long start = -1, end = -1;
  f.ClickField(30);
  EXPECT_TRUE(f.edit->IsFocused());
  EXPECT_FALSE(f.edit->IsSelAllClick());
  f.edit->GetSel(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_GE(end, 14);
  EXPECT_FALSE(f.edit->IsCaretPainted());
  uitest::SaveShots(f.pm(), f.hwnd, "richedit-selall");
  f.ClickField(30);
  f.edit->GetSel(&start, &end);
  EXPECT_EQ(start, end);
  EXPECT_GT(start, 0);
  EXPECT_LT(start, 14);
  // Leaving and coming back selects everything again.
  f.Click(10, 100);
  f.ClickField(30);
  f.edit->GetSel(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_GE(end, 14);
}

TEST(RichEditWindow, WithoutAutoSelAllTheFirstClickPlacesTheCaret) {
  Field f("text=\"D:\\Games\\Tarvo\"", L"richedit-noselall");
  ASSERT_TRUE(f.opened);
  f.ClickField(30);
  long start = -1, end = -1;
  f.edit->GetSel(&start, &end);
  EXPECT_EQ(start, end);
  EXPECT_LT(start, 14);
}

// Looks for the edit menu while the window's thread is inside the menu's own loop,
// then closes it.
struct MenuWatch {
  static MenuWatch*& Current() {
    static MenuWatch* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    MenuWatch* w = Current();
    if (!w) return;
    HWND menu = ::FindWindowW(L"#32768", nullptr);
    if (menu && ::IsWindowVisible(menu)) {
      w->seen = true;
      HMENU items = reinterpret_cast<HMENU>(::SendMessageW(menu, MN_GETHMENU, 0, 0));
      w->items = ::GetMenuItemCount(items);
      wchar_t text[64] = {};
      ::GetMenuStringW(items, 8, text, 64, MF_BYPOSITION);
      w->last = text;
      ::EndMenu();
    }
  }
  MenuWatch() {
    Current() = this;
    timer = ::SetTimer(nullptr, 0, 50, &MenuWatch::Tick);
  }
  ~MenuWatch() {
    ::KillTimer(nullptr, timer);
    Current() = nullptr;
  }
  UINT_PTR timer = 0;
  bool seen = false;
  int items = 0;
  std::wstring last;  // the last item's text
};

TEST(RichEditWindow, RightClickShowsTheEditMenuUnlessWantMenuIsOff) {
  for (bool want : {true, false}) {
    Field f(want ? "text=\"abc\"" : "text=\"abc\" WantMenu=\"false\"", L"richedit-menu");
    ASSERT_TRUE(f.opened);
    // The window names the items.
    f.pm().SetEditMenuTexts(
        EditMenuTexts{L"Undo", L"Redo", L"Cut", L"Copy", L"Paste", L"Delete", L"Select all"});
    MenuWatch watch;
    const RECT& rc = f.edit->GetPos();
    f.Click(rc.left + 40, (rc.top + rc.bottom) / 2, WM_RBUTTONDOWN, WM_RBUTTONUP);
    Pump(400, [&] { return watch.seen; });
    EXPECT_EQ(watch.seen, want);
    if (want) {
      EXPECT_EQ(watch.items, 9);  // undo, redo, -, cut, copy, paste, delete, -, select all
      EXPECT_EQ(watch.last, L"Select all");
    }
  }
}

TEST(RichEditWindow, FocusedColoursComeFromTheKeyListsOnly) {
  CResourceManager& resources = CResourceManager::GetInstance();
  resources.Clear();
  resources.AddColor(L"focusbk", 0xFF00FF00);
  resources.AddColor(L"focustext", 0xFFFF0000);
  Field f("text=\"WWWW\" NativeBkColorSwitchRes=\"focusbk;\" NativeTextColorSwitchRes=\"focustext;\"",
          L"richedit-focuscolour");
  ASSERT_TRUE(f.opened);
  f.pm().SwitchRes(0);
  Pump(50);
  RECT area = f.edit->GetTextArea();
  auto green = [](DWORD p) { return p == 0xFF00FF00u; };
  auto reddish = [](DWORD p) { return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40; };
  EXPECT_EQ(f.Count(f.edit->GetPos(), green), 0);
  EXPECT_EQ(f.Count(area, reddish), 0);
  f.ClickField(200);
  Pump(100);
  EXPECT_GT(f.Count(f.edit->GetPos(), green), 1000);
  EXPECT_GT(f.Count(area, reddish), 10);
  uitest::SaveShots(f.pm(), f.hwnd, "richedit-focuscolour");
  f.Click(10, 100);
  Pump(100);
  EXPECT_EQ(f.Count(f.edit->GetPos(), green), 0);
  EXPECT_EQ(f.Count(area, reddish), 0);
  EXPECT_EQ(f.edit->GetTextHost()->GetTextColor(), RGB(0x33, 0x33, 0x33));
  resources.Clear();
}

struct AlphaCase {
  const char* root;  // colour under the field, empty for none
  bool option;
  int minAlpha, maxAlpha;  // over the text pixels
};

TEST(RichEditWindow, TextAlphaWithAndWithoutTheAlphaOption) {
  const AlphaCase cases[] = {
      {"#FFF0F0F0", false, 255, 255},  // never a hole over an opaque background
      {"#FFF0F0F0", true, 255, 255},   // the first pixel's alpha, opaque here
      {"", false, 1, 255},             // the text's own coverage where nothing is under it
      {"", true, 1, 0x33},             // the brightness of the text colour FF333333
  };
  for (const AlphaCase& c : cases) {
    Field f(c.option ? "text=\"WWWW\" EnabledAlpha=\"true\"" : "text=\"WWWW\"", L"richedit-alpha", 0, c.root);
    ASSERT_TRUE(f.opened);
    RECT area = f.edit->GetTextArea();
    DWORD under = BackPixel(f.pm(), area.right - 1, area.bottom - 1);
    int text = 0, low = 256, high = -1;
    for (LONG y = area.top; y < area.bottom; ++y) {
      for (LONG x = area.left; x < area.right; ++x) {
        DWORD p = BackPixel(f.pm(), x, y);
        if (p == under) continue;
        int a = int(p >> 24);
        ++text;
        low = std::min(low, a);
        high = std::max(high, a);
      }
    }
    EXPECT_GT(text, 20) << c.root << " " << c.option;
    EXPECT_GE(low, c.minAlpha) << c.root << " " << c.option;
    EXPECT_LE(high, c.maxAlpha) << c.root << " " << c.option;
    if (!*c.root) {
      EXPECT_GT(high, c.maxAlpha / 2) << c.option;
    }
    if (!*c.root && !c.option) uitest::SaveShots(f.pm(), f.hwnd, "richedit-transparent");
  }
}

TEST(RichEditWindow, TextAreaAndFontFollowTheWindowScale) {
  int caretHeight[2] = {0, 0};
  for (int dpi : {96, 144}) {
    Field f("RichEditDpiTextPadding=\"true\"", L"richedit-dpi", dpi);
    ASSERT_TRUE(f.opened);
    int scale = dpi == 96 ? 100 : 150;
    RECT rc = f.edit->GetPos(), area = f.edit->GetTextArea();
    EXPECT_EQ(rc.right - rc.left, 380 * scale / 100);
    EXPECT_EQ(area.left - rc.left, ::MulDiv(15, scale, 100));
    EXPECT_EQ(area.top - rc.top, 8 * scale / 100);
    EXPECT_EQ(rc.bottom - area.bottom, 8 * scale / 100);
    EXPECT_EQ(f.edit->GetTextHost()->GetClientRect().left, area.left);
    f.ClickField();
    f.Keys("abc");
    EXPECT_TRUE(f.WaitText(L"abc"));
    caretHeight[dpi == 144] = f.edit->GetCaretRect().bottom - f.edit->GetCaretRect().top;
    if (dpi == 144) uitest::SaveShots(f.pm(), f.hwnd, "richedit-150");
  }
  // The text services were given the font made for the new scale.
  EXPECT_GT(caretHeight[0], 8);
  EXPECT_GE(caretHeight[1] * 100, caretHeight[0] * 130);
}

}  // namespace
