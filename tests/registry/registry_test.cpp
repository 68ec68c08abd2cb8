// Registry functions of the scripts, on Wine's real registry, in throwaway keys.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace {

using qtest::LuaString;

// The process id keeps test processes that run at the same time out of each other's keys.
std::wstring ScratchKey(const std::wstring& name) {
  return L"Software\\QuorTest\\" + name + L"-" + std::to_wstring(GetCurrentProcessId());
}

// The bytes are the raw data, including any terminator. When exists is false, type and bytes say
// nothing about the registry.
struct Stored {
  bool exists = false;
  DWORD type = 0;
  std::string bytes;
};

// Reads a value straight through the Windows API, so that what the scripts stored is checked
// without trusting Lua_RegQuery. A key that cannot be opened and a missing value both come back
// with exists false.
Stored ReadValue(HKEY root, const std::wstring& key, const wchar_t* value) {
  Stored s;
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return s;
  DWORD size = 0;
  // The first query passes no buffer and just learns the size; the second fetches the data, and
  // the string is then cut to the size that call reported. A value of zero bytes still counts as
  // existing.
  if (RegQueryValueExW(k, value, nullptr, &s.type, nullptr, &size) == ERROR_SUCCESS) {
    s.exists = true;
    s.bytes.resize(size);
    RegQueryValueExW(k, value, nullptr, &s.type, reinterpret_cast<BYTE*>(&s.bytes[0]), &size);
    s.bytes.resize(size);
  }
  RegCloseKey(k);
  return s;
}

// A wchar_t is two bytes on Windows, so "ab" gives (2 + 1) * 2 = 6 bytes.
std::string WideBytes(const std::wstring& text) {  // with the terminator, as stored
  return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
}

bool KeyExists(HKEY root, const std::wstring& key) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// Stores the given bytes with exactly the given size, so a test can write data that is
// unterminated or too short for its type. RegCreateKeyExW also creates the missing parent keys. A
// failed ASSERT here leaves this helper but not the test that called it.
void SetRaw(HKEY root, const std::wstring& key, const wchar_t* value, DWORD type, const void* data,
            DWORD size) {
  HKEY k = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &k, nullptr));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(k, value, 0, type, static_cast<const BYTE*>(data), size));
  RegCloseKey(k);
}

// The expected expansions are built from this process's TEMP, so they match only while the script
// run sees the same value.
std::wstring TempFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
  return temp;
}

}  // namespace

// The four value types written and read back, under HKCU and HKLM.
TEST(Registry, ValuesOfTheFourTypesRoundTrip) {
  for (const wchar_t* rootName : {L"HKCU", L"HKLM"}) {
    SCOPED_TRACE(qtest::Narrow(rootName));
    HKEY root = std::wstring(rootName) == L"HKCU" ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    const std::wstring key = ScratchKey(L"types");
    const std::string r = LuaString(rootName), k = LuaString(key);
    qtest::ScriptRun run = qtest::RunScript(L"regtypes",
        "out(Lua_RegAdd(" + r + ", " + k + ", 'sz', 'REG_SZ', '%TEMP%\\\\a.txt'))\n"
        "out(Lua_RegAdd(" + r + ", " + k + ", 'esz', 'REG_EXPAND_SZ', '%TEMP%\\\\a.txt'))\n"
        "out(Lua_RegAdd(" + r + ", " + k + ", 'dw', 'REG_DWORD', 4294967295))\n"
        "out(Lua_RegAdd(" + r + ", " + k + ", 'bin', 'REG_BINARY', '0A0B0'))\n"
        "out(Lua_RegAdd(" + r + ", " + k + ", 'empty', 'REG_BINARY', ''))\n"
        "out(Lua_RegAdd(" + r + ", " + k + ", 'lower', 'reg_sz', 'x'))\n"
        "out(Lua_RegQuery(" + r + ", " + k + ", 'sz'))\n"
        "out(Lua_RegQuery(" + r + ", " + k + ", 'esz'))\n"
        "out(Lua_RegQuery(" + r + ", " + k + ", 'dw'))\n"
        "out(Lua_RegQuery(" + r + ", " + k + ", 'bin'))\n"
        "out(Lua_RegQuery(" + r + ", " + k + ", 'missing'))\n"
        "out(Lua_RegQuery(" + LuaString(std::wstring(rootName) == L"HKCU" ? L"hkcu" : L"hklm") +
            ", " + k + ", 'sz'))\n");
    ASSERT_EQ(12u, run.lines.size()) << run.run.DebugText();
    // The add with the type 'reg_sz' also reports true although it stores nothing, as the raw read
    // of 'lower' shows further down. A true result therefore does not prove a write.
    for (int i = 0; i < 6; ++i) EXPECT_EQ("true", run.lines[i]);
    const std::string expanded = qtest::Narrow(TempFolder()) + "\\a.txt";
    // A REG_SZ text is expanded before it is stored, so the folder itself lies in the registry. A
    // REG_EXPAND_SZ text is stored and read back with %TEMP% still in it.
    EXPECT_EQ(expanded, run.lines[6]);
    EXPECT_EQ("%TEMP%\\a.txt", run.lines[7]);
    // This is the largest 32-bit value; handled as a signed number it would come back as -1.
    EXPECT_EQ("4294967295", run.lines[8]);
    EXPECT_EQ("nil", run.lines[9]);   // REG_BINARY is not read back
    EXPECT_EQ("nil", run.lines[10]);  // missing value
    EXPECT_EQ("nil", run.lines[11]);  // root names are case-sensitive

    Stored sz = ReadValue(root, key, L"sz");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), sz.type);
    EXPECT_EQ(WideBytes(qtest::Widen(expanded)), sz.bytes);
    Stored esz = ReadValue(root, key, L"esz");
    EXPECT_EQ(static_cast<DWORD>(REG_EXPAND_SZ), esz.type);
    EXPECT_EQ(WideBytes(L"%TEMP%\\a.txt"), esz.bytes);
    Stored dw = ReadValue(root, key, L"dw");
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), dw.type);
    EXPECT_EQ(std::string("\xFF\xFF\xFF\xFF", 4), dw.bytes);
    EXPECT_FALSE(ReadValue(root, key, L"lower").exists);
    RegDeleteTreeW(root, key.c_str());
  }
}

