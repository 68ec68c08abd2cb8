// The start-up spine in the real installer: events in order on the silent path,
// chunks that cannot run, and the script error box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "tests/harness/harness.h"
#include "utility/base/exitcodes.h"

using qtest::Narrow;

namespace {

// A configuration chunk whose globals say where the event record goes.
std::string Config(const std::wstring& record, const std::string& extra = "") {
  std::string path = Narrow(record);
  std::string escaped;
  // The path becomes a Lua string literal, where a backslash starts an escape, so C:\a is written
  // as C:\\a.
  for (char c : path) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  // extra comes last, so it can use record_path and override the globals before it. With extra
  // empty the text still ends in a line feed, and callers can append more Lua.
  return "record_path = \"" + escaped + "\"\n"
         "global_app_id = 0\nglobal_install_mutex_guid = \"\"\n"
         "global_install_path = \"C:\\\\QuorSpine\"\n" + extra;
}

// Install-script prelude: note(name) appends a line to the record file.
const char kNote[] =
    "function note(s) local f = io.open(record_path, 'ab') f:write(s, '\\n') f:close() end\n";

// BeforeInstall also notes two globals that this script does not set, so the record shows what the
// installer and the configuration gave it. A nil InstallPath would make the concatenation raise an
// error. A test that appends its own definition of an event replaces the one here, as the later
// assignment wins.
const char kAllEvents[] =
    "function QUORSE_BeforeInit() note('BeforeInit') end\n"
    "function QUORSE_BeforeInstall() note('BeforeInstall ' .. tostring(global_ss_install) .. ' ' .. InstallPath) end\n"
    "function QUORSE_OnInstall() note('OnInstall') end\n"
    "function QUORSE_BeforeComplete() note('BeforeComplete') end\n"
    "function QUORSE_AfterComplete() note('AfterComplete') end\n";

struct Spine : ::testing::Test {
  std::wstring dir = qtest::MakeTempDir(L"spine");
  std::wstring record = qtest::JoinPath(dir, L"events.txt");

