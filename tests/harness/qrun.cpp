// qrun INSTALLER [ARGS...]: runs an installer as a calling program would and prints
// what came back: the debug channel, message boxes, listener notices, the exit code.
#include <cstdio>

#include "tests/harness/harness.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: qrun INSTALLER [ARGS...]\n");
    return 2;
  }
  qtest::RunOptions options;
  options.exe = argv[1];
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
