// The installer window in this process, built from the shipped skin (the skin archive
// of the built installer) at the screen's DPI: its controls, where they are, the start
// page's set-up, the licence box, and the progress and completion steps driven
// through the window's own notifications.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "quorinstaller/dlginstall/dlginstall.h"
#include "quorinstaller/installer.h"
#include "quorinstaller/installmgr.h"
#include "tests/dlginstall/skinlayout.h"
#include "tests/harness/harness.h"
#include "tests/harness/windowdriver.h"
#include "utility/base/exitcodes.h"
#include "utility/quorscriptengine/quorscriptengine.h"

namespace {

// The window with its references open to the test.
class TestWindow : public CDlgInstall {
 public:
  using CDlgInstall::btnInstall_;
  using CDlgInstall::btnStart_;
  using CDlgInstall::captionRow_;
  using CDlgInstall::checkAutoStartup_;
  using CDlgInstall::checkDesktop_;
  using CDlgInstall::checkLicence_;
  using CDlgInstall::completePage_;
  using CDlgInstall::initPage_;
  using CDlgInstall::installPage_;
  using CDlgInstall::pathEdit_;
  using CDlgInstall::progress_;
  using CDlgInstall::progressLabel_;
  using CDlgInstall::tab_;
  using CDlgInstall::InitInstallPage;
  using CDlgInstall::StartInstall;
  // Gives tests the inherited m_pm, through which they find controls by name, read the scale and
  // hand the window notifications as if a timer had fired.
  CPaintManagerUI& Manager() { return m_pm; }

  std::wstring skinFile;  // the skin to build from; the shipped one when empty

