// The text-services host in a small layered window of the test's own: typing through
// the window's key messages, the text read back, the drawn pixels and the caret.
#include "uitoolkit/texthost.h"
#include "uitoolkit/textalpha.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/uitoolkit/screenshot.h"

namespace {

constexpr int kWidth = 320, kHeight = 60;
constexpr COLORREF kTextColor = RGB(0x33, 0x33, 0x33);
// Window background: opaque light grey with a fully transparent right half.
constexpr uint32_t kOpaque = 0xFFF0F0F0u;
constexpr int kTransparentFrom = 200;

// A layered popup holding one text host over its whole width.
class LayeredField : public ITextHostEvents {
 public:
  explicit LayeredField(const TextHostOptions& options = TextHostOptions()) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &LayeredField::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QTextHostTest";
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    RegisterClassW(&wc);
    // Far from where other tests' windows open: some of them read the screen.
    window_ = CreateWindowExW(WS_EX_LAYERED, wc.lpszClassName, L"field", WS_POPUP, 900, 900, kWidth,
                              kHeight, nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    font_ = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                        L"微软雅黑");
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB};
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels_ = static_cast<uint32_t*>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    SelectObject(dc_, bitmap_);
    RECT client{8, 10, kWidth - 8, kHeight - 10};
    host_ = CTextHost::Create(window_, this, options, client, font_, kTextColor);
    Paint();
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    // The field's focus is the test's to give: the system's focus moves with
    // other tests' windows.
    if (host_) host_->SetFocused(true);
    Pump(50);
  }

  ~LayeredField() {
    if (host_) host_->Destroy();
    DestroyWindow(window_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    DeleteObject(font_);
  }

  CTextHost* host() { return host_; }
  HWND window() { return window_; }
  uint32_t Pixel(int x, int y) const { return pixels_[y * kWidth + x]; }
  const uint32_t* pixels() const { return pixels_; }
  bool changed() const { return changed_; }

  // Runs the window's messages for `ms` milliseconds, or until `done` holds.
  template <class Done>
  bool PumpUntil(DWORD ms, Done done) {
    DWORD end = GetTickCount() + ms;
    for (;;) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (done()) return true;
      if (int(end - GetTickCount()) <= 0) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  void Pump(DWORD ms) {
    PumpUntil(ms, [] { return false; });
  }

  // Paints the whole buffer: background, text, the caret in the text colour.
  void Paint() {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels_[y * kWidth + x] = x < kTransparentFrom ? kOpaque : 0;
    RECT all{0, 0, kWidth, kHeight};
    if (host_) {
      RECT area;
      if (IntersectRect(&area, &host_->GetClientRect(), &all))
        DrawKeepingTextAlpha(dc_, area, host_->GetTextColor(), [&] { host_->Draw(dc_, area); });
      TextCaret caret = host_->GetCaret();
      if (caret.shown) {
        for (int y = caret.rect.top; y < caret.rect.bottom; ++y)
          for (int x = caret.rect.left; x < caret.rect.right; ++x)
            if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) pixels_[y * kWidth + x] = 0xFF333333u;
      }
    }
    POINT origin{0, 0};
    SIZE size{kWidth, kHeight};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(window_, nullptr, nullptr, &size, dc_, &origin, 0, &blend, ULW_ALPHA);
    dirty_ = false;
  }

  // The owner goes away (destroying the host) in one of its callbacks.
  enum class DestroyIn { kNever, kChange, kInvalidate };
  DestroyIn destroyIn = DestroyIn::kNever;

  // ITextHostEvents
  void OnTextInvalidate(const RECT&) override {
    if (destroyIn == DestroyIn::kInvalidate) return DestroyHost();
    RequestPaint();
  }
  bool OnTextSetTimer(UINT id, UINT elapse) override { return SetTimer(window_, id, elapse, nullptr) != 0; }
  void OnTextKillTimer(UINT id) override { KillTimer(window_, id); }
  void OnTextChange() override {
    changed_ = true;
    if (destroyIn == DestroyIn::kChange) DestroyHost();
  }

 private:
  void DestroyHost() {
    if (!host_) return;
    host_->Destroy();
    host_ = nullptr;
  }
  void RequestPaint() {
    if (dirty_) return;
    dirty_ = true;
    PostMessageW(window_, WM_APP, 0, 0);
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<LayeredField*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->host_) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
      case WM_APP:
        self->Paint();
        return 0;
      case WM_TIMER:
        self->host_->OnTimer(UINT(wParam));
        return 0;
      case WM_KEYDOWN:
        if (wParam == VK_PACKET) return 0;  // the WM_CHAR that follows carries it
        [[fallthrough]];
      case WM_KEYUP:
      case WM_CHAR:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_MOUSEMOVE:
      case WM_LBUTTONDBLCLK: {
        bool handled = false;
        LRESULT r = self->host_->ForwardMessage(message, wParam, lParam, &handled);
        if (handled) return r;
        break;
      }
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  uint32_t* pixels_ = nullptr;
  CTextHost* host_ = nullptr;
  bool dirty_ = false;
  bool changed_ = false;
};

