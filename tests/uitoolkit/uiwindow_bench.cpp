// Benchmark (not a test): a 40-control window built from XML and painted the first
// time, against a bare layered window pushed once, under Wine. Prints, in ms, the
// best and the median of the rounds:
//   controls <n>
//   build_ms <best> <median>    skin XML to a laid-out control tree, no window
//   window_ms <best> <median>   CreateWindow (skin built in WM_CREATE) to its first push
//   bare_ms <best> <median>     a plain layered window of the same size pushed once
//   first_ms <ms>               the first round of window_ms (cold caches)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "uitoolkit/uitoolkit.h"
#include "utility/base/dib32.h"

namespace {
double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void PumpPending() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

// Forty controls of the kinds the installer uses: layouts, labels, buttons, options,
// check boxes, a progress bar, a tab layout; colours, rounded backgrounds, GDI+ text.
std::string FortyControlSkin() {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<Window size=\"548,400\" caption=\"0,0,0,66\" bktrans=\"true\" gdiplustext=\"true\" textrenderinghint=\"5\" "
      "normaltab=\"false\">\n"
      "<Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/><Font id=\"1\" name=\"微软雅黑\" size=\"16\"/>\n"
      "<VerticalLayout bkcolor=\"#FFF7F9FA\">\n"
      "<TabLayout name=\"tab\" height=\"330\">\n"
      "<VerticalLayout inset=\"20,10,20,10\" childpadding=\"6\">\n";
  for (int row = 0; row < 6; ++row) {
    xml += "<HorizontalLayout height=\"34\" childpadding=\"8\">";
    xml += "<Label width=\"120\" text=\"第" + std::to_string(row) + "项 label\" textcolor=\"#FF333333\"/>";
    xml += "<Button width=\"90\" text=\"按钮\" textcolor=\"#FFFFFFFF\" bkcolor=\"#FF1FC880\" bkcolorround=\"6,6\" "
           "TabSuppot=\"true\"/>";
    xml += "<Option width=\"110\" text=\"选项\" group=\"g\" selectedtextcolor=\"#FF1FC880\" TabSuppot=\"true\"/>";
    xml += "<CheckBox width=\"110\" text=\"勾选\" selected=\"true\" TabSuppot=\"true\"/>";
    xml += "</HorizontalLayout>\n";
  }
  xml += "<Progress height=\"6\" width=\"490\" value=\"40\" horzpaddingcenter=\"true\" bkcolor=\"#FFE0E0E0\"/>\n"
         "</VerticalLayout>\n"
         "<VerticalLayout/>\n"
         "</TabLayout>\n"
         "<HorizontalLayout height=\"70\" inset=\"20,10,20,10\">"
         "<Text text=\"一段说明文字 that wraps over two lines of the footer\" textcolor=\"#FF666666\"/>"
         "<Button name=\"ok\" width=\"120\" text=\"确定\" font=\"1\" bkcolor=\"#FF1FC880\" bkcolorround=\"8,8\"/>"
         "</HorizontalLayout>\n"
         "<HorizontalLayout float=\"true\" pos=\"508,10,548,26\" childpadding=\"8\">"
         "<Button name=\"minbtn\" width=\"16\" height=\"16\" bkcolor=\"#FFCCCCCC\"/></HorizontalLayout>\n"
         "</VerticalLayout></Window>\n";
  return xml;
}

class BenchWindow : public WindowImplBase {
 public:
  const wchar_t* GetWindowClassName() const override { return L"UiToolkitBench"; }
  CPaintManagerUI& Pm() { return m_pm; }

 protected:
  std::wstring GetSkinFile() override { return L"bench.xml"; }
};

LRESULT CALLBACK BareProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A plain layered window with one push of a 548 x 400 buffer.
double BareWindowMs() {
  static bool registered = RegisterHelperWindowClass(L"UiToolkitBenchBare", &BareProc, 0);
  double start = NowMs();
  HWND hwnd = ::CreateWindowExW(WS_EX_LAYERED, L"UiToolkitBenchBare", L"", WS_POPUP | WS_VISIBLE, 100, 100, 548,
                                400, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDib32(548, 400, &bits);
  auto* pixels = static_cast<DWORD*>(bits);
  std::fill(pixels, pixels + 548 * 400, 0xFFF7F9FAu);
  HDC mem = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(mem, bitmap);
  POINT dst = {100, 100}, src = {0, 0};
  SIZE size = {548, 400};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::UpdateLayeredWindow(hwnd, nullptr, &dst, &size, mem, &src, 0, &blend, ULW_ALPHA);
  ::GdiFlush();
  PumpPending();
  double elapsed = NowMs() - start;
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::DeleteObject(bitmap);
  ::DestroyWindow(hwnd);
  PumpPending();
  return registered ? elapsed : -1;
}

CControlUI* CALLBACK CountOne(CControlUI*, LPVOID data) {
  ++*static_cast<int*>(data);
  return nullptr;
}

int CountControls(CControlUI* root) {
  int n = 0;
  root->FindControl(CountOne, &n, UIFIND_ALL);
  return n;
}

void Report(const char* name, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%s %.3f %.3f\n", name, ms.front(), ms[ms.size() / 2]);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 20;
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"uitk-bench\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  std::string xml = FortyControlSkin();
  HANDLE file = ::CreateFileW((folder + L"bench.xml").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  ::WriteFile(file, xml.data(), static_cast<DWORD>(xml.size()), &written, nullptr);
  ::CloseHandle(file);
  CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
  CPaintManagerUI::SetResourcePath(folder);

  std::vector<double> build, window, bare;
  for (int i = 0; i < rounds; ++i) {
    {
      CPaintManagerUI pm;
      double start = NowMs();
      CDialogBuilder builder;
      CControlUI* root = builder.CreateFromText(xml, nullptr, &pm);
      root->SetPos(RECT{0, 0, 548, 400}, false);
      build.push_back(NowMs() - start);
      if (i == 0) std::printf("controls %d\n", CountControls(root));
      delete root;
    }
    {
      BenchWindow bench;
      double start = NowMs();
      bench.Create(nullptr, L"", 0x96C80000, WS_EX_WINDOWEDGE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                   CW_USEDEFAULT, nullptr);
      while (!bench.Pm().GetBackBufferBits()) {
        PumpPending();
        if (NowMs() - start > 10000) break;
      }
      ::GdiFlush();
      window.push_back(NowMs() - start);
      ::DestroyWindow(bench.GetHWND());
      PumpPending();
    }
    bare.push_back(BareWindowMs());
  }
  double first = window.front();
  Report("build_ms", build);
  Report("window_ms", window);
  Report("bare_ms", bare);
  std::printf("first_ms %.3f\n", first);
  CPaintManagerUI::Term();
  return 0;
}
