// Shortcuts read back through the shell, and COM registration of test libraries.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <string>

#include "tests/harness/harness.h"

namespace {

using qtest::LuaString;

// Folder of the prebuilt test libraries and programs. With the variable unset the zeroed buffer
// gives an empty string, so the joined paths lose their folder and the registration tests fail on
// their results.
std::wstring TestBin() {
  wchar_t buffer[MAX_PATH] = {};
  GetEnvironmentVariableW(L"QUOR_TESTBIN", buffer, MAX_PATH);
  return buffer;
}

// The fields of one link file as plain strings. loaded stays false when a COM step up to and
// including the load fails, which tells an unreadable file from a link whose fields really are
// empty.
struct LinkSeen {
  bool loaded = false;
  std::wstring path, arguments, description, workFolder;
};

// Needs COM initialised on the calling thread, which the fixture's SetUp does. The shell's own
// link object parses the file, so the tests compare what Windows reads from it and not its raw
// bytes.
LinkSeen ReadLink(const std::wstring& file) {
  LinkSeen seen;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return seen;
  // The same object through its file interface: Load fills what the IShellLinkW pointer then
  // returns. Both pointers hold a reference, so both are released, this one only if QueryInterface
  // gave it.
  IPersistFile* persist = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
    if (SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
      seen.loaded = true;
      wchar_t text[1024] = {};
      // SLGP_RAWPATH gives the stored path without expanding variables, so a target saved with
      // %TEMP% still in it would fail the comparison with the full path.
      link->GetPath(text, 1024, nullptr, SLGP_RAWPATH);
      seen.path = text;
      // One buffer serves the four reads. Emptying it keeps a getter that writes nothing from
      // passing off the previous field's text as its own.
      text[0] = 0;
      link->GetArguments(text, 1024);
      seen.arguments = text;
      text[0] = 0;
      link->GetDescription(text, 1024);
      seen.description = text;
      text[0] = 0;
      link->GetWorkingDirectory(text, 1024);
      seen.workFolder = text;
    }
    persist->Release();
  }
  link->Release();
  return seen;
}

// Looks up the value that the test library's export writes under its own full path. A missing key
// or value gives the empty string, so a caller can poll until the mark appears.
std::wstring RegistrationMark(const std::wstring& library) {
  wchar_t value[64] = {};
  // The size is in bytes with the terminator counted: 128 here, while the longest mark,
  // "unregister", takes 22.
  DWORD size = sizeof(value);
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\QuorTest\\ComDll", library.c_str(), RRF_RT_REG_SZ,
                   nullptr, value, &size) != ERROR_SUCCESS)
    return L"";
  return value;
}

// The marks outlive the test process in the user's registry. Clearing them first keeps a mark from
// an earlier run from satisfying a test; a key that is not there makes the call fail, which does
// no harm.
void ClearRegistrationMarks() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\QuorTest\\ComDll"); }

// ReadLink creates a COM object in the test process itself, so each test runs between a paired
// CoInitialize and CoUninitialize on the same thread.
class Shortcuts : public ::testing::Test {
 protected:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
};

// Copies a file inside the script (the installer's folder is the test folder).
const char kCopy[] =
    "local function copy(from, to)\n"
    "  local f = assert(io.open(from, 'rb')) local d = f:read('*a') f:close()\n"
    "  local g = assert(io.open(to, 'wb')) g:write(d) g:close()\n"
    "end\n";

}  // namespace