  qtest::RunResult Run(const std::string& config, const std::string& script,
                       const std::wstring& args = L"/InstallSlience true") {
    return RunWith(config, script, nullptr, args);
  }
  // An interactive run of the recording scripts with skin as resource ZIP 249 (empty:
  // the resource deleted).
  qtest::RunResult RunWithSkin(const std::string& skin) {
    return RunWith(Config(record), std::string(kNote) + kAllEvents, &skin, L"");
  }
  qtest::RunResult RunWith(const std::string& config, const std::string& script,
                           const std::string* skin, const std::wstring& args) {
    qtest::ResourceSet set;
    set[L"LUA"][L"GLOBAL_VAR.LUAC"] = config;
    set[L"LUA"][L"INSTSCRIPT.LUAC"] = script;
    if (skin) set[L"ZIP"][L"#249"] = *skin;
    std::wstring exe = qtest::JoinPath(dir, L"quorinstaller.exe");
    EXPECT_TRUE(qtest::PrepareInstaller(qtest::InstallerPath(), exe, set));
    qtest::RunOptions options;
    options.exe = exe;
    options.args = args;
    options.timeoutMs = 60000;
    return qtest::RunInstaller(options);
  }
  std::string Events() { return qtest::ReadFileBytes(record); }
};

TEST_F(Spine, SilentPathRaisesTheFiveEventsInOrderThenNotifies) {
  qtest::RunResult r = Run(Config(record), std::string(kNote) + kAllEvents);
  ASSERT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("BeforeInit\nBeforeInstall true C:\\QuorSpine\nOnInstall\nBeforeComplete\nAfterComplete\n",
            Events());
  // Exactly one notice, so neither a missing nor a repeated one passes.
  ASSERT_EQ(1u, r.listener.size());
  EXPECT_EQ(3014u, r.listener[0].message);
  EXPECT_EQ(0u, r.listener[0].wParam);
  EXPECT_EQ(0, r.listener[0].lParam);
  EXPECT_TRUE(r.HasDebug("zq global_ss_install==true ~!\r\n")) << r.DebugText();
  EXPECT_TRUE(r.HasDebug("zq start ss install!")) << r.DebugText();
  EXPECT_TRUE(r.boxes.empty());
}

TEST_F(Spine, ScriptFlagsAloneMakeTheInstallSilent) {
  // The empty last argument replaces the default switch, so silence can come only from the two
  // globals. The record has to equal that of the run with the switch.
  qtest::RunResult r = Run(Config(record, "global_enable_ss_install = true\nglobal_ss_install = true\n"),
                           std::string(kNote) + kAllEvents, L"");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("BeforeInit\nBeforeInstall true C:\\QuorSpine\nOnInstall\nBeforeComplete\nAfterComplete\n",
            Events());
  EXPECT_EQ(1u, r.listener.size());
}

TEST_F(Spine, EventsThatAreNotFunctionsAreSkipped) {
  // Three ways of not being a function: a string, a table, and AfterComplete, which is never
  // defined. Lua itself could call the table through __call, so the absence of 'called table'
  // shows that the value's type decides.
  std::string script = std::string(kNote) +
                       "function QUORSE_BeforeInit() note('BeforeInit') end\n"
                       "QUORSE_BeforeInstall = 'not a function'\n"
                       "QUORSE_OnInstall = setmetatable({}, {__call = function() note('called table') end})\n"
                       "function QUORSE_BeforeComplete() note('BeforeComplete') end\n";
  qtest::RunResult r = Run(Config(record), script);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("BeforeInit\nBeforeComplete\n", Events());
  // A skipped event is no failure: the run still ends with 0 and the listener is still told.
  EXPECT_EQ(1u, r.listener.size());
}

TEST_F(Spine, MissingInstallScriptEndsTheRunWithoutEvents) {
  // kNote goes into the configuration because there is no install script to carry it. "config ran"
  // then proves that the configuration was executed before the install script was found missing.
  qtest::RunResult r = Run(Config(record) + kNote + "note('config ran')\n", "");  // "" deletes it
  EXPECT_EQ(static_cast<DWORD>(kExitScriptNotLoaded), r.exitCode);
  EXPECT_EQ("config ran\n", Events());
  EXPECT_TRUE(r.HasDebug("zq LoadResource failed. Type : LUA ID : INSTSCRIPT.LUAC\r\n")) << r.DebugText();
  EXPECT_TRUE(r.HasDebug("zq zq file:")) << r.DebugText();
  EXPECT_TRUE(r.HasDebug("zq zq line:")) << r.DebugText();
  EXPECT_TRUE(r.HasDebug("zq zq err:1814\r\n")) << r.DebugText();  // resource name not found
  EXPECT_TRUE(r.HasDebug("zq DoResLua failed, INSTSCRIPT.LUAC")) << r.DebugText();
  EXPECT_TRUE(r.listener.empty());
}

TEST_F(Spine, UncompilableChunkEndsTheRunWithItsLoadMessage) {
  // Lua compiles a chunk whole before running it, so the bad last line keeps the valid functions
  // above it from being defined, and not even BeforeInit is recorded.
  qtest::RunResult r = Run(Config(record), std::string(kNote) + kAllEvents + "this is not lua\n");
  EXPECT_EQ(static_cast<DWORD>(kExitScriptNotLoaded), r.exitCode);
  EXPECT_EQ("", Events());
  EXPECT_TRUE(r.HasDebug("zq [string \"INSTSCRIPT.LUAC\"]:")) << r.DebugText();
  EXPECT_TRUE(r.HasDebug("zq luaL_loadbuffer failed!\r\n")) << r.DebugText();
  EXPECT_TRUE(r.HasDebug("zq DoResLua failed, INSTSCRIPT.LUAC")) << r.DebugText();
  EXPECT_TRUE(r.listener.empty());
}

TEST_F(Spine, ChunkBuiltForAnotherLuaIsRejected) {
  // A precompiled chunk header with a size_t of 8: the 64-bit compiler's output.
  std::string chunk("\x1bLuaR\x00\x01\x04\x08\x04\x08\x00\x19\x93\r\n\x1a\n", 18);
  // The chunk holds zero bytes, which is why it was built with its length of 18. As a plain C
  // string it would end after five bytes and be refused for being cut short, not for its sizes.
  qtest::RunResult r = Run(Config(record), chunk);
  EXPECT_EQ(static_cast<DWORD>(kExitScriptNotLoaded), r.exitCode);
  EXPECT_TRUE(r.HasDebug("luaL_loadbuffer failed!")) << r.DebugText();
  EXPECT_TRUE(r.HasDebug("zq DoResLua failed, INSTSCRIPT.LUAC"));
}

// Without its skin the window cannot be shown: nothing is installed and the run says so.
TEST_F(Spine, MissingSkinEndsTheInteractiveRunWithItsOwnCode) {
  qtest::RunResult r = RunWithSkin("");
  ASSERT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(static_cast<DWORD>(kExitWindowNotShown), r.exitCode) << r.DebugText();
  EXPECT_EQ("BeforeInit\n", Events());
  EXPECT_TRUE(r.HasDebug("zq zq err:1813\r\n")) << r.DebugText();  // resource type not found
  EXPECT_TRUE(r.listener.empty());
}

// Little-endian fields of the given byte widths.
void Put(std::string& out, std::initializer_list<std::pair<uint32_t, int>> fields) {
  for (const auto& field : fields)
    for (int i = 0; i < field.second; ++i) out += static_cast<char>((field.first >> (8 * i)) & 0xFF);
}

// A zip of stored entries whose headers claim the unpacked sizes given (CRCs left 0).
std::string LyingZip(const std::vector<std::pair<std::string, std::string>>& entries,
                     const std::vector<uint32_t>& claimed) {
  std::string zip, central;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& name = entries[i].first;
    const std::string& data = entries[i].second;
    const uint32_t offset = static_cast<uint32_t>(zip.size()), packed = static_cast<uint32_t>(data.size()),
                   nameSize = static_cast<uint32_t>(name.size());
    // Signature, version, flags, method (stored), time, date, CRC, sizes, name and extra lengths.
    Put(zip, {{0x04034b50, 4}, {10, 2}, {0, 2}, {0, 2}, {0, 2}, {0x21, 2}, {0, 4}, {packed, 4},
              {claimed[i], 4}, {nameSize, 2}, {0, 2}});
    zip += name + data;
    Put(central, {{0x02014b50, 4}, {20, 2}, {10, 2}, {0, 2}, {0, 2}, {0, 2}, {0x21, 2}, {0, 4},
                  {packed, 4}, {claimed[i], 4}, {nameSize, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2},
                  {0, 4}, {offset, 4}});
    central += name;
  }
  const uint32_t start = static_cast<uint32_t>(zip.size()), count = static_cast<uint32_t>(entries.size());
  zip += central;
  Put(zip, {{0x06054b50, 4}, {0, 2}, {0, 2}, {count, 2}, {count, 2},
            {static_cast<uint32_t>(central.size()), 4}, {start, 4}, {0, 2}});
  return zip;
}

