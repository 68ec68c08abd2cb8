#pragma once
// A skinned test window built from XML text, message pumping, pixel reads of the
// back buffer and of the screen, and PNG shots into the test output folder.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "uitoolkit/uitoolkit.h"

// Checks a rectangle's four sides.
#define EXPECT_RECT(l, t, r, b, rc) \
  do {                              \
    RECT actual_ = (rc);            \
    EXPECT_EQ(l, actual_.left);     \
    EXPECT_EQ(t, actual_.top);      \
    EXPECT_EQ(r, actual_.right);    \
    EXPECT_EQ(b, actual_.bottom);   \
  } while (0)

namespace uitest {

struct Note {
  std::wstring type;
  std::wstring sender;
  WPARAM wParam;
  LPARAM lParam;
};

class TestWindow : public WindowImplBase {
 public:
  // Writes the skin into a folder of its own (named after tag) and builds from it.
  TestWindow(const std::string& skinXml, const std::wstring& tag);
  ~TestWindow() override;

  // Creates the window with the installer's creation values and pumps until its
  // first paint. False when it was not created or never painted. The window is
  // moved top-most to x, y (screen), so real mouse input finds it; each test program
  // uses a place of its own, as they run side by side.
  bool Open(int x = 732, int y = 0);
  // Makes the controls of unknown element names (test probes).
  std::function<CControlUI*(const wchar_t*)> factory;
  CControlUI* CreateControl(const wchar_t* className) override {
    return factory ? factory(className) : nullptr;
  }
  void Notify(TNotifyUI& msg) override;
  const wchar_t* GetWindowClassName() const override { return L"UiToolkitTestWindow"; }
  CPaintManagerUI& Pm() { return m_pm; }
  template <class T>
  T* Find(const wchar_t* name, const wchar_t* iface) {
    CControlUI* c = m_pm.FindControl(name);
    return c ? static_cast<T*>(c->GetInterface(iface)) : nullptr;
  }
  // Notifications received, oldest first.
  std::vector<Note> notes;
  size_t Count(const wchar_t* type, const wchar_t* sender = nullptr) const;
  // Writes another file beside the skin (call before Open).
  void AddFile(const std::wstring& name, const std::string& text);
  bool initCalled = false;
  bool destroyed = false;

 protected:
  std::wstring GetSkinFile() override { return L"skin.xml"; }
  void InitWindow() override { initCalled = true; }
  void OnFinalMessage(HWND hwnd) override;

 private:
  std::wstring m_folder;
};

// Runs the message loop's steps (pre-filters included) for at least ms milliseconds,
// or until done() turns true.
void Pump(DWORD ms, const std::function<bool()>& done = nullptr);
// The premultiplied back-buffer pixel (0xAARRGGBB) at client point x, y.
DWORD BackPixel(CPaintManagerUI& pm, int x, int y);
// The screen's pixel (0x00RRGGBB) at a client point of the window.
DWORD ScreenPixel(HWND hwnd, int x, int y);
// Posts a mouse message at a client point (wParam: MK_ flags).
void PostMouse(HWND hwnd, UINT msg, int x, int y, WPARAM keys = 0);
// Moves the real cursor to a client point and pumps a little.
void MoveCursor(HWND hwnd, int x, int y);
// The centre of a control.
POINT Centre(CControlUI* control);

// A container that records the events it gets (type and sender).
class CEventProbeUI : public CVerticalLayoutUI {
 public:
  void DoEvent(TEventUI& event) override;
  std::vector<std::pair<int, CControlUI*>> events;
  size_t Count(int type, CControlUI* sender) const;
};

// A control that records the key events it gets and may want the Tab key.
class CKeyProbeUI : public CControlUI {
 public:
  UINT GetControlFlags() const override { return UIFLAG_TABSTOP; }
  bool IsWantTab() const override { return wantTab; }
  void DoEvent(TEventUI& event) override;
  bool wantTab = false;
  std::vector<wchar_t> keys;  // chKey of every UIEVENT_KEYDOWN
};
// Objects of Poisoned<T> are never given back to the heap: deleting one fills it
// with 0xDD and keeps it, so a later touch of a destroyed control reads the poison
// (and crashes) or shows in FreedStayPoisoned.
void KeepPoisoned(void* block, size_t size);
// False when a byte of a destroyed Poisoned<T> was written after its deletion.
bool FreedStayPoisoned();
size_t FreedCount();
template <class T>
class Poisoned : public T {
 public:
  static void operator delete(void* block, size_t size) { KeepPoisoned(block, size); }
};

// Saves the back buffer (with its alpha) and the screen under the window as PNGs
// named <name>-buffer.png and <name>-screen.png in the test output folder.
void SaveShots(CPaintManagerUI& pm, HWND hwnd, const std::string& name);

}  // namespace uitest