// Keys go to the field's window as posted key messages (TranslateMessage makes
// the characters, as it does for the keyboard): other tests' windows share the
// display and may hold the foreground at any time.
void PostKey(HWND window, WORD vk) {
  LPARAM scan = LPARAM(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(window, WM_KEYDOWN, vk, 1 | scan);
  PostMessageW(window, WM_KEYUP, vk, 1 | scan | (LPARAM(3) << 30));
}

// Letters and digits by their virtual keys (letters come out lower case).
void PostKeys(HWND window, const char* keys) {
  for (const char* k = keys; *k; ++k) PostKey(window, WORD(*k >= 'a' && *k <= 'z' ? *k - 'a' + 'A' : *k));
}

// Characters no key gives, the way an input method delivers them.
void PostChars(HWND window, const std::wstring& text) {
  for (wchar_t ch : text) PostMessageW(window, WM_CHAR, ch, 1);
}

bool TypedText(LayeredField& field, const std::wstring& want) {
  return field.PumpUntil(5000, [&] { return field.host()->GetText() == want; });
}

TEST(TextHost, TypingBackspaceAndUnicodeReachTheText) {
  LayeredField field;
  ASSERT_NE(field.host(), nullptr);
  PostKeys(field.window(), "abcd");
  EXPECT_TRUE(TypedText(field, L"abcd")) << "text is now of length " << field.host()->GetText().size();
  EXPECT_TRUE(field.changed());
  PostKey(field.window(), VK_BACK);
  EXPECT_TRUE(TypedText(field, L"abc"));
  PostChars(field.window(), L"米x");
  EXPECT_TRUE(TypedText(field, L"abc米x"));
}

// The owner may destroy the host from its callbacks, also while the text services
// run (typing): the services are shut down only once they have returned.
TEST(TextHost, TheOwnerMayDestroyTheHostFromItsCallbacks) {
  using DestroyIn = LayeredField::DestroyIn;
  for (DestroyIn when : {DestroyIn::kChange, DestroyIn::kInvalidate}) {
    LayeredField field;
    ASSERT_NE(field.host(), nullptr);
    field.destroyIn = when;
    // Sent, not posted: the typing runs inside the call.
    SendMessageW(field.window(), WM_CHAR, L'a', 1);
    EXPECT_EQ(field.host(), nullptr) << int(when);
    SendMessageW(field.window(), WM_CHAR, L'b', 1);  // reaches no host any more
    field.Pump(50);
  }
}

TEST(TextHost, OneLineDropsWhatFollowsTheLineEnd) {
  LayeredField field;
  ASSERT_NE(field.host(), nullptr);
  field.host()->SetText(L"C:\\Program Files\r\nsecond line");
  EXPECT_EQ(field.host()->GetText(), L"C:\\Program Files");
  PostKey(field.window(), VK_RETURN);
  field.Pump(200);
  EXPECT_EQ(field.host()->GetText(), L"C:\\Program Files");
}

TEST(TextHost, SelectAllSelectsEverythingAndHidesTheCaret) {
  LayeredField field;
  ASSERT_NE(field.host(), nullptr);
  field.host()->SetText(L"D:\\Games");
  field.host()->SetSel(3, 3);
  field.Pump(100);
  EXPECT_TRUE(field.host()->GetCaret().shown);
  field.host()->SelectAll();
  field.Pump(100);
  long start = -1, end = -1;
  field.host()->GetSel(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_GE(end, 8);  // Wine counts the closing paragraph mark in
  EXPECT_FALSE(field.host()->GetCaret().shown);
  PostKeys(field.window(), "x");
  EXPECT_TRUE(TypedText(field, L"x"));
}

TEST(TextHost, CaretFollowsTheTextAndIsAtLeastOnePixelWide) {
  LayeredField field;
  ASSERT_NE(field.host(), nullptr);
  field.Pump(100);
  TextCaret before = field.host()->GetCaret();
  ASSERT_TRUE(before.shown);
  PostKeys(field.window(), "wwww");
  ASSERT_TRUE(TypedText(field, L"wwww"));
  field.Pump(100);
  TextCaret after = field.host()->GetCaret();
  ASSERT_TRUE(after.shown);
  const RECT& client = field.host()->GetClientRect();
  EXPECT_GT(after.rect.left, before.rect.left + 20);
  EXPECT_GE(after.rect.right - after.rect.left, 1);
  EXPECT_GT(after.rect.bottom - after.rect.top, 10);
  EXPECT_GE(after.rect.top, client.top);
  EXPECT_LE(after.rect.bottom, client.bottom);
  // The caret painted by the window is in the text colour.
  field.Paint();
  EXPECT_EQ(field.Pixel(after.rect.left, (after.rect.top + after.rect.bottom) / 2), 0xFF333333u);
  // Losing the focus hides it.
  field.host()->SetFocused(false);
  EXPECT_FALSE(field.host()->GetCaret().shown);
}

TEST(TextHost, DrawnTextKeepsTheAlphaOfItsBackground) {
  LayeredField field;
  ASSERT_NE(field.host(), nullptr);
  // Wide enough to reach over the transparent part of the window.
  field.host()->SetText(L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  field.host()->SetFocused(false);
  field.Paint();
  qtest::SaveScreenshot("texthost-field.png", field.pixels(), kWidth, kHeight);
  int opaqueText = 0, clearText = 0, holes = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint32_t p = field.Pixel(x, y);
      if (x < kTransparentFrom) {
        if (p >> 24 != 255) ++holes;
        else if (p != kOpaque) ++opaqueText;
      } else if (p != 0) {
        ++clearText;
        // Premultiplied: no channel above the alpha.
        uint32_t a = p >> 24;
        EXPECT_LE((p >> 16) & 0xFF, a);
        if (a == 0) ++holes;
      }
    }
  }
  EXPECT_EQ(holes, 0);
  EXPECT_GT(opaqueText, 50);
  EXPECT_GT(clearText, 50);
}

TEST(TextHost, SelectionIsDrawnOverTheWholeSelectedText) {
  LayeredField field;
  ASSERT_NE(field.host(), nullptr);
  field.host()->SetText(L"D:\\Games");
  field.host()->SetSel(-1, -1);
  field.Pump(50);
  TextCaret end = field.host()->GetCaret();
  ASSERT_TRUE(end.shown);
  field.host()->SelectAll();
  field.Pump(50);
  field.Paint();
  qtest::SaveScreenshot("texthost-selection.png", field.pixels(), kWidth, kHeight);
  COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
  uint32_t highlight = 0xFF000000u | (GetRValue(h) << 16) | (GetGValue(h) << 8) | GetBValue(h);
  const RECT& client = field.host()->GetClientRect();
  int count = 0;
  for (int y = client.top; y < client.bottom; ++y)
    for (int x = client.left; x < end.rect.left; ++x)
      if (field.Pixel(x, y) == highlight) ++count;
  int box = (end.rect.left - client.left) * (end.rect.bottom - end.rect.top);
  EXPECT_GT(count, box / 2) << "of " << box;
}

TEST(TextHost, ColourChangesReachTheDrawnText) {
  LayeredField field;
  ASSERT_NE(field.host(), nullptr);
  field.host()->SetText(L"WWWW");
  field.host()->SetFocused(false);
  field.host()->SetTextColor(RGB(255, 0, 0));
  field.Paint();
  int red = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kTransparentFrom; ++x)
      if (field.Pixel(x, y) == 0xFFFF0000u) ++red;
  EXPECT_GT(red, 10);
}