 protected:
  std::wstring GetSkinFile() override { return skinFile.empty() ? CDlgInstall::GetSkinFile() : skinFile; }
};

// A fatal assertion leaves only this helper: a script error marks the test as failed, but the
// caller's next line still runs. Globals set here stay in the shared engine until something
// overwrites them.
void RunLua(const std::string& lua) {
  ASSERT_TRUE(QuorScriptEngine::GetInstance().RunScriptBuffer(lua.data(), lua.size(), "=test"));
}

lua_State* Script() { return QuorScriptEngine::GetInstance().state; }

// Numbers come back as text too, so a global holding 100 reads "100". Whatever Lua cannot turn
// into a string reads "(nil)", which differs from the string "nil" that a script's own
// tostring(nil) leaves.
std::string GlobalAsText(const char* name) {
  lua_getglobal(Script(), name);
  const char* text = lua_tolstring(Script(), -1, nullptr);
  // Copied before the pop below, because Lua guarantees the pointer only while the value is on the
  // stack.
  std::string value = text ? text : "(nil)";
  lua_settop(Script(), -2);
  return value;
}

// Lets the window's messages run for ms, or until done() holds.
template <typename F>
bool Pump(DWORD ms, F done) {
  // The elapsed time is an unsigned difference, so it stays right when the tick count wraps to
  // zero.
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A quit message is taken out and dropped: only done() or the time limit ends this loop, so
      // a closing window cannot cut a later wait short.
      if (msg.message == WM_QUIT) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Asked after the queue is drained and before the clock is read, so the condition is tested at
    // least once even with ms at 0.
    if (done()) return true;
    if (GetTickCount() - start > ms) return false;
    // Sleeps until a message arrives, but at most 20 ms, so a condition that changes without any
    // message is still noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}
void Pump(DWORD ms) {
  // The condition never holds, so messages run for the whole time.
  Pump(ms, [] { return false; });
}

// The skin archive and the instance, once per process, as start-up sets them.
class SkinEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    // Mapped as data: the installer's resources become readable without any of its code running.
    module_ = LoadLibraryExW(qtest::InstallerPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
    HRSRC info = FindResourceW(module_, MAKEINTRESOURCEW(249), L"ZIP");
    ASSERT_NE(info, nullptr);
    HGLOBAL data = LoadResource(module_, info);
    // The pointer leads straight into the mapped module, so the bytes exist only while module_
    // stays loaded.
    CPaintManagerUI::SetResourceZip(LockResource(data), SizeofResource(module_, info), L"");
  }
  void TearDown() override { CPaintManagerUI::Term(); }

 private:
  // Kept for the life of the process, because the archive bytes given to the paint manager lie
  // inside it.
  HMODULE module_ = nullptr;
};
// Registered during static initialisation, ahead of the test run; googletest owns the object and
// deletes it.
testing::Environment* const g_skin = testing::AddGlobalTestEnvironment(new SkinEnvironment);
// As the installer's static initialisation does.
const bool g_notifyMap = CDlgInstall::BuildNotifyMap();

// An unset or empty variable makes the call return 0, which gives the default of 96.
int ScreenDpi() {
  wchar_t text[16] = {};
  return GetEnvironmentVariableW(L"QUOR_SCREEN_DPI", text, 16) ? _wtoi(text) : 96;
}

// Takes the largest step not above the screen's DPI: 130 snaps to 120 and gives 125, 168 gives
// 175. Below 120 the scale is 100, and from 192 up it stays at 200.
int ExpectedScale() {
  int snapped = 96;
  for (int step : {120, 144, 168, 192})
    if (ScreenDpi() >= step) snapped = step;
  return MulDiv(snapped, 100, 96);
}

// Creates the window as start-up does and lets its first messages run.
void Create(TestWindow& window) {
  HWND hwnd = window.Create(nullptr, L"", 0x96C80000, WS_EX_WINDOWEDGE, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr);
  ASSERT_NE(hwnd, nullptr);
  Pump(300);
}

class WindowFixture : public testing::Test {
 protected:
  void SetUp() override {
    RunLua("global_product_name = '米瑞Tarvo'\n"
        "global_install_path = 'C:\\\\Program Files\\\\Ombrel\\\\MirelTarvo'\n"
        "global_startup_check_visable = true\n"
        "global_startup_check = true\n"
        "global_show_completewindow = true\n"
        "QUORSE_OnInstall = nil QUORSE_BeforeComplete = nil QUORSE_AfterComplete = nil\n");
    Create(window);
    ASSERT_NE(window.tab_, nullptr);
    ASSERT_NE(window.pathEdit_, nullptr);
    ASSERT_NE(window.progress_, nullptr);
    ASSERT_NE(window.btnStart_, nullptr);
  }
  void TearDown() override {
    if (IsWindow(window.GetHWND())) DestroyWindow(window.GetHWND());
    Pump(100);
  }

