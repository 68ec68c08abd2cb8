// startup_bench ROUNDS NAME EXE CLASS [NAME EXE CLASS]...
// Times each program from CreateProcessW to the first visible top-level window of
// class CLASS in its process (a layered window becomes visible once it has been
// painted and shown), polling every millisecond. The programs take turns, one
// uncounted warm-up start each first. Each window is then closed with WM_CLOSE (a
// "提醒" question box is answered OK); a process still running after 10 s is ended.
// Prints per program: "NAME_ms BEST MEDIAN WARMUP".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace {

struct Program {
  std::wstring name, exe, cls;
  double warmup = 0;
  std::vector<double> times;
};

struct Search {
  DWORD pid;
  const wchar_t* cls;
  const wchar_t* caption;  // any when null
  HWND found;
};

BOOL CALLBACK FindTop(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->pid || !IsWindowVisible(window)) return TRUE;
  wchar_t text[64] = {};
  GetClassNameW(window, text, 64);
  if (wcscmp(text, search->cls) != 0) return TRUE;
  if (search->caption) {
    GetWindowTextW(window, text, 64);
    if (wcscmp(text, search->caption) != 0) return TRUE;
  }
  search->found = window;
  return FALSE;
}

HWND FindWindowOf(DWORD pid, const wchar_t* cls, const wchar_t* caption = nullptr) {
  Search search = {pid, cls, caption, nullptr};
  EnumWindows(FindTop, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

// Closes the window and waits for its process to end; ends it when it stays.
void Close(const PROCESS_INFORMATION& process, HWND window) {
  PostMessageW(window, WM_CLOSE, 0, 0);
  for (int waited = 0; waited < 10000; waited += 50) {
    if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) return;
    if (HWND box = FindWindowOf(process.dwProcessId, L"#32770", L"提醒"))
      qtest::AnswerBox(box, IDOK);
  }
  fprintf(stderr, "startup_bench: the process did not end; ending it\n");
  TerminateProcess(process.hProcess, 1);
  WaitForSingleObject(process.hProcess, 10000);
}

// One start: milliseconds to the window, negative when it did not come in 30 s.
double Start(const Program& program) {
  std::wstring line = L"\"" + program.exe + L"\"";
  STARTUPINFOW startup = {sizeof startup};
  PROCESS_INFORMATION process = {};
  LARGE_INTEGER begin, now;
  QueryPerformanceCounter(&begin);
  if (!CreateProcessW(program.exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    fprintf(stderr, "startup_bench: cannot start %ls (%lu)\n", program.exe.c_str(),
            GetLastError());
    return -1;
  }
  HWND window = nullptr;
  double ms = -1;
  for (;;) {
    window = FindWindowOf(process.dwProcessId, program.cls.c_str());
    QueryPerformanceCounter(&now);
    if (window) {
      ms = Milliseconds(begin, now);
      break;
    }
    if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0 ||
        Milliseconds(begin, now) > 30000) {
      fprintf(stderr, "startup_bench: no %ls window from %ls\n", program.cls.c_str(),
              program.name.c_str());
      break;
    }
  }
  if (window) {
    Close(process, window);
  } else {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 10000);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ms;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5 || (argc - 2) % 3 != 0) {
    fprintf(stderr, "usage: startup_bench ROUNDS NAME EXE CLASS [NAME EXE CLASS]...\n");
    return 2;
  }
  const int rounds = std::max(1, _wtoi(argv[1]));
  std::vector<Program> programs;
  for (int i = 2; i + 2 < argc; i += 3) programs.push_back({argv[i], argv[i + 1], argv[i + 2]});
  for (Program& program : programs)
    if ((program.warmup = Start(program)) < 0) return 1;
  for (int round = 0; round < rounds; ++round) {
    for (Program& program : programs) {
      double ms = Start(program);
      if (ms < 0) return 1;
      program.times.push_back(ms);
    }
  }
  for (const Program& program : programs)
    printf("%ls_ms %.1f %.1f %.1f\n", program.name.c_str(),
           *std::min_element(program.times.begin(), program.times.end()),
           Median(program.times), program.warmup);
  return 0;
}
