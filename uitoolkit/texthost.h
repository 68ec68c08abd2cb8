#pragma once
// A windowless rich edit: the system's text services (msftedit.dll) hosted inside a
// window that draws itself into a 32-bit premultiplied buffer (a layered window).
#include <windows.h>
#include <richedit.h>
#include <textserv.h>

#include <string>

// What the text services ask of the control that owns the host. Called on the
// window's thread, also from inside the host's own calls (typing, drawing).
class ITextHostEvents {
 public:
  // A part of the text area (window client coordinates) must be painted again.
  virtual void OnTextInvalidate(const RECT& rect) = 0;
  // The text services want a timer; its ticks come back through CTextHost::OnTimer.
  virtual bool OnTextSetTimer(UINT id, UINT elapse) = 0;
  virtual void OnTextKillTimer(UINT id) = 0;
  // The text changed (EN_CHANGE). Called once the outermost call into the host
  // that changed it has left the text services, so it may destroy the host.
  virtual void OnTextChange() {}
  // The text services want the keyboard focus (a click into the field).
  virtual void OnTextSetFocus() {}

 protected:
  ~ITextHostEvents() = default;
};

// How the text services are set up. Read at creation; the setters of CTextHost
// change a live host.
struct TextHostOptions {
  bool multiLine = false;
  bool richText = false;
  bool readOnly = false;
  bool password = false;
  bool wordWrap = false;
  bool autoHScroll = true;
  bool autoVScroll = false;
  bool transparent = true;      // no background of its own
  bool hideSelection = false;   // hide the selection while unfocused
  wchar_t passwordChar = L'*';
  LONG maxLength = 32767;
  WORD alignment = PFA_LEFT;
};

// The caret the text services last asked for, in window client coordinates. The
// host shows no system caret: its owner paints this one (a layered window shows no
// system caret). The width is at least 1 (the text services ask for width 0).
struct TextCaret {
  RECT rect;
  bool shown;
};

class CTextHost : public ITextHost {
 public:
  // Loads msftedit.dll from the system folder and creates the text services inside
  // `window`, placed at `client` (window client coordinates), with `font` (the
  // host keeps no ownership) and `textColor` (COLORREF). Null on any failure.
  static CTextHost* Create(HWND window, ITextHostEvents* events, const TextHostOptions& options,
                           const RECT& client, HFONT font, COLORREF textColor);
  // Shuts the text services down and frees the host. Called while the text
  // services are running (from one of the owner's callbacks), it stops the
  // callbacks and does the rest once they have returned.
  void Destroy();

  ITextServices* Services() const { return services_; }