  TestWindow window;
};

using WindowScale = WindowFixture;
using WindowPage = WindowFixture;

// Checks one control against its place in the skin table. A control that is not found ends only
// this helper, so the caller goes on to the next place.
void ExpectPlace(TestWindow& window, const skin::Place& place, int scale) {
  SCOPED_TRACE(qtest::Narrow(place.name));
  CControlUI* control = window.Manager().FindControl(place.name);
  ASSERT_NE(control, nullptr);
  RECT actual = control->GetPos();
  RECT wanted = qtest::ScaleRect(place.rect, scale);
  // One pixel of slack absorbs rounding: BtnInstall's left edge, 166 units, falls at 207.5 at 125
  // %, so 207 and 208 both pass. Places that are not exact are held only to the centre check.
  if (place.exact) {
    EXPECT_NEAR(actual.left, wanted.left, 1);
    EXPECT_NEAR(actual.top, wanted.top, 1);
    EXPECT_NEAR(actual.right, wanted.right, 1);
    EXPECT_NEAR(actual.bottom, wanted.bottom, 1);
  }
  // Where the tests click: the centre of the place lies inside the control.
  POINT centre = {(wanted.left + wanted.right) / 2, (wanted.top + wanted.bottom) / 2};
  EXPECT_TRUE(PtInRect(&actual, centre)) << actual.left << "," << actual.top << ","
                                         << actual.right << "," << actual.bottom;
}

std::wstring ShotPath(const std::wstring& what, int scale) {
  std::wstring folder = qtest::JoinPath(qtest::TestOutputDir(), L"window");
  CreateDirectoryW(folder.c_str(), nullptr);
  return qtest::JoinPath(folder, what + L"@" + std::to_wstring(scale) + L".png");
}

TEST_F(WindowScale, BuiltFromTheShippedSkinAtTheScreensScale) {
  const int scale = ExpectedScale();
  EXPECT_EQ(window.Manager().GetDPIScale(), scale) << "screen at " << ScreenDpi() << " DPI";

  struct Expected {
    CControlUI* control;
    const wchar_t* className;
  } controls[] = {
      {window.tab_, L"TabLayoutUI"},           {window.initPage_, L"VerticalLayoutUI"},
      {window.installPage_, L"VerticalLayoutUI"}, {window.completePage_, L"VerticalLayoutUI"},
      {window.captionRow_, L"HorizontalLayoutUI"}, {window.btnInstall_, L"ButtonUI"},
      {window.pathEdit_, L"RichEditUI"},        {window.checkDesktop_, L"OptionUI"},
      {window.checkAutoStartup_, L"OptionUI"},  {window.checkLicence_, L"OptionUI"},
      {window.progress_, L"ProgressUI"},        {window.progressLabel_, L"LabelUI"},
      {window.btnStart_, L"ButtonUI"},
  };
  for (const Expected& e : controls) {
    ASSERT_NE(e.control, nullptr) << qtest::Narrow(e.className);
    EXPECT_STREQ(e.control->GetClass(), e.className);
  }

  HWND hwnd = window.GetHWND();
  wchar_t title[64] = {};
  GetWindowTextW(hwnd, title, 64);
  EXPECT_STREQ(title, L"米瑞Tarvo安装");
  EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
  // The path field's edit menu names its items in the window's own words.
  const EditMenuTexts& menu = window.Manager().GetEditMenuTexts();
  EXPECT_EQ(menu.undo, L"撤销(&U)");
  EXPECT_EQ(menu.paste, L"粘贴(&P)");
  EXPECT_EQ(menu.selectAll, L"全选(&A)");
  wchar_t cls[32] = {};
  GetClassNameW(hwnd, cls, 32);
  EXPECT_STREQ(cls, L"CDlgInstall");
  RECT client = {};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, MulDiv(skin::kWindowSize.cx, scale, 100));
  EXPECT_EQ(client.bottom, MulDiv(skin::kWindowSize.cy, scale, 100));

  // Page 1 first, with the folder from its global.
  EXPECT_EQ(window.tab_->GetCurSel(), 0);
  EXPECT_TRUE(window.initPage_->IsVisible());
  EXPECT_EQ(window.pathEdit_->GetText(), L"C:\\Program Files\\Ombrel\\MirelTarvo");
  for (const skin::Place* p : {&skin::kBtnInstall, &skin::kCheckLicence, &skin::kBtnLicenceLink,
                               &skin::kEditInstallPath, &skin::kBtnSelectPath,
                               &skin::kCheckDesktopLaunch, &skin::kCheckAutoStartup, &skin::kMinBtn,
                               &skin::kBtnClose})
    ExpectPlace(window, *p, scale);
  qtest::SaveScreenshot(hwnd, ShotPath(L"page1", scale));

  window.tab_->SelectItem(1, false);
  Pump(200);
  for (const skin::Place* p : {&skin::kProgressInstall, &skin::kLabelInstallValue})
    ExpectPlace(window, *p, scale);
  window.tab_->SelectItem(2, false);
  Pump(200);
  ExpectPlace(window, skin::kBtnStart, scale);
}

