// DllManager, its call objects and GLibTab, from scripts inside the real installer:
// calls into the test library (valuetestlib.dll, next to this program) and into
// kernel32/user32.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace {

// Script prelude: lib is the test library.
const char kLoadTestLib[] =
    "local lib = assert(DllManager.Load(os.getenv('QUOR_TESTBIN') .. '\\\\valuetestlib.dll'))\n";

qtest::ScriptRun RunOk(const std::wstring& tag, const std::string& code) {
  qtest::ScriptRun r = qtest::RunScript(tag, code);
  EXPECT_TRUE(r.run.started);
  EXPECT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  EXPECT_TRUE(r.run.boxes.empty());
  return r;
}

void ExpectLines(const std::vector<std::string>& expected, const qtest::ScriptRun& r) {
  ASSERT_EQ(expected.size(), r.lines.size()) << r.run.DebugText();
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i], r.lines[i]) << "line " << i;
}

}  // namespace

TEST(DllCall, ManyArgumentsArriveInOrderAsWordsUnderBothConventions) {
  qtest::ScriptRun r = RunOk(L"dllargs", std::string(kLoadTestLib) + R"(
    local rec = RawBuffer.New(40)
    local function dump() local t = {} for i = 0, 9 do t[#t + 1] = rec:OffsetGetAsInt32(i * 4) end return table.concat(t, ' ') end
    local std = lib:Get('StdStore', 'int')
    out((std(rec, 1, -2, 2.6, true, nil, false, 4294967295, -2.5, 2147483647, 2147483647.5)))
    out(dump())
    local cdecl = lib:Get('CdeclStore', 'int', true)
    out((cdecl(rec, 10, 9, 8, 7, 6, 5, 4, 3, '2', 1.5)))
    out(dump():sub(1, 16))
    -- Numbers up to 2^32 - 1 keep their unsigned 32-bit pattern; beyond, the one bad word.
    std(rec, 2147483648, 3221225472, 4294967295, 4294967295.4, 4294967296, -2147483648,
        -2147483649, 1e10, 2147483650, 4294967295.5)
    local words = {} for i = 0, 9 do words[#words + 1] = rec:OffsetGetAsUInt32(i * 4) end
    out(table.concat(words, ' '))
    -- A Windows call: HKEY_LOCAL_MACHINE (0x80000002) is not HKEY_CLASSES_ROOT.
    local key = RawBuffer.New(4)
    out((GLibTab.advapi32:Get('RegOpenKeyExA', 'int')(2147483650, 'SYSTEM\\CurrentControlSet', 0, 131097, key)))
    GLibTab.advapi32:Get('RegCloseKey')(key:OffsetGetAsUInt32(0))
  )");
  ExpectLines({"10", "1 -2 3 1 0 0 -1 -2 2147483647 -2147483648", "10", "10 9 8 7 6 5 4 3",
               "2147483648 3221225472 4294967295 4294967295 2147483648 2147483648 2147483648 "
               "2147483648 2147483650 2147483648",
               "0"},
              r);
}

// The words of a call with many arguments (here about 300 pages of them) are copied onto
// a stack grown page by page.
TEST(DllCall, HundredsOfPagesOfArgumentsReachTheCallee) {
  qtest::ScriptRun r = RunOk(L"dllmany", R"(
    local args = {}
    for i = 1, 300000 do args[i] = i end
    local buf = RawBuffer.New(64)
    local format = GLibTab.user32:Get('wsprintfA', 'int', true)
    out((format(buf, '%d %d', table.unpack(args))), buf:OffsetGetAsInt32(0))
  )");
  ExpectLines({"3\t3285041"}, r);  // "1 2"
}

TEST(DllCall, WrongConventionFlagOrArgumentCountIsSurvived) {
  qtest::ScriptRun r = RunOk(L"dllflag", std::string(kLoadTestLib) + R"(
    local rec = RawBuffer.New(40)
    local stdAsCdecl = lib:Get('StdStore', 'int', true)
    local cdeclAsStd = lib:Get('CdeclStore', 'int', false)
    local word = lib:Get('ReturnWord', 'int')
    for i = 1, 50 do
      stdAsCdecl(rec, i, 2, 3, 4, 5, 6, 7, 8, 9, 10)
      cdeclAsStd(rec, 1, i, 3, 4, 5, 6, 7, 8, 9, 10)
      lib:Get('StdStore', 'int')(rec)            -- too few words: the callee pops more than was pushed
      word(1, 2, 3, 4, 5)                        -- too many
    end
    out(rec:OffsetGetAsInt32(0) ~= nil, (word(77)))
  )");
  ExpectLines({"true\t77"}, r);
  EXPECT_TRUE(r.run.HasDebug("convention flag does not match")) << r.run.DebugText();
}

TEST(DllCall, ResultKinds) {
  qtest::ScriptRun r = RunOk(L"dllresults", std::string(kLoadTestLib) + R"(
    local function first(f, ...) return (f(...)) end
    local function get(kind) return lib:Get('ReturnWord', kind) end
    out(first(get('uint'), -1), first(get('int'), -1), first(get('int'), -2147483648), first(get('uint'), 2.6))
    out(first(get('bool'), 2), first(get('bool'), 0), first(get('void'), 5), first(lib:Get('ReturnWord'), 5))
    out(first(get('astr'), 'from a script string'), first(get('astr'), AString.New(0, 'from an AString')), '[' .. first(get('astr'), 0) .. ']')
    out(first(get('wstr'), WString.New(0, 'from a WString')), '[' .. first(get('wstr'), nil) .. ']')
    local b = RawBuffer.New(16)
    local p = first(get('ptr'), b)
    out(type(p), p == b:OffsetGetAsPointer(0), first(get('ptr'), b:OffsetGetAsPointer(6)) == b:OffsetGetAsPointer(6))
    out(first(lib:Get('ReturnAnsi', 'astr')), first(lib:Get('ReturnWide', 'wstr')))
    out(first(lib:Get('ReturnWord', 'any', 'more', 'uint', false), -1))
    local f, zero = lib:Get('ReturnWord', 'int')
    out(type(f), zero)
  )");
  ExpectLines({"4294967295\t-1\t-2147483648\t3",
               "true\tfalse\tnil\tnil",
               "from a script string\tfrom an AString\t[]",
               "from a WString\t[]",
               "userdata\ttrue\ttrue",
               "ansi text\twide text",
               "4294967295",
               "function\t0"},
              r);
}

TEST(DllCall, LastErrorAndOutParameters) {
  qtest::ScriptRun r = RunOk(L"dllout", std::string(kLoadTestLib) + R"(
    local fail = lib:Get('FailWith', 'bool')
    out(fail(1234))
    out(fail(-536870911))                       -- 0xE0000001
    local rec = RawBuffer.New(8)
    out((lib:Get('FillRecord', 'bool')(rec)))
    out(rec:OffsetGetAsInt16(1), rec:OffsetGetAsUInt32(3), rec:OffsetGetAsInt8(7), rec:OffsetGetAsUInt8(0))
    -- A block filled to its end with no terminator reads only to its end.
    local a, w = AString.New(4), WString.New(3)
    lib:Get('FillAnsi', nil, true)(a, 4)
    lib:Get('FillWide', nil, true)(w, 3)
    out(#a, tostring(a), a[3], a[4], #w, tostring(w), tostring(a .. w))
  )");
  ExpectLines({"false\t1234", "false\t3758096385", "true", "-2\t3735928559\t-1\t0",
               "4\txxxx\tx\tnil\t3\txxx\txxxxxxx"},
              r);
}

TEST(DllCall, ACallObjectWhoseLibraryWasUnloadedIsNotCalled) {
  qtest::ScriptRun r = RunOk(L"dllunloaded", std::string(kLoadTestLib) + R"(
    local word = lib:Get('ReturnWord', 'int')
    out((word(7)))
    lib:UnLoad()
    out(select('#', word(7)), (word(7)))
  )");
  ExpectLines({"7", "1\t0"}, r);
  EXPECT_TRUE(r.run.HasDebug("its library is no longer loaded, not called")) << r.run.DebugText();
}

TEST(DllCall, WindowsLibrariesAndFailedLookups) {
  qtest::ScriptRun r = RunOk(L"dllwin", R"(
    local k32, u32 = GLibTab.kernel32, GLibTab.user32
    out((k32:Get('GetCurrentProcessId', 'uint')()))
    local len = k32:Get('lstrlenA', 'int')
    out((len('hello')), (len(AString.New(0, 'abc'))), (len(nil)))
    local buf = AString.New(64)
    out((u32:Get('wsprintfA', 'int', true)(buf, '%d-%s-%u', 42, 'x', -1)), tostring(buf))
    out(DllManager.Load(test_dir .. '\\missing.dll'))
    out(DllManager.Load())
    out(k32:Get('NoSuchExportAnywhere'))
    out(getmetatable(k32).Get({}, 'GetCurrentProcessId'))
    out(k32.Get())
    out(DllManager.Load(nil, 'kernel32') ~= nil)
  )");
  ASSERT_EQ(9u, r.lines.size()) << r.run.DebugText();
  EXPECT_EQ(std::to_string(r.run.pid), r.lines[0]);
  EXPECT_EQ("5\t3\t0", r.lines[1]);
  EXPECT_EQ("15\t42-x-4294967295", r.lines[2]);
  EXPECT_EQ("nil\t126", r.lines[3]);
  EXPECT_EQ("nil", r.lines[4].substr(0, 3));
  EXPECT_EQ("nil\t127", r.lines[5]);
  EXPECT_EQ("nil\thModule is nil", r.lines[6]);
  EXPECT_EQ("nil\thModule is nil", r.lines[7]);
  EXPECT_EQ("true", r.lines[8]);
  EXPECT_TRUE(r.run.HasDebug("zq if (nullptr == phMod)")) << r.run.DebugText();
  EXPECT_TRUE(r.run.HasDebug("if (nullptr == pfn)")) << r.run.DebugText();
}

TEST(GLibTab, KeepsALoadedLibraryAndRetriesAFailure) {
  qtest::ScriptRun r = RunOk(L"glibtab", R"(
    local gmh = GLibTab.kernel32:Get('GetModuleHandleA', 'uint')
    local late = test_dir .. '\\late.dll'
    out(GLibTab[late], rawget(GLibTab, late))
    local src = io.open(os.getenv('QUOR_TESTBIN') .. '\\valuetestlib.dll', 'rb')
    local dst = io.open(late, 'wb') dst:write(src:read('*a')) dst:close() src:close()
    local a, b = GLibTab[late], GLibTab[late]
    out(getmetatable(a) == getmetatable(GLibTab.kernel32), rawequal(a, b), rawget(GLibTab, late) == a)
    out(gmh(late) ~= 0)
    a:UnLoad()                                   -- one load, so one unload frees it
    out(gmh(late))
    out(GLibTab[{}], GLibTab[true], rawget(GLibTab, 'Kernel32') == nil, GLibTab.Kernel32 ~= GLibTab.kernel32)
    -- An unloaded value holds no handle: a second UnLoad frees nobody else's reference.
    local h1, h2 = DllManager.Load(late), DllManager.Load(late)
    h1:UnLoad() h1:UnLoad()
    out(gmh(late) ~= 0, h1:Get('ReturnWord'))
    h2:UnLoad()
    out(gmh(late))
  )");
  ExpectLines({"nil\tnil", "true\ttrue\ttrue", "true", "0\t126", "nil\tnil\ttrue\ttrue", "true\tnil\thModule is nil",
               "0\t126"},
              r);
}

// A table, function or thread argument ends the run through the script error box
// before the function is called.
TEST(DllCall, UnusableArgumentIsAScriptError) {
  for (const char* bad : {"{}", "print", "coroutine.create(print)"}) {
    qtest::ScriptRun r = qtest::RunScript(L"dllbadarg", std::string(R"(
      local mkdir = GLibTab.kernel32:Get('CreateDirectoryA', 'bool')
      out(mkdir(test_dir .. '\\made', nil))
      mkdir(test_dir .. '\\never', )") + bad + ")\nout('after')\n");
    ASSERT_TRUE(r.run.started);
    EXPECT_EQ(2u, r.run.exitCode) << bad;
    ASSERT_EQ(1u, r.run.boxes.size()) << bad;
    EXPECT_NE(std::wstring::npos, r.run.boxes[0].text.find(L"unknow argument type")) << bad;
    ASSERT_EQ(1u, r.lines.size()) << bad;
    EXPECT_EQ(0u, r.lines[0].rfind("true\t", 0)) << r.lines[0];  // then the last error
    EXPECT_TRUE(qtest::FileExists(qtest::JoinPath(r.dir, L"made")));
    EXPECT_FALSE(qtest::FileExists(qtest::JoinPath(r.dir, L"never"))) << bad;
  }
}
