// The statistics module against the recording stand-in library, placed beside this
// exe (the module's folder). This exe has no version record: the version is 1.0.0.1.
#include <windows.h>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

#include "statreport/mirelstatmodule.h"
#include "tests/statreport/statfixture.h"
#include "utility/base/mirelbaselog.h"

namespace {

using stattest::StatModuleTest;
using Lines = std::vector<std::string>;

const wchar_t kHost[] = L"stat.test.example";

std::shared_ptr<MirelStatModule> Module() { return CSingleT<MirelStatModule>::GetInstance(); }

// A logger like the install log's, writing "level|text" lines into a string.
struct CapturedLog {
  std::ostringstream text;
  CapturedLog() {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(text);
    auto logger = std::make_shared<spdlog::logger>("stattest", sink);
    logger->set_pattern("%l|%v");
    CMirelBaseLog::GetInstance().logger = logger;
  }
  ~CapturedLog() { CMirelBaseLog::GetInstance().logger = nullptr; }
};

void CreateKey(const std::wstring& key) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(h);
}

void SetUnionId(const std::wstring& key, DWORD type, const void* data, DWORD size) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"UnionId", type, data, size), ERROR_SUCCESS);
}

void SetUnionId(const std::wstring& key, DWORD value) { SetUnionId(key, REG_DWORD, &value, sizeof(value)); }

TEST_F(StatModuleTest, ReportsIdentityThenActionsOnWorkerThenShutsDown) {
  PlaceLibrary("full");
  SetUnionId(ScratchKey(), 5000);
  auto module = Module();
  EXPECT_TRUE(module->Init(ScratchKey(), kHost));
  EXPECT_FALSE(module->IsStopped());
  EXPECT_TRUE(module->SubstatAction(ACTION_DESKTOP_LAUNCH_ON));
  EXPECT_TRUE(module->SubstatAction(ACTION_AUTO_STARTUP_OFF));
  ASSERT_TRUE(WaitForCalls("stat_mutilaction", 2));
  module->Uninit();
  EXPECT_TRUE(module->IsStopped());
  EXPECT_EQ(GetModuleHandleW(L"rovstat.dll"), nullptr) << "library still loaded";
  const Lines expected = {
      "stat_appid @main 111",
      "stat_unionid @main 5000",
      "stat_version_ex @main 1 0 0 1",
      "stat_dispatch_addr @main \"stat.test.example\" 8700",
      "stat_init @main",
      "stat_mutilaction @worker [25103] 1 0",
      "stat_mutilaction @worker [25106] 1 0",
      "stat_offline @main",
      "stat_close @main",
  };
  EXPECT_EQ(Described(), expected);
}

TEST_F(StatModuleTest, WithoutLibraryEverythingStillWorksAndNothingIsCalled) {
  auto module = Module();
  EXPECT_FALSE(module->Init(ScratchKey(), kHost));
  EXPECT_FALSE(module->IsStopped());  // the pool runs without the library
  EXPECT_TRUE(module->SubstatAction(ACTION_DESKTOP_LAUNCH_OFF));
  EXPECT_TRUE(module->SubstatAction(ACTION_AUTO_STARTUP_ON));
  module->Uninit();
  EXPECT_TRUE(module->IsStopped());
  EXPECT_FALSE(RecordExists());
}

// Each missing export is skipped; Init's result is stat_init's answer.
TEST_F(StatModuleTest, MissingExportsAndFailingInitAreSkippedOrReported) {
  struct Case {
    const char* variant;
    const char* initResult;  // ROVSTAT_RESULT_stat_init, "" for the default
    bool initOk;
    Lines expected;
  };
  const Case cases[] = {
      {"no_stat_mutilaction", "", true,
       {"stat_appid @main 111", "stat_unionid @main 4003", "stat_version_ex @main 1 0 0 1",
        "stat_dispatch_addr @main \"stat.test.example\" 8700", "stat_init @main", "stat_offline @main",
        "stat_close @main"}},
      {"no_stat_init", "", false,
       {"stat_appid @main 111", "stat_unionid @main 4003", "stat_version_ex @main 1 0 0 1",
        "stat_dispatch_addr @main \"stat.test.example\" 8700", "stat_mutilaction @worker [25104] 1 0",
        "stat_offline @main", "stat_close @main"}},
      {"full", "0", false,
       {"stat_appid @main 111", "stat_unionid @main 4003", "stat_version_ex @main 1 0 0 1",
        "stat_dispatch_addr @main \"stat.test.example\" 8700", "stat_init @main",
        "stat_mutilaction @worker [25104] 1 0", "stat_offline @main", "stat_close @main"}},
  };
  CapturedLog log;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " stat_init=" + c.initResult);
    ClearRecord();
    PlaceLibrary(c.variant);
    if (*c.initResult) SetBehaviour("RESULT", "stat_init", c.initResult);
    SetBehaviour("RESULT", "stat_mutilaction", "-2");  // would log, if it were called
    auto module = Module();
    EXPECT_EQ(module->Init(ScratchKey(), kHost), c.initOk);
    module->SubstatAction(ACTION_DESKTOP_LAUNCH_OFF);
    if (std::string(c.variant) != "no_stat_mutilaction") {
      ASSERT_TRUE(WaitForCalls("stat_mutilaction", 1));
    }
    module->Uninit();
    EXPECT_EQ(Described(), c.expected);
    SetEnvironmentVariableA("ROVSTAT_RESULT_stat_init", nullptr);
    PlaceLibrary("");
    if (std::string(c.variant) == "no_stat_mutilaction") {
      EXPECT_EQ(log.text.str(), "");
    }
    log.text.str("");
  }
}