// A skin whose layout cannot be read (its entry claims gigabytes it does not hold):
// the window is not made, so the run ends with the window's code instead of waiting.
TEST_F(Spine, SkinThatCannotBeBuiltEndsTheInteractiveRunWithItsOwnCode) {
  const std::string layout =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"548,400\"><VerticalLayout/></Window>";
  for (uint32_t claimed : {0xFFFFFFF0u, 0x7FFFFFF0u}) {
    SCOPED_TRACE(claimed);
    qtest::RunResult r = RunWithSkin(LyingZip({{"Layout/Layout.xml", layout}}, {claimed}));
    ASSERT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(static_cast<DWORD>(kExitWindowNotShown), r.exitCode) << r.DebugText();
    EXPECT_TRUE(r.HasDebug("zq CDlgInstall create failed\r\n")) << r.DebugText();
    EXPECT_TRUE(r.listener.empty());
    ::DeleteFileW(record.c_str());
  }
}

TEST_F(Spine, MissingConfigurationScriptEndsTheRunWithItsOwnCode) {
  // record_path is set in the configuration, so without it no event could be recorded. The exit
  // code is the one for a missing install script too; the debug line tells which of the two was
  // absent.
  qtest::RunResult r = Run("", std::string(kNote) + kAllEvents);
  EXPECT_EQ(static_cast<DWORD>(kExitScriptNotLoaded), r.exitCode);
  EXPECT_TRUE(r.HasDebug("zq DoResLua failed, GLOBAL_VAR.LUAC")) << r.DebugText();
  EXPECT_TRUE(r.listener.empty());
}