// A REG_SZ text is stored whole however long its expansion: only paths keep the
// 260-unit buffer.
TEST(Registry, LongStringValuesAreWrittenWhole) {
  const std::wstring key = ScratchKey(L"long");
  const std::wstring temp = TempFolder();
  // The first two rows sit on either side of a 260-unit buffer: 259 units and the terminator just
  // fill it, and 260 units need one more. In the third row a short variable stands before a long
  // tail, and in the last the variable comes after 5000 units, so a cut text would lose its
  // expansion.
  struct {
    const wchar_t* value;
    std::wstring data;
    std::wstring stored;
  } cases[] = {
      {L"at259", std::wstring(259, L'a'), std::wstring(259, L'a')},
      {L"at260", std::wstring(260, L'b'), std::wstring(260, L'b')},
      {L"expands", L"%TEMP%" + std::wstring(300, L'c'), temp + std::wstring(300, L'c')},
      {L"long", std::wstring(5000, L'd') + L"%TEMP%", std::wstring(5000, L'd') + temp},
  };
  std::string code;
  for (const auto& c : cases)
    code += "out(Lua_RegAdd('HKCU', " + LuaString(key) + ", " + LuaString(c.value) +
            ", 'REG_SZ', " + LuaString(c.data) + "))\n";
  qtest::ScriptRun run = qtest::RunScript(L"reglong", code);
  // A count other than four means that the script stopped early, and then the stored values would
  // say little.
  ASSERT_EQ(4u, run.lines.size()) << run.run.DebugText();
  for (const auto& c : cases) {
    SCOPED_TRACE(qtest::Narrow(c.value));
    Stored stored = ReadValue(HKEY_CURRENT_USER, key, c.value);
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), stored.type);
    const std::string expected = WideBytes(c.stored);
    EXPECT_TRUE(expected == stored.bytes)  // the texts are too long to print
        << "stored " << stored.bytes.size() << " bytes, expected " << expected.size();
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

