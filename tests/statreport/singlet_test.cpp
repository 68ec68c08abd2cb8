// The singleton's exit hook releases the instance once, after main, also with the
// statistics module's pool still running.
#include <windows.h>

#include <gtest/gtest.h>

#include "statreport/fileversion.h"
#include "tests/harness/harness.h"

namespace {

struct ProbeRun {
  DWORD exitCode = 0xFFFFFFFF;
  std::string output;
};

ProbeRun RunProbe(const std::wstring& args) {
  ProbeRun run;
  std::wstring out = qtest::JoinPath(qtest::MakeTempDir(L"singletprobe"), L"out.txt");
  SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
  HANDLE file = CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return run;
  STARTUPINFOW si = {sizeof(si)};
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = si.hStdError = file;
  PROCESS_INFORMATION pi = {};
  std::wstring command = L"\"" + GetExeDirectory() + L"singletprobe.exe\" " + args;
  if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  CloseHandle(file);
  run.output = qtest::ReadFileBytes(out);
  return run;
}

TEST(SingletExitHook, ReleasesInstanceOnceAfterMain) {
  for (const wchar_t* args : {L"", L"module"}) {
    SCOPED_TRACE(qtest::Narrow(args));
    ProbeRun run = RunProbe(args);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.output, "main done\r\ndestroyed\r\n");
  }
}

}  // namespace