// Failures for which Lua calls no message handler: an allocation that fails (memory
// exhaustion), or a C++ exception out of a native (caught by the protected call,
// status -1). No box can be shown, so the run ends with a code of its own after a
// debug line: no later event, no notice to the listener.
TEST_F(Spine, FailuresWithoutTheErrorBoxEndTheRunWithTheirOwnCode) {
  // Extracting into clean gets as far as the progress callback, while blocked forces the error
  // callback, so each callback can be made to fail by itself.
  const std::wstring clean = qtest::JoinPath(dir, L"clean"), blocked = qtest::JoinPath(dir, L"blocked");
  CreateDirectoryW(clean.c_str(), nullptr);
  CreateDirectoryW(blocked.c_str(), nullptr);
  // A folder where the payload has a file: writing it fails, the error callback runs.
  CreateDirectoryW(qtest::JoinPath(blocked, L"readme.txt").c_str(), nullptr);
  const std::string fails = "RawBuffer.New(2e9)";  // more than the Lua allocator can give
  // 400 MB of text to convert into 800 MB of UTF-16, twice: the native's allocation throws.
  const std::string throws =
      "local s = string.rep('a', 4e8) collectgarbage() Lua_PathFileExists(s)";
  // This later definition replaces the OnInstall in kAllEvents. Its first note proves that the
  // failing body was reached; 'after' is in none of the expected records, so a script that carried
  // on would be noticed.
  auto onInstall = [&](const std::string& body) {
    return std::string(kNote) + kAllEvents + "function QUORSE_OnInstall() note('OnInstall') " + body +
           " note('after') end\n";
  };
  // The call is left open on purpose: the case adds the progress callback, the error callback and
  // the closing bracket, with nil for the callback it does not use.
  auto extract = [](const std::wstring& to) {
    return "Lua_UnCompress7z('App.7z', " + qtest::LuaString(to) + ", false, ";
  };
  // One row for each road into Lua. config is handed to Config as its extra text, events is the
  // exact record expected, and debug is a part of the debug output that names the function or
  // chunk that failed.
  const struct {
    const char* road;
    std::string config, script;
    const char* events;
    const char* debug;
  } cases[] = {
      {"event, allocation", "", onInstall(fails), "BeforeInit\nBeforeInstall true C:\\QuorSpine\nOnInstall\n",
       "zq QUORSE_OnInstall failed without its error box, status 4: not enough memory"},
      {"event, native throws", "", onInstall(throws),
       "BeforeInit\nBeforeInstall true C:\\QuorSpine\nOnInstall\n",
       "zq QUORSE_OnInstall failed without its error box, status -1"},
      {"configuration top level", std::string(kNote) + "note('config') " + fails + " note('after')\n",
       std::string(kNote) + kAllEvents, "config\n", "zq GLOBAL_VAR.LUAC failed without its error box, status 4"},
      {"install top level", "", std::string(kNote) + kAllEvents + fails + "\n", "",
       "zq INSTSCRIPT.LUAC failed without its error box, status 4"},
      {"progress callback", "", onInstall(extract(clean) + "function() " + fails + " end, nil)"),
       "BeforeInit\nBeforeInstall true C:\\QuorSpine\nOnInstall\n",
       "zq CallLuaText failed without its error box, status 4"},
      {"error callback", "", onInstall(extract(blocked) + "nil, function() " + fails + " end)"),
       "BeforeInit\nBeforeInstall true C:\\QuorSpine\nOnInstall\n",
       "zq CallLuaProgress failed without its error box, status 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    // The cases share one record file and note() appends to it, so without this a case would also
    // read the events of those before it.
    DeleteFileW(record.c_str());
    qtest::RunResult r = Run(Config(record, c.config), c.script);
    ASSERT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(static_cast<DWORD>(kExitScriptFailedQuietly), r.exitCode) << r.DebugText();
    EXPECT_EQ(c.events, Events());
    // The exit code is the same for all the roads, so this text alone shows which one was taken.
    // Status 4 is Lua's LUA_ERRMEM.
    EXPECT_TRUE(r.HasDebug(c.debug)) << r.DebugText();
    EXPECT_TRUE(r.listener.empty());
    EXPECT_TRUE(r.boxes.empty());
  }
}

TEST_F(Spine, ScriptErrorShowsTheBoxWithTheCallStackAndFails) {
  std::string script = std::string(kNote) +
                       "function inner()\n"
                       "  error('boom 出错')\n"
                       "end\n"
                       "function outer() inner() end\n"
                       "function QUORSE_BeforeInit() note('BeforeInit') end\n"
                       "function QUORSE_OnInstall() outer() end\n"
                       "function QUORSE_BeforeComplete() note('BeforeComplete') end\n";
  qtest::RunResult r = Run(Config(record), script);
  EXPECT_EQ(2u, r.exitCode);  // a failure never reads as success
  // This OnInstall writes no note, so only BeforeInit is recorded; the absence of BeforeComplete
  // shows that the error ended the run.
  EXPECT_EQ("BeforeInit\n", Events());
  EXPECT_TRUE(r.listener.empty());
  ASSERT_EQ(1u, r.boxes.size());
  EXPECT_EQ(L":-( 杯具，脚本执行时发生错误", r.boxes[0].caption);
  // One row for each stack level, innermost first. A C function has no lines and shows -1. A Lua
  // row gives the line being run and, in brackets, the line where the function begins: inner()
  // stopped on 3 and starts on 2. OnInstall is called from C, which leaves Lua no name for it,
  // hence "unknown".
  std::wstring expected =
      L"[string \"INSTSCRIPT.LUAC\"]:3: boom 出错\n"
      L"      <call stack>\n"
      L"-> | unknown : line -1 [=[C] : line -1]\n"
      L"--  | error() : line -1 [=[C] : line -1]\n"
      L"--  | inner() : line 3 [INSTSCRIPT.LUAC : line 2]\n"
      L"--  | outer() : line 5 [INSTSCRIPT.LUAC : line 5]\n"
      L"--  | unknown : line 7 [INSTSCRIPT.LUAC : line 7]\n"
      L"请向我们反馈以上错误信息，以便我们改善产品质量！";
  // Windows shows a box's line feeds as given; compare without carriage returns.
  std::wstring text = r.boxes[0].text;
  text.erase(std::remove(text.begin(), text.end(), L'\r'), text.end());
  EXPECT_EQ(expected, text) << Narrow(text);
}

TEST_F(Spine, ALongSourceNameIsListedWholeInTheCallStack) {
  // A chunk loaded from a string has that string as its source.
  const std::string source = std::string(1500, ' ') + "error('long')";
  qtest::RunResult r = Run(Config(record), "function QUORSE_BeforeInit() load(" + qtest::LuaString(source) + ")() end");
  ASSERT_EQ(1u, r.boxes.size());
  std::wstring text = r.boxes[0].text;
  text.erase(std::remove(text.begin(), text.end(), L'\r'), text.end());
  const std::wstring entries = L"--  | unknown : line 1 [" + qtest::Widen(source) + L" : line 0]\n"
                               L"--  | unknown : line 1 [INSTSCRIPT.LUAC : line 1]\n"
                               L"请向我们反馈以上错误信息，以便我们改善产品质量！";
  // An ends-with test: for a text of 2000 characters and entries of 1600, the last match has to be
  // at 400. The rows above are left unchecked.
  EXPECT_EQ(text.size() - entries.size(), text.rfind(entries)) << Narrow(text);
}

TEST_F(Spine, TableErrorValueReadsAsNull) {
  // A table is neither a string nor a number, so lua_tostring gives a null pointer for it. The box
  // has to cope with that and still list the call stack.
  qtest::RunResult r = Run(Config(record), "function QUORSE_BeforeInit() error({}) end\n");
  EXPECT_EQ(2u, r.exitCode);
  ASSERT_EQ(1u, r.boxes.size());
  // A search backwards from position 0 can match only at the very start, so 0 means that the text
  // begins with these lines.
  EXPECT_EQ(0u, r.boxes[0].text.rfind(L"(null)\n      <call stack>\n", 0)) << Narrow(r.boxes[0].text);
}

TEST_F(Spine, ErrorInConfigurationTopLevelStopsBeforeEverythingElse) {
  // Calling an undefined global is an error at run time, not at load: the chunk compiles and
  // 'config' is noted before the call fails.
  qtest::RunResult r = Run(Config(record) + kNote + "note('config')\nLua_NoSuchNative()\n",
                           std::string(kNote) + kAllEvents);
  // 2 is the code of a script error shown in the box, not kExitScriptNotLoaded, because the
  // configuration was loaded and failed only while running.
  EXPECT_EQ(2u, r.exitCode);
  EXPECT_EQ("config\n", Events());
  ASSERT_EQ(1u, r.boxes.size());
  EXPECT_NE(std::wstring::npos, r.boxes[0].text.find(L"attempt to call global 'Lua_NoSuchNative' (a nil value)"))
      << Narrow(r.boxes[0].text);
}

}  // namespace