// The target path is expanded, the working folder is the target's folder, and
// arguments and description are set only when a fourth argument is passed.
TEST_F(Shortcuts, ShellLinksCarryWhatTheArgumentsAsk) {
  // The target is '%TEMP%' plus what follows the expanded temp path in test_dir, which holds only
  // while test_dir lies under %TEMP%. With a temp path of 20 characters, sub(21) begins at the
  // next backslash. The script does not create a\b\c for deep.lnk itself.
  qtest::ScriptRun run = qtest::RunScript(L"lnk",
      "local temp = Lua_ExpandEnv('%TEMP%')\n"
      "local target = '%TEMP%' .. test_dir:sub(#temp + 1) .. '\\\\~installer.exe'\n"
      "out(Lua_CreateShortcut(target, test_dir .. '\\\\four.lnk', '--four \"x y\"', 'The description'))\n"
      "out(Lua_CreateShortcut(target, test_dir .. '\\\\three.lnk', '--three'))\n"
      "out(Lua_CreateShortcut(target, test_dir .. '\\\\nildesc.lnk', '--nildesc', nil))\n"
      "out(Lua_CreateShortcut(target, '%TEMP%' .. test_dir:sub(#temp + 1) .. '\\\\a\\\\b\\\\c\\\\deep.lnk'))\n");
  ASSERT_EQ(4u, run.lines.size()) << run.run.DebugText();
  for (const std::string& line : run.lines) EXPECT_EQ("true", line);
  const std::wstring target = qtest::JoinPath(run.dir, L"~installer.exe");

  struct Case {
    const wchar_t* file;
    const wchar_t* arguments;
    const wchar_t* description;
  };
  // The number of arguments decides, not their values. three.lnk passes '--three' but no fourth
  // argument, so its arguments stay empty; nildesc.lnk passes an explicit nil as the fourth and so
  // keeps '--nildesc', with an empty description.
  const Case cases[] = {{L"four.lnk", L"--four \"x y\"", L"The description"},
                        {L"three.lnk", L"", L""},
                        {L"nildesc.lnk", L"--nildesc", L""},
                        {L"a\\b\\c\\deep.lnk", L"", L""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(qtest::Narrow(c.file));
    LinkSeen link = ReadLink(qtest::JoinPath(run.dir, c.file));
    // Has to come before the field checks: a link that did not load has empty strings, which would
    // match the arguments and description expected of three.lnk and deep.lnk.
    ASSERT_TRUE(link.loaded);
    // Compared without case, as Windows treats paths, because the spelling from %TEMP% may differ
    // from that of run.dir.
    EXPECT_EQ(0, lstrcmpiW(target.c_str(), link.path.c_str())) << qtest::Narrow(link.path);
    EXPECT_EQ(0, lstrcmpiW(run.dir.c_str(), link.workFolder.c_str())) << qtest::Narrow(link.workFolder);
    EXPECT_EQ(c.arguments, link.arguments);
    EXPECT_EQ(c.description, link.description);
  }
  EXPECT_TRUE(run.run.HasDebug("Save Shortcut " + qtest::Narrow(run.dir) + "\\four.lnk"));
}

// A web address as target makes an internet shortcut holding the address as written.
TEST_F(Shortcuts, WebAddressMakesAnInternetShortcut) {
  qtest::ScriptRun run = qtest::RunScript(L"url",
      "out(Lua_CreateShortcut('http://example.com/%TEMP%/page', test_dir .. '\\\\web\\\\site.url'))\n");
  ASSERT_EQ(1u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ("true", run.lines[0]);
  // The file is plain text, so two searches are enough, and they leave other keys and their order
  // open. The %TEMP% in the address has to survive, unlike the one in a file target.
  const std::string file = qtest::ReadFileBytes(qtest::JoinPath(run.dir, L"web\\site.url"));
  EXPECT_NE(std::string::npos, file.find("[InternetShortcut]")) << file;
  EXPECT_NE(std::string::npos, file.find("URL=http://example.com/%TEMP%/page")) << file;
}

// The registration export runs in the installer's process; its result decides.
TEST_F(Shortcuts, RegSvr32CallsTheExportAndReadsItsResult) {
  ClearRegistrationMarks();
  const std::wstring bin = TestBin();
  // Gives the path under which a library's mark is looked up. It has to match what
  // GetModuleFileNameW reports inside the library, though registry value names ignore case.
  auto lib = [&](const wchar_t* name) { return qtest::JoinPath(bin, name); };
  // The order decides the marks: the first call registers qcom_ok.dll and the fourth unregisters
  // it, overwriting the value, so only "unregister" is left to read.
  qtest::ScriptRun run = qtest::RunScript(L"regsvr",
      "local bin = " + LuaString(bin) + "\n"
      "out(Lua_RegSvr32(bin .. '\\\\qcom_ok.dll', true))\n"
      "out(Lua_RegSvr32(bin .. '\\\\qcom_false.dll', 1))\n"
      "out(Lua_RegSvr32(bin .. '\\\\qcom_fail.dll', true))\n"
      "out(Lua_RegSvr32(bin .. '\\\\qcom_ok.dll'))\n"
      "out(Lua_RegSvr32(bin .. '\\\\qcom_none.dll', true))\n"
      "out(Lua_RegSvr32(bin .. '\\\\qcom_missing.dll', true))\n");
  ASSERT_EQ(6u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ("true", run.lines[0]);   // S_OK
  EXPECT_EQ("true", run.lines[1]);   // S_FALSE is a success
  EXPECT_EQ("false", run.lines[2]);  // E_FAIL
  EXPECT_EQ("true", run.lines[3]);   // one argument: unregister
  EXPECT_EQ("false", run.lines[4]);  // no export
  EXPECT_EQ("false", run.lines[5]);
  EXPECT_EQ(L"unregister", RegistrationMark(lib(L"qcom_ok.dll")));
  EXPECT_EQ(L"register", RegistrationMark(lib(L"qcom_false.dll")));
  // The library writes its mark before it returns, so "register" here shows that the export was
  // reached and that the false came from its result, not from a failed load.
  EXPECT_EQ(L"register", RegistrationMark(lib(L"qcom_fail.dll")));
  // The load failure line carries the function's name too, so a count of one also rules out such a
  // line for qcom_none.dll.
  EXPECT_EQ(1u, run.run.CountDebug("Lua_RegSvr32"));  // only the missing file is told
  EXPECT_TRUE(run.run.HasDebug("Fun:Lua_RegSvr32, Description:" + qtest::Narrow(lib(L"qcom_missing.dll")) +
                               " it's not exists!"));
  ClearRegistrationMarks();
}

// A file that exists but is no library: the load failure is told with the loader's
// own error (ERROR_BAD_EXE_FORMAT), not whatever the debug line left behind.
TEST_F(Shortcuts, RegSvr32TellsALoadFailureWithItsError) {
  // The file exists, so the call gets past the existence check that stops qcom_missing.dll and
  // fails in the loader instead.
  qtest::ScriptRun run = qtest::RunScript(L"regsvrbad",
      "local p = test_dir .. '\\\\notalib.dll'\n"
      "local f = io.open(p, 'wb') f:write('not a library') f:close()\n"
      "out(Lua_RegSvr32(p, true))\n");
  ASSERT_EQ(1u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ("false", run.lines[0]);
  EXPECT_TRUE(run.run.HasDebug("Fun:Lua_RegSvr32, Description: LoadLibrary " + qtest::Narrow(run.dir) +
                               "\\notalib.dll Failed!")) << run.run.DebugText();
  EXPECT_TRUE(run.run.HasDebug("zq zq err:193")) << run.run.DebugText();
}

// regsvr32 is the system's, even with a program of that name in the installer's folder.
TEST_F(Shortcuts, RegistDllStartsTheSystemRegsvr32) {
  ClearRegistrationMarks();
  const std::wstring bin = TestBin();
  // The copied qmarker.exe is bait: if it ran as regsvr32.exe it would leave regsvr32.exe.ran in
  // the test folder. Copying qcom_ok.dll gives this test a mark of its own, named by the path in
  // run.dir.
  qtest::ScriptRun run = qtest::RunScript(L"regdll", std::string(kCopy) +
      "local bin = " + LuaString(bin) + "\n"
      "copy(bin .. '\\\\qmarker.exe', test_dir .. '\\\\regsvr32.exe')\n"
      "copy(bin .. '\\\\qcom_ok.dll', test_dir .. '\\\\qcom_ok.dll')\n"
      "out(Lua_RegistDll(test_dir .. '\\\\qcom_ok.dll', '/s'))\n"
      "out(Lua_RegistDll(test_dir .. '\\\\missing.dll', '/s'))\n");
  ASSERT_EQ(2u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ("true", run.lines[0]);
  EXPECT_EQ("false", run.lines[1]);
  EXPECT_TRUE(run.run.HasDebug("Fun:Lua_RegistDll, Description:"));
  const std::wstring library = qtest::JoinPath(run.dir, L"qcom_ok.dll");
  // The script's true is not taken as proof that regsvr32 has finished, so the mark is polled for,
  // 100 times 100 ms or 10 seconds at most.
  for (int i = 0; i < 100 && RegistrationMark(library).empty(); ++i) Sleep(100);
  EXPECT_EQ(L"register", RegistrationMark(library));
  // Checked only after the wait above, since a bait program still starting up could be missed
  // right after the script ends.
  EXPECT_FALSE(qtest::FileExists(qtest::JoinPath(run.dir, L"regsvr32.exe.ran")));
  ClearRegistrationMarks();
}
