#pragma once
// The base of a skinned window: no system frame, the skin built on WM_CREATE,
// caption band and size box hit tests, the layered back buffer, Return and Escape
// consumed, and the base notification map ("minbtn" minimises).
#include <string>

#include "uitoolkit/dialogbuilder.h"
#include "uitoolkit/notifypump.h"
#include "uitoolkit/uimanager.h"
#include "uitoolkit/windowwnd.h"

class CShadowWnd;

// Text lookup for controls (not used by the toolkit itself).
class IQueryControlText {
 public:
  virtual ~IQueryControlText() = default;
  virtual const wchar_t* QueryControlText(const wchar_t* id, const wchar_t* type) = 0;
};

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText {
 public:
  WindowImplBase();
  ~WindowImplBase() override;

  // Called once the skin is built, before the window is first shown.
  virtual void InitWindow() {}
  void Notify(TNotifyUI& msg) override;
  // Return and Escape key presses are consumed (nothing closes).
  LRESULT MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  CControlUI* CreateControl(const wchar_t* className) override { return nullptr; }
  const wchar_t* QueryControlText(const wchar_t*, const wchar_t*) override { return nullptr; }

  CPaintManagerUI* GetPaintManager() { return &m_pm; }
  // True when the control and every ancestor are of a static class (plain control,
  // label, text, progress, containers and layouts) and none is dynamic.
  static bool IsInStaticControl(CControlUI* control);
  CShadowWnd* GetShadow() const { return m_pShadow; }

 protected:
  // The skin file (Layout.xml path) to build.
  virtual std::wstring GetSkinFile() = 0;
  virtual const wchar_t* GetSkinType() { return nullptr; }

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Messages before the toolkit's handling; set handled to stop them.
  virtual LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  void OnFinalMessage(HWND hwnd) override;

  virtual LRESULT OnCreate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnClose(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnNcActivate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnNcCalcSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnNcPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnNcHitTest(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnGetMinMaxInfo(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnSysCommand(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

  const NotifyMap* GetBaseMessageMap() const override;
  void OnMinBtn(TNotifyUI& msg);
  void OnMaxBtn(TNotifyUI& msg);
  void OnRestoreBtn(TNotifyUI& msg);
  void OnCloseBtn(TNotifyUI& msg);

  CPaintManagerUI m_pm;
  CShadowWnd* m_pShadow = nullptr;
};