// How many pixels of two pictures of one area differ (all when their sizes differ).
size_t Differing(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t count = 0;
  for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

// A folder longer than the field scrolls inside the part left of the folder button:
// typed with real keys, the button shows the pixels it showed before, with the field
// focused and after it lost the focus, and the caret stays left of the button.
TEST_F(WindowScale, LongFolderScrollsInsideTheFieldBesideItsButton) {
  const int scale = ExpectedScale();
  HWND hwnd = window.GetHWND();
  CControlUI* button = window.Manager().FindControl(skin::kBtnSelectPath.name);
  ASSERT_NE(button, nullptr);
  const RECT under = button->GetPos();
  const RECT blank = {20, 120, 40, 140};  // the start page's own background
  auto clickAt = [&](const RECT& place) {
    qtest::ClickAt(qtest::ScreenPointOf(hwnd, place, scale));
    Pump(300);
  };
  clickAt(blank);
  const std::vector<COLORREF> unfocused = qtest::ScreenPixels(hwnd, under);
  clickAt(skin::kEditInstallPath.rect);
  ASSERT_TRUE(window.pathEdit_->IsFocused());
  const std::vector<COLORREF> focused = qtest::ScreenPixels(hwnd, under);

  const std::wstring tail = L"\\Ombrel Studio Shared Components\\第二层文件夹\\and a third level";
  qtest::PressKey(VK_END);
  for (size_t at = 0; at < tail.size(); at += 8) {
    qtest::TypeText(tail.substr(at, 8));
    Pump(50);
  }
  Pump(300);
  ASSERT_EQ(window.pathEdit_->GetText(), L"C:\\Program Files\\Ombrel\\MirelTarvo" + tail);
  const RECT caret = window.pathEdit_->GetCaretRect();
  EXPECT_LT(caret.left, under.left) << "the caret is under the folder button";
  EXPECT_GT(caret.left, window.pathEdit_->GetPos().left);
  EXPECT_EQ(Differing(qtest::ScreenPixels(hwnd, under), focused), 0u) << "focused";
  qtest::SaveScreenshot(hwnd, ShotPath(L"long-folder-focused", scale));

  clickAt(blank);
  EXPECT_FALSE(window.pathEdit_->IsFocused());
  EXPECT_EQ(Differing(qtest::ScreenPixels(hwnd, under), unfocused), 0u) << "unfocused";
  qtest::SaveScreenshot(hwnd, ShotPath(L"long-folder", scale));
}

TEST_F(WindowPage, PathPlaceholderReplacedEverywhereOrKept) {
  struct Case {
    const char* globals;
    const wchar_t* field;
    const wchar_t* shown;
  } cases[] = {
      {"a = 'x'", L"D:\\$a$\\$a$", L"D:\\x\\x"},
      {"a = 'x'", L"D:\\$a\\b", L"D:\\$a\\b"},                      // no closing "$"
      {"a = ''", L"D:\\$a$", L"D:\\$a$"},                           // empty global
      {"a = nil", L"D:\\$a$", L"D:\\$a$"},                          // missing global
      {"a = 7", L"$a$\\$b$", L"7\\$b$"},                            // a number, first name only
      {"a = '$a$'", L"$a$-$a$", L"$a$-$a$"},                        // a value holding itself
      {"global_install_path = ''", L"$global_install_path$", L"$global_install_path$"},
  };
  // Globals carry over from row to row, so the rows that use the name a each set it themselves.
  // The name b is never set here, which is why it stays unreplaced.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.globals);
    RunLua(c.globals);
    window.pathEdit_->SetText(c.field);
    // The window ran its set-up when it was built; running it again makes it read the new global
    // and the new field text.
    window.InitInstallPage();
    EXPECT_EQ(window.pathEdit_->GetText(), c.shown);
  }
}

