// extract_bench PAYLOAD.7Z: puts the archive (plain order) into an installer copy as
// its payload, runs Lua_UnCompress7z on it in a silent install and prints
// "seconds <extraction> <whole run>" and the result, for bench/extract-bench.sh.
#include <cstdio>

#include "tests/harness/harness.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: extract_bench PAYLOAD.7Z\n");
    return 2;
  }
  std::string archive = qtest::ReadFileBytes(argv[1]);
  if (archive.size() < 2) {
    fprintf(stderr, "extract_bench: cannot read the payload\n");
    return 2;
  }
  std::swap(archive[0], archive[1]);  // the stored order of the payload resource
  qtest::ResourceSet resources;
  resources[L"_7Z"][L"APP.7Z"] = archive;
  qtest::RunOptions options;
  options.timeoutMs = 600000;
  DWORD start = GetTickCount();
  qtest::ScriptRun r = qtest::RunScript(
      L"extractbench",
      "local d = test_dir .. '\\\\out'\n"
      "Lua_CreateDirectory(d)\n"
      "local t = os.clock()\n"
      "local ok = Lua_UnCompress7z('APP.7Z', d)\n"
      "out(ok, string.format('%.3f', os.clock() - t))\n",
      options, "", resources);
  double whole = (GetTickCount() - start) / 1000.0;
  if (r.lines.empty()) {
    fprintf(stderr, "extract_bench: no result (exit %lu)\n%s", r.run.exitCode, r.run.DebugText().c_str());
    return 1;
  }
  size_t tab = r.lines[0].find('\t');
  printf("result %s\nseconds %s %.3f\nfolder %s\n", r.lines[0].substr(0, tab).c_str(),
         r.lines[0].substr(tab + 1).c_str(), whole, qtest::Narrow(r.dir).c_str());
  return r.lines[0].compare(0, 4, "true") == 0 ? 0 : 1;
}