TEST_F(StatModuleTest, ActionFailureMinusTwoWritesOneErrorLine) {
  PlaceLibrary("full");
  struct Case {
    const char* result;
    bool withLog;
    std::string logged;
  };
  const Case cases[] = {
      {"-2", true, "error|[mirelstatmodule operator (): 140] SubstatAction Error:-2, nActionID:25105\r\n"},
      {"-1", true, ""},
      {"1", true, ""},
      {"-2", false, ""},  // no log writer: nothing, and no crash
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("result ") + c.result + (c.withLog ? " with log" : " without log"));
    std::unique_ptr<CapturedLog> log(c.withLog ? new CapturedLog : nullptr);
    SetBehaviour("RESULT", "stat_mutilaction", c.result);
    auto module = Module();
    module->Init(ScratchKey(), kHost);
    size_t before = 0;
    for (const auto& line : Record()) before += line.name == "stat_mutilaction";
    module->SubstatAction(ACTION_AUTO_STARTUP_ON);
    ASSERT_TRUE(WaitForCalls("stat_mutilaction", before + 1));
    module->Uninit();
    if (log) {
      EXPECT_EQ(log->text.str(), c.logged);
    }
  }
}

TEST_F(StatModuleTest, UninitWaitsForRunningActionAndDropsQueued) {
  PlaceLibrary("full");
  HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, "QuorStatTestEntered");
  ASSERT_NE(entered, nullptr);
  SetBehaviour("SIGNAL", "stat_mutilaction", "QuorStatTestEntered");
  SetBehaviour("DELAY", "stat_mutilaction", "500");
  auto module = Module();
  module->Init(ScratchKey(), kHost);
  module->SubstatAction(ACTION_DESKTOP_LAUNCH_ON);
  module->SubstatAction(ACTION_DESKTOP_LAUNCH_OFF);
  ASSERT_EQ(WaitForSingleObject(entered, 10000), WAIT_OBJECT_0);
  module->Uninit();  // the record line of the running call is written as it returns
  CloseHandle(entered);
  Lines calls = Described();
  ASSERT_GE(calls.size(), 3u);
  const Lines tail(calls.end() - 3, calls.end());
  const Lines expected = {"stat_mutilaction @worker [25103] 1 0", "stat_offline @main", "stat_close @main"};
  EXPECT_EQ(tail, expected);
  for (const auto& call : calls) EXPECT_EQ(call.find("[25104]"), std::string::npos) << call;
}

// "UnionId" is read as one 4-byte number whatever its registry type; anything
// unreadable or below 100 gives 4003.
TEST_F(StatModuleTest, UnionIdFromProductKey) {
  PlaceLibrary("full");
  struct Case {
    const char* what;
    int kind;  // 0 no key, 1 key without value, 2 value
    DWORD type;
    std::string data;
    const char* reported;
  };
  auto dword = [](DWORD v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const Case cases[] = {
      {"no key", 0, 0, "", "4003"},
      {"no value", 1, 0, "", "4003"},
      {"dword 99", 2, REG_DWORD, dword(99), "4003"},
      {"dword 100", 2, REG_DWORD, dword(100), "100"},
      {"dword 123456", 2, REG_DWORD, dword(123456), "123456"},
      {"dword 0xFFFFFFFF", 2, REG_DWORD, dword(0xFFFFFFFF), "4294967295"},
      {"string, too long", 2, REG_SZ, std::string("5\0\0\0\0\0\0\0", 8) + std::string("\0\0", 2), "4003"},
      {"string of 4 bytes", 2, REG_SZ, std::string("d\0\0\0", 4), "100"},
      {"qword 5000, too long", 2, REG_QWORD, dword(5000) + dword(0), "4003"},
      {"binary of 4 bytes", 2, REG_BINARY, dword(7000), "7000"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::wstring key = ScratchKey(L"\\case" + std::to_wstring(n++));
    if (c.kind >= 1) CreateKey(key);
    if (c.kind == 2) SetUnionId(key, c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
    ClearRecord();
    auto module = Module();
    module->Init(key, kHost);
    module->Uninit();
    std::string reported = "(not called)";
    for (const auto& line : Record())
      if (line.name == "stat_unionid" && !line.args.empty()) reported = line.args[0];
    EXPECT_EQ(reported, c.reported);
  }
}

}  // namespace