// Visibility and selection are independent: the first row hides the option yet leaves it selected.
// Lua's notion of truth applies, so 1 and the string 'no' both count as true, and nil as false.
TEST_F(WindowPage, StartupOptionFollowsItsTwoGlobals) {
  struct Case {
    const char* globals;
    bool visible, selected;
  } cases[] = {
      {"global_startup_check_visable = false global_startup_check = true", false, true},
      {"global_startup_check_visable = true global_startup_check = false", true, false},
      {"global_startup_check_visable = nil global_startup_check = nil", false, false},
      {"global_startup_check_visable = 1 global_startup_check = 'no'", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.globals);
    RunLua(c.globals);
    window.InitInstallPage();
    EXPECT_EQ(window.checkAutoStartup_->IsVisible(), c.visible);
    EXPECT_EQ(window.checkAutoStartup_->IsSelected(), c.selected);
  }
}

// Goes both ways, because clearing the box alone would not show that the button comes back when it
// is ticked again.
TEST_F(WindowPage, LicenceBoxEnablesTheInstallButton) {
  ASSERT_TRUE(window.checkLicence_->IsSelected());
  EXPECT_TRUE(window.btnInstall_->IsEnabled());
  window.checkLicence_->Selected(false, true);
  EXPECT_FALSE(window.btnInstall_->IsEnabled());
  window.checkLicence_->Selected(true, true);
  EXPECT_TRUE(window.btnInstall_->IsEnabled());
}

// Counts the notices the installer sends to its listener.
struct Listener {
  // Runs on the thread that created the window, here the test's own, so notices are counted only
  // while that thread handles messages.
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INSTALL_FINISHED) ++finished;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  Listener() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QuorWindowTestListener";
    // A second listener in the same process finds the class already registered; that failure does
    // no harm, as the existing class has the same procedure.
    RegisterClassW(&wc);
    // The counter is static and shared, so each new listener starts it from zero for its own test.
    finished = 0;
    // A message-only window: never shown, yet able to receive the installer's notices.
    window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                             wc.hInstance, nullptr);
    ListenerWindow = window;
  }
  ~Listener() {
    // Cleared before the window goes, so the global never holds a destroyed handle.
    ListenerWindow = nullptr;
    DestroyWindow(window);
  }
  HWND window;
  static int finished;
};
int Listener::finished = 0;

// A worker that stays inside QUORSE_OnInstall until the event is set (10 s at most).
struct HeldWorker {
  HeldWorker() : release(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    RunLua("release_event = " + std::to_string(reinterpret_cast<uintptr_t>(release)) + "\n"
        "seen_pos = 'unset'\n"
        "function QUORSE_OnInstall()\n"
        "  GLibTab['kernel32']:Get('WaitForSingleObject')(release_event, 10000)\n"
        "  seen_pos = tostring(global_install_progress_pos)\n"
        "end");
  }
  ~HeldWorker() {
    SetEvent(release);
    CloseHandle(release);
  }
  void Release() { SetEvent(release); }
  HANDLE release;
};

// True while another thread holds the install manager's lock (a script event runs).
bool ScriptRunning() {
  std::recursive_mutex& lock = CInstallMgr::GetInstance().Lock();
  if (!lock.try_lock()) return true;
  lock.unlock();
  return false;
}