// REG_BINARY data is read as hexadecimal pairs; a pair that is not hex repeats the
// byte read before it.
TEST(Registry, BinaryDataIsReadAsHexPairs) {
  struct Case {
    const char* data;
    std::string bytes;
  };
  // "0A0B0" is read as 0A, 0B and a lone last digit 0, which makes three bytes. In "41zz42" the
  // middle pair repeats 41. In "zz" no byte comes before the bad pair, and the result is 00.
  const std::vector<Case> cases = {
      {"0A0B0", std::string("\x0A\x0B\x00", 3)},
      {"", std::string()},
      {"ff10", std::string("\xFF\x10", 2)},
      {"7", std::string("\x07", 1)},
      {"41zz42", std::string("\x41\x41\x42", 3)},
      {"zz", std::string("\x00", 1)},
  };
  const std::wstring key = ScratchKey(L"binary");
  std::string code;
  // The value names v0, v1 and so on carry the index of the case, by which the second loop finds
  // them again.
  for (size_t i = 0; i < cases.size(); ++i)
    code += "Lua_RegAdd('HKCU', " + LuaString(key) + ", 'v" + std::to_string(i) +
            "', 'REG_BINARY', " + LuaString(std::string(cases[i].data)) + ")\n";
  qtest::ScriptRun run = qtest::RunScript(L"regbin", code);
  ASSERT_EQ(0u, run.run.exitCode);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].data);
    Stored s = ReadValue(HKEY_CURRENT_USER, key, (L"v" + std::to_wstring(i)).c_str());
    // For the empty data this check matters most: the value must exist with zero bytes, and the
    // comparison of bytes alone would also pass if nothing had been written.
    EXPECT_TRUE(s.exists);
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), s.type);
    EXPECT_EQ(cases[i].bytes, s.bytes);
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

// Without the overwrite flag an existing value is kept. The flag is a script truth
// value, so the number 0 asks for the overwrite as 1 does.
TEST(Registry, OverwriteFlagDecidesWhetherAnExistingValueIsReplaced) {
  struct Case {
    const char* flag;  // script text of argument 6, empty for none
    bool replaced;
  };
  // In Lua just nil and false count as false, so 0 is true. The first row leaves the argument out
  // and the second passes nil outright; both must keep the old value.
  const std::vector<Case> cases = {{"", false}, {"nil", false}, {"false", false},
                                   {"0", true},  {"1", true},   {"true", true}};
  const std::wstring key = ScratchKey(L"overwrite");
  std::string code;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string v = "'v" + std::to_string(i) + "'";
    const std::string k = LuaString(key);
    // The first write is not wrapped in out and so adds no line. Each case has a value name of its
    // own, so no case meets what an earlier one stored.
    code += "Lua_RegAdd('HKCU', " + k + ", " + v + ", 'REG_SZ', 'old')\n";
    code += "out(Lua_RegAdd('HKCU', " + k + ", " + v + ", 'REG_SZ', 'new'" +
            (cases[i].flag[0] ? std::string(", ") + cases[i].flag : std::string()) + "))\n";
    code += "out(Lua_RegQuery('HKCU', " + k + ", " + v + "))\n";
  }
  qtest::ScriptRun run = qtest::RunScript(L"regover", code);
  ASSERT_EQ(cases.size() * 2, run.lines.size()) << run.run.DebugText();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].flag);
    EXPECT_EQ("true", run.lines[i * 2]);
    EXPECT_EQ(cases[i].replaced ? "new" : "old", run.lines[i * 2 + 1]);
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

TEST(Registry, DeleteRemovesATreeOrOneValue) {
  const std::wstring key = ScratchKey(L"delete");
  const DWORD one = 1;
  // The tree has a nested branch, a second branch and a value of its own, because RegDeleteKeyW,
  // for one, refuses a key that has subkeys.
  SetRaw(HKEY_CURRENT_USER, key + L"\\tree\\a\\deep", L"x", REG_DWORD, &one, 4);
  SetRaw(HKEY_CURRENT_USER, key + L"\\tree\\b", L"x", REG_DWORD, &one, 4);
  SetRaw(HKEY_CURRENT_USER, key + L"\\tree", L"x", REG_DWORD, &one, 4);
  SetRaw(HKEY_CURRENT_USER, key + L"\\values", L"gone", REG_DWORD, &one, 4);
  SetRaw(HKEY_CURRENT_USER, key + L"\\values", L"kept", REG_DWORD, &one, 4);
  const std::string k = LuaString(key);
  // With two arguments Lua_RegDel removes the key and all below it; a third argument names one
  // value and leaves the key in place. The last three calls aim at a missing key, a missing value
  // and an unknown root.
  qtest::ScriptRun run = qtest::RunScript(L"regdel",
      "out(Lua_RegDel('HKCU', " + k + " .. '\\\\tree'))\n"
      "out(Lua_RegDel('HKCU', " + k + " .. '\\\\values', 'gone'))\n"
      "out(Lua_RegDel('HKCU', " + k + " .. '\\\\nothing'))\n"
      "out(Lua_RegDel('HKCU', " + k + " .. '\\\\values', 'nothing'))\n"
      "out(Lua_RegDel('nope', " + k + "))\n");
  ASSERT_EQ(5u, run.lines.size()) << run.run.DebugText();
  // The failed deletes report true as well, so the script cannot tell them from the others. The
  // debug text checked below is where the difference shows.
  for (const std::string& line : run.lines) EXPECT_EQ("true", line);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key + L"\\tree"));
  EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, key + L"\\values", L"gone").exists);
  EXPECT_TRUE(ReadValue(HKEY_CURRENT_USER, key + L"\\values", L"kept").exists);
  EXPECT_TRUE(run.run.HasDebug("Delete Value HKCU, " + qtest::Narrow(key) + "\\values, gone"));
  // Among the Windows error codes 2 means that the file or key was not found, and 6 that the
  // handle is invalid, as it is for a root name that is not known.
  EXPECT_TRUE(run.run.HasDebug("DeleteSubKey " + qtest::Narrow(key) + "\\nothing failed, errcode: 2"));
  EXPECT_TRUE(run.run.HasDebug("OpenKey nope failed, errcode: 6"));
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