  // Forwards a window message (mouse in window client coordinates, keys, WM_TIMER,
  // focus). `handled` is false when the text services left the message alone.
  LRESULT ForwardMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled = nullptr);
  // A tick of a timer asked for through OnTextSetTimer.
  void OnTimer(UINT id);
  void SetFocused(bool focused);

  void SetClientRect(const RECT& client);
  const RECT& GetClientRect() const { return client_; }
  void SetFont(HFONT font);
  void SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return charFormat_.crTextColor; }
  void SetReadOnly(bool readOnly);
  void SetMaxLength(LONG length);
  void SetAlignment(WORD alignment);

  std::wstring GetText() const;
  void SetText(const std::wstring& text);
  // Character range; end -1 is the end of the text.
  void SetSel(long start, long end);
  void SelectAll() { SetSel(0, -1); }
  void GetSel(long* start, long* end) const;

  TextCaret GetCaret() const;

  // The text services draw the part of the text area inside `paint` straight into
  // `dc`. Into a 32-bit premultiplied buffer the text comes out with alpha 0: wrap
  // the call in DrawKeepingTextAlpha (textalpha.h) to keep it.
  void Draw(HDC dc, const RECT& paint);

  // ITextHost
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HDC TxGetDC() override;
  INT TxReleaseDC(HDC dc) override;
  WINBOOL TxShowScrollBar(INT bar, WINBOOL show) override;
  WINBOOL TxEnableScrollBar(INT flags, INT arrows) override;
  WINBOOL TxSetScrollRange(INT bar, LONG minPos, INT maxPos, WINBOOL redraw) override;
  WINBOOL TxSetScrollPos(INT bar, INT pos, WINBOOL redraw) override;
  void TxInvalidateRect(LPCRECT rect, WINBOOL mode) override;
  void TxViewChange(WINBOOL update) override;
  WINBOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) override;
  WINBOOL TxShowCaret(WINBOOL show) override;
  WINBOOL TxSetCaretPos(INT x, INT y) override;
  WINBOOL TxSetTimer(UINT id, UINT timeout) override;
  void TxKillTimer(UINT id) override;
  void TxScrollWindowEx(INT dx, INT dy, LPCRECT scroll, LPCRECT clip, HRGN update,
                        LPRECT updateRect, UINT flags) override;
  void TxSetCapture(WINBOOL capture) override;
  void TxSetFocus() override;
  void TxSetCursor(HCURSOR cursor, WINBOOL text) override;
  WINBOOL TxScreenToClient(LPPOINT pt) override;
  WINBOOL TxClientToScreen(LPPOINT pt) override;
  HRESULT TxActivate(LONG* oldState) override;
  HRESULT TxDeactivate(LONG newState) override;
  HRESULT TxGetClientRect(LPRECT rect) override;
  HRESULT TxGetViewInset(LPRECT rect) override;
  HRESULT TxGetCharFormat(const CHARFORMATW** format) override;
  HRESULT TxGetParaFormat(const PARAFORMAT** format) override;
  COLORREF TxGetSysColor(int index) override;
  HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override;
  HRESULT TxGetMaxLength(DWORD* length) override;
  HRESULT TxGetScrollBars(DWORD* scrollBars) override;
  HRESULT TxGetPasswordChar(TCHAR* ch) override;
  HRESULT TxGetAcceleratorPos(LONG* pos) override;
  HRESULT TxGetExtent(LPSIZEL extent) override;
  HRESULT OnTxCharFormatChange(const CHARFORMATW* format) override;
  HRESULT OnTxParaFormatChange(const PARAFORMAT* format) override;
  HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override;
  HRESULT TxNotify(DWORD notify, void* info) override;
  HIMC TxImmGetContext() override;
  void TxImmReleaseContext(HIMC context) override;
  HRESULT TxGetSelectionBarWidth(LONG* width) override;

 private:
  // Marks a call into the text services (calls nest through the callbacks); when
  // the outermost one ends, a change is reported or a destruction carried out.
  class ServicesCall {
   public:
    explicit ServicesCall(const CTextHost* host) : host_(const_cast<CTextHost*>(host)) { ++host_->calls_; }
    ~ServicesCall() { host_->LeaveServices(); }
    ServicesCall(const ServicesCall&) = delete;
    ServicesCall& operator=(const ServicesCall&) = delete;

   private:
    CTextHost* host_;
  };

  CTextHost(HWND window, ITextHostEvents* events, const TextHostOptions& options);
  void LeaveServices();
  void Shutdown();
  virtual ~CTextHost();
  bool Init(const RECT& client, HFONT font, COLORREF textColor);
  void ApplyCharFormat();
  void InvalidateCaret();
  DWORD PropertyBits() const;

  LONG refs_ = 1;
  HWND window_;
  ITextHostEvents* events_;
  TextHostOptions options_;
  RECT client_{};
  CHARFORMAT2W charFormat_{};
  PARAFORMAT2 paraFormat_{};
  HMODULE library_ = nullptr;
  IID hostIid_{};
  IUnknown* inner_ = nullptr;
  ITextServices* services_ = nullptr;
  bool focused_ = false;
  POINT caretPos_{};
  SIZE caretSize_{};
  bool caretShown_ = false;
  int calls_ = 0;               // calls into the text services now running
  bool changed_ = false;        // EN_CHANGE came during them
  bool destroyPending_ = false;
};

// Fills a CHARFORMAT2W (size, face, weight, style, charset and colour) from a font.
void CharFormatFromFont(HFONT font, COLORREF color, CHARFORMAT2W* format);