// The bar climbs by time to 98 and waits there for the worker; its ticks never wait
// for the running script, which sees no position written; completion comes once,
// however many ticks follow.
TEST_F(WindowPage, ProgressHoldsBelowTheEndUntilTheWorkIsDoneAndCompletesOnce) {
  Listener listener;
  HeldWorker worker;
  window.StartInstall();
  EXPECT_EQ(window.tab_->GetCurSel(), 1);
  EXPECT_FALSE(window.captionRow_->IsVisible());
  // Ticks faster than the timer's, once the worker is held inside its event.
  ASSERT_TRUE(qtest::WaitFor(ScriptRunning, 5000)) << "the worker did not enter its event";
  for (int i = 0; i < 60; ++i) window.Manager().SendNotify(window.progress_, L"timer", 1990);
  EXPECT_TRUE(ScriptRunning()) << "a tick waited for the running script";
  EXPECT_EQ(window.progress_->GetValue(), 98);
  EXPECT_EQ(window.progressLabel_->GetText(), L"安装中...  (98\uFF05)");
  worker.Release();
  ASSERT_TRUE(Pump(10000, [&] { return Listener::finished > 0; })) << "no completion";
  EXPECT_EQ(GlobalAsText("seen_pos"), "nil");  // no write while the event ran
  EXPECT_EQ(GlobalAsText("global_install_progress_pos"), "100");
  EXPECT_EQ(window.tab_->GetCurSel(), 2);
  EXPECT_TRUE(window.captionRow_->IsVisible());
  EXPECT_EQ(window.progressLabel_->GetText(), L"安装中...  (100\uFF05)");

  // A tick that was already queued when completion killed the timer.
  window.Manager().SendNotify(window.progress_, L"timer", 1990);
  Pump(700);
  EXPECT_EQ(Listener::finished, 1);
}

TEST_F(WindowPage, BackgroundTimerCyclesThePageImagesFromItsTag) {
  ASSERT_EQ(window.installPage_->GetTag(), 2000);
  RunLua("function QUORSE_OnInstall() GLibTab['kernel32']:Get('Sleep')(300) end");
  Listener listener;
  window.StartInstall();
  // Starting the install replaces the skin's tag with 0, and the tag then serves as the image
  // counter.
  EXPECT_EQ(window.installPage_->GetTag(), 0);
  const wchar_t* expected[] = {L"Image/InstallBk1.png", L"Image/InstallBk2.png",
                               L"Image/InstallBk0.png", L"Image/InstallBk1.png"};
  // Four ticks take the images through 1, 2, 0 and 1, so the wrap is covered, and the tag ends at
  // 1 like the last image.
  for (const wchar_t* image : expected) {
    window.Manager().SendNotify(window.installPage_, L"timer", 1989);
    EXPECT_EQ(window.installPage_->GetBkImage(), image);
  }
  EXPECT_EQ(window.installPage_->GetTag(), 1);
  // Waits for completion so that the worker is not still running when the listener and the window
  // are torn down.
  ASSERT_TRUE(Pump(10000, [&] { return Listener::finished > 0; }));
}

// The real timers: the bar's every 300 ms, the background's at the page's Tag (2000 ms
// in the shipped skin). Measured once: no tick comes early, and six or seven bar steps
// fall within the first background period.
TEST_F(WindowPage, TimersRunAtTheBarsPeriodAndThePagesTag) {
  ASSERT_EQ(window.installPage_->GetTag(), 2000);
  Listener listener;
  HeldWorker worker;
  const std::wstring firstImage = window.installPage_->GetBkImage();
  const DWORD start = GetTickCount();
  window.StartInstall();
  DWORD firstStep = 0, background = 0;
  int stepsByBackground = 0;
  ASSERT_TRUE(Pump(8000, [&] {
    const DWORD now = GetTickCount() - start;
    if (!firstStep && window.progress_->GetValue() > 0) firstStep = now;
    if (!background && window.installPage_->GetBkImage() != firstImage) {
      background = now;
      stepsByBackground = window.progress_->GetValue() / 2;
    }
    return background != 0;
  })) << "the background never changed";
  worker.Release();
  EXPECT_GE(firstStep, 280u);
  EXPECT_GE(background, 1980u);
  EXPECT_GE(stepsByBackground, 6);
  EXPECT_LE(stepsByBackground, 7);
  ASSERT_TRUE(Pump(10000, [&] { return Listener::finished > 0; }));
}