// The text alpha of the EnabledAlpha option, on pixels as GDI leaves them.
TEST(RestoreTextAlpha, Cases) {
  struct Case {
    uint32_t first, pixel, want;
  } cases[] = {
      {0x00000000u, 0x00333333u, 0x33333333u},  // alpha from the brightest channel
      {0x00000000u, 0x00FF0000u, 0xFFFF0000u},
      {0x00000000u, 0x00102080u, 0x80102080u},
      {0xFF000000u, 0x00333333u, 0xFF333333u},  // never below the first pixel's alpha
      {0x40000000u, 0x00101010u, 0x40101010u},
      {0x40000000u, 0x00808080u, 0x80808080u},
      {0x00000000u, 0x00000000u, 0x00000000u},  // pure black stays
      {0xFF000000u, 0x00000000u, 0x00000000u},
      {0x00000000u, 0x7F333333u, 0x7F333333u},  // pixels with alpha stay
      {0x00000000u, 0x01FFFFFFu, 0x01FFFFFFu},
  };
  for (const Case& c : cases) {
    uint32_t px[2] = {c.first, c.pixel};
    RestoreTextAlpha(px, 2);
    EXPECT_EQ(px[1], c.want) << std::hex << c.first << " " << c.pixel;
  }
}

TEST(RestoreTextAlpha, TakesTheFirstPixelOfABottomUpCopy) {
  // In memory a bottom-up copy starts with the bottom-left pixel of the area.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -4, 1, 32, BI_RGB};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  auto* px = static_cast<uint32_t*>(bits);
  for (int i = 0; i < 16; ++i) px[i] = 0x00333333u;
  px[3 * 4 + 0] = 0xC0000000u;  // bottom-left of the area: alpha 0xC0
  px[0] = 0x00000000u;          // top-left: alpha 0
  RestoreTextAlpha(dc, RECT{0, 0, 4, 4});
  GdiFlush();
  EXPECT_EQ(px[5], 0xC0333333u);
  EXPECT_EQ(px[0], 0x00000000u);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

}  // namespace
