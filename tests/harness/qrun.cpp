// qrun [--interactive FOLDER] INSTALLER [ARGS...]: runs an installer as a calling
// program would and prints what came back: the debug channel, message boxes, listener
// notices, the exit code. --interactive clicks through the installer's window as a
// user would (install, then start the product from the completion page) and saves a
// picture of each page in FOLDER.
#include <cstdio>
#include <memory>

#include "tests/dlginstall/skinlayout.h"
#include "tests/harness/harness.h"
#include "tests/harness/windowdriver.h"

namespace {

void Shot(HWND window, const std::wstring& folder, const std::wstring& name) {
  std::wstring file = qtest::JoinPath(folder, name + L".png");
  if (qtest::SaveScreenshot(window, file)) printf("== screenshot %ls\n", file.c_str());
}

// The user's road through the window; each step waits a bounded time.
void ClickThrough(DWORD pid, qtest::LiveRun& live, const std::wstring& folder) {
  HWND window = qtest::WaitForWindow(pid, L"CDlgInstall", 30000);
  if (!window) {
    printf("== the installer window did not show\n");
    return;
  }
  const int scale = qtest::ScreenScale();
  Sleep(800);
  Shot(window, folder, L"page1-start@" + std::to_wstring(scale));
  qtest::ClickAt(qtest::ScreenPointOf(window, skin::kBtnInstall.rect, scale));
  if (!live.WaitDebug("QUORSE_OnInstall_1", 30000)) return;
  Sleep(1000);
  Shot(window, folder, L"page2-progress@" + std::to_wstring(scale));
  if (!live.WaitListener(3014, 120000)) return;
  Sleep(800);
  Shot(window, folder, L"page3-complete@" + std::to_wstring(scale));
  qtest::ClickAt(qtest::ScreenPointOf(window, skin::kBtnStart.rect, scale));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring shots;
  if (argc >= 3 && std::wstring(argv[1]) == L"--interactive") {
    shots = argv[2];
    argv += 2;
    argc -= 2;
  }
  if (argc < 2) {
    fprintf(stderr, "usage: qrun [--interactive FOLDER] INSTALLER [ARGS...]\n");
    return 2;
  }
  qtest::RunOptions options;
  options.exe = argv[1];
  if (!shots.empty()) {
    CreateDirectoryW(shots.c_str(), nullptr);
    options.live = std::make_shared<qtest::LiveRun>();
    options.driver = [&](DWORD pid) { ClickThrough(pid, *options.live, shots); };
  }
  for (int i = 2; i < argc; ++i) {
    if (!options.args.empty()) options.args += L" ";
    std::wstring arg = argv[i];
    options.args += arg.find(L' ') != std::wstring::npos ? L"\"" + arg + L"\"" : arg;
  }
  options.timeoutMs = 300000;
  qtest::RunResult r = qtest::RunInstaller(options);
  if (!r.started) {
    fprintf(stderr, "qrun: cannot start %ls (%lu)\n", argv[1], GetLastError());
    return 2;
  }
  printf("== debug channel (%u lines)\n", static_cast<unsigned>(r.debug.size()));
  for (const std::string& line : r.debug) {
    std::string shown = line;
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
    printf("  %s\n", shown.c_str());
  }
  for (const qtest::BoxSeen& box : r.boxes)
    printf("== message box \"%s\": %s (answered %d)\n", qtest::Narrow(box.caption).c_str(),
           qtest::Narrow(box.text).c_str(), box.answer);
  printf("== listener window %lu received %u message(s)", static_cast<unsigned long>(
             reinterpret_cast<UINT_PTR>(r.listenerWindow)), static_cast<unsigned>(r.listener.size()));
  for (const qtest::ListenerMessage& m : r.listener)
    printf(" [%u wParam=%lu lParam=%ld]", m.message, static_cast<unsigned long>(m.wParam),
           static_cast<long>(m.lParam));
  printf("\n== exit code %lu%s\n", static_cast<unsigned long>(r.exitCode), r.timedOut ? " (timed out, killed)" : "");
  fflush(stdout);
  return r.timedOut ? 3 : 0;
}