// The worker's end and the completion are apart by up to one tick: a close in between
// waits for the completion (listener told, completion page shown), then closes.
TEST_F(WindowPage, CloseAfterTheWorkersEndWaitsForTheCompletion) {
  Listener listener;
  RunLua("function QUORSE_OnInstall() end");
  window.StartInstall();
  HWND hwnd = window.GetHWND();
  MSG done = {};
  ASSERT_TRUE(qtest::WaitFor([&] {
    return PeekMessageW(&done, hwnd, WM_INSTALL_WORK_DONE, WM_INSTALL_WORK_DONE, PM_REMOVE) != 0;
  }, 10000)) << "the worker did not end";
  DispatchMessageW(&done);
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  ASSERT_TRUE(IsWindow(hwnd)) << "closed before the completion";
  ASSERT_TRUE(Pump(5000, [&] { return Listener::finished > 0; }));
  EXPECT_EQ(window.tab_->GetCurSel(), 2);
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

// A caller's listener on a thread of its own that answers slowly: told of the
// install's end, it first sends the installer window a WM_CLOSE (as another program
// may) and answers only once that send has returned.
class ClosingListener {
 public:
  explicit ClosingListener(HWND installer) {
    target = installer;
    finished = 0;
    openAfterClose = false;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, ready] {
      WNDCLASSW wc = {};
      wc.lpfnWndProc = Proc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"QuorWindowTestClosingListener";
      RegisterClassW(&wc);
      threadId_ = GetCurrentThreadId();
      window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                                wc.hInstance, nullptr);
      SetEvent(ready);
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      DestroyWindow(window_);
    });
    WaitForSingleObject(ready, 5000);
    CloseHandle(ready);
    ListenerWindow = window_;
  }
  ~ClosingListener() {
    ListenerWindow = nullptr;
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  static std::atomic<int> finished;
  static std::atomic<bool> openAfterClose;  // the installer window, once the close returned

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_INSTALL_FINISHED) return DefWindowProcW(hwnd, msg, wp, lp);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(target, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &ignored);
    openAfterClose = IsWindow(target) != FALSE;
    ++finished;
    return 0;
  }
  static HWND target;
  std::thread thread_;
  DWORD threadId_ = 0;
  HWND window_ = nullptr;
};
std::atomic<int> ClosingListener::finished{0};
std::atomic<bool> ClosingListener::openAfterClose{false};
HWND ClosingListener::target = nullptr;

// The listener notice lets messages sent to the window run while it waits: a WM_CLOSE
// sent meanwhile is refused, the completion runs to its end, and the window closes
// after it.
TEST_F(WindowPage, CloseSentDuringTheListenerNoticeWaitsForTheCompletion) {
  RunLua("function QUORSE_OnInstall() end");
  HWND hwnd = window.GetHWND();
  ClosingListener listener(hwnd);
  window.StartInstall();
  ASSERT_TRUE(Pump(10000, [&] { return ClosingListener::finished > 0 || !IsWindow(hwnd); }));
  EXPECT_TRUE(ClosingListener::openAfterClose) << "closed inside the listener notice";
  ASSERT_TRUE(IsWindow(hwnd));
  Pump(200);
  EXPECT_EQ(window.tab_->GetCurSel(), 2);
  EXPECT_TRUE(window.captionRow_->IsVisible());
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

// The shipped skin without the element of that name (and what it holds), written to a
// file of the test's own; empty when that fails.
std::wstring SkinWithout(const wchar_t* name) {
  std::vector<unsigned char> bytes;
  if (!CPaintManagerUI::LoadSkinFile(L"Layout/Layout.xml", &bytes)) return L"";
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8)) return L"";
  pugi::xml_node node = doc.find_node(
      [name](pugi::xml_node n) { return wcscmp(n.attribute(L"name").value(), name) == 0; });
  if (!node || !node.parent().remove_child(node)) return L"";
  std::wstring file = qtest::JoinPath(qtest::MakeTempDir(L"skin"), std::wstring(L"without-") + name + L".xml");
  return doc.save_file(file.c_str(), L"  ", pugi::format_default, pugi::encoding_utf8) ? file : L"";
}