// A key-tree delete with an empty or nil subkey would name the root itself: it
// deletes nothing. (Run on HKCC, the root with least to lose should it ever fail.)
TEST(Registry, TreeDeleteWithEmptySubkeyDeletesNothing) {
  const std::wstring sentinel = ScratchKey(L"sentinel");
  const DWORD one = 1;
  // The sentinel lies below the root that the script names, so a delete of the root's tree would
  // take it along.
  SetRaw(HKEY_CURRENT_CONFIG, sentinel, L"x", REG_DWORD, &one, 4);
  qtest::ScriptRun run = qtest::RunScript(L"regroot",
      "out(Lua_RegDel('HKCC', ''))\n"
      "out(Lua_RegDel('HKCC', nil))\n");
  ASSERT_EQ(2u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ("true", run.lines[0]);
  EXPECT_EQ("true", run.lines[1]);
  EXPECT_TRUE(ReadValue(HKEY_CURRENT_CONFIG, sentinel, L"x").exists);
  // The count of two shows that the empty text and nil both reach the guard, and that the sentinel
  // did not survive merely because a delete failed.
  EXPECT_EQ(2u, run.run.CountDebug("RegDel HKCC: empty subkey, nothing deleted"));
  // The whole QuorTest branch goes here, not just the scratch key, so that nothing of the test is
  // left under this root.
  RegDeleteTreeW(HKEY_CURRENT_CONFIG, L"Software\\QuorTest");
}

// Values stored oddly by other programs: the result holds only what the read filled.
TEST(Registry, QueryReturnsOnlyWhatTheReadFilled) {
  const std::wstring key = ScratchKey(L"odd");
  // Four bytes are two whole units with no terminator, and the reader must supply the end itself:
  // the result is "AB", with nothing from beyond the data.
  const wchar_t unterminated[] = {L'A', L'B'};
  SetRaw(HKEY_CURRENT_USER, key, L"unterminated", REG_SZ, unterminated, 4);
  // Three bytes hold the unit for A and half of another. The odd byte is dropped, so the result is
  // "A".
  const char halfUnit[] = {'A', 0, 'B'};
  SetRaw(HKEY_CURRENT_USER, key, L"halfunit", REG_SZ, halfUnit, 3);
  SetRaw(HKEY_CURRENT_USER, key, L"emptysz", REG_SZ, nullptr, 0);
  // The eight bytes are x, a NUL, y and a NUL. The result ends at the first NUL and is "x".
  const wchar_t inner[] = {L'x', 0, L'y', 0};
  SetRaw(HKEY_CURRENT_USER, key, L"inner", REG_EXPAND_SZ, inner, 8);
  const WORD shortWord = 0x1234;
  SetRaw(HKEY_CURRENT_USER, key, L"shortdword", REG_DWORD, &shortWord, 2);
  const std::string k = LuaString(key);
  // The type is printed before the value so that an empty string and nil can be told apart:
  // 'emptysz' must give "string" and an empty text, 'shortdword' must give nil. The lines come in
  // the order of the names in this list.
  qtest::ScriptRun run = qtest::RunScript(L"regodd",
      "for _, v in ipairs({'unterminated', 'halfunit', 'emptysz', 'inner', 'shortdword'}) do\n"
      "  local r = Lua_RegQuery('HKCU', " + k + ", v) out(type(r), r)\n"
      "end\n");
  ASSERT_EQ(5u, run.lines.size()) << run.run.DebugText();
  EXPECT_EQ("string\tAB", run.lines[0]);
  EXPECT_EQ("string\tA", run.lines[1]);
  EXPECT_EQ("string\t", run.lines[2]);
  EXPECT_EQ("string\tx", run.lines[3]);
  EXPECT_EQ("nil\tnil", run.lines[4]);  // not four bytes: no word to give
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}