// A skin without the completion page, or without its start button, still completes
// the install: the listener is told, and the product starts at once, or from the close
// button where the completion page is there to show.
TEST_F(WindowPage, CompletionWithoutItsPagesControlsStillCompletes) {
  DestroyWindow(window.GetHWND());  // the windows of the cases take its place
  const std::wstring folder = qtest::MakeTempDir(L"product");
  const std::wstring product = qtest::JoinPath(folder, L"MirelTarvo.exe");
  wchar_t testBin[MAX_PATH] = {};
  GetEnvironmentVariableW(L"QUOR_TESTBIN", testBin, MAX_PATH);
  ASSERT_TRUE(CopyFileW(qtest::JoinPath(testBin, L"marker.exe").c_str(), product.c_str(), FALSE));
  RunLua("global_install_path = " + qtest::LuaString(folder) + "\n"
         "global_main_app_name = 'MirelTarvo.exe'\n"
         "function QUORSE_OnInstall() end\n"
         "function QUORSE_AfterComplete() after_complete = after_complete + 1 end");
  struct Case {
    const wchar_t* missing;
    const char* showPage;  // global_show_completewindow
    bool pageShown;
  } cases[] = {
      {L"BtnStart", "true", true},
      {L"BtnStart", "false", false},
      {L"VertCompleteView", "true", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qtest::Narrow(c.missing) + " missing, completion page wanted: " + c.showPage);
    DeleteFileW((product + L".ran").c_str());
    RunLua(std::string("global_show_completewindow = ") + c.showPage + " after_complete = 0");
    Listener listener;
    TestWindow w;
    w.skinFile = SkinWithout(c.missing);
    ASSERT_FALSE(w.skinFile.empty());
    Create(w);
    HWND hwnd = w.GetHWND();
    ASSERT_NE(w.progress_, nullptr);
    ASSERT_EQ(w.btnStart_, nullptr);
    w.StartInstall();
    ASSERT_TRUE(Pump(10000, [&] { return Listener::finished > 0; })) << "no completion";
    if (c.pageShown) {
      Pump(500);
      EXPECT_EQ(w.tab_->GetCurSel(), 2);
      EXPECT_TRUE(IsWindow(hwnd));
      EXPECT_EQ(GlobalAsText("after_complete"), "0");
      qtest::SaveScreenshot(hwnd, ShotPath(L"page3-without-BtnStart", ExpectedScale()));
      qtest::ClickAt(qtest::ScreenPointOf(hwnd, skin::kBtnClose.rect, ExpectedScale()));
    }
    EXPECT_TRUE(Pump(5000, [&] { return !IsWindow(hwnd); })) << "the window stayed";
    EXPECT_EQ(GlobalAsText("after_complete"), "1");
    EXPECT_TRUE(qtest::WaitFor([&] { return qtest::FileExists(product + L".ran"); }, 10000))
        << "the product did not start";
    EXPECT_EQ(Listener::finished, 1);
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    Pump(100);
  }
}

int ThrowOnInstallEvent(lua_State* L) {
  const char* key = lua_tolstring(L, 2, nullptr);
  if (key && strcmp(key, "QUORSE_OnInstall") == 0) throw std::runtime_error("worker failure");
  lua_pushnil(L);
  return 1;
}

// An exception that reaches the install worker ends the run with the exit code of a
// script failure without its box: no completion, no listener notice.
TEST_F(WindowPage, WorkerExceptionEndsTheRunWithoutCompletion) {
  EXPECT_EXIT({
    Listener listener;
    RunLua("QUORSE_OnInstall = nil");
    lua_State* L = Script();
    lua_pushglobaltable(L);
    lua_newtable(L);
    lua_pushcfunction(L, ThrowOnInstallEvent);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_settop(L, -2);
    window.StartInstall();
    Pump(5000, [&] { return Listener::finished > 0; });
    fprintf(stderr, "completed: %d\n", Listener::finished);
  }, testing::ExitedWithCode(kExitScriptFailedQuietly), "");
}

}  // namespace
