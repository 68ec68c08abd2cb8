// Payload extraction seen from scripts inside the real installer: archives of every
// coder, the callbacks, damaged archives, entry names that would leave the folder or
// name a device, and the exchanged leading bytes of the payload resource.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "7zCrc.h"
#include "tests/extract/tinyarchive.h"
#include "tests/harness/harness.h"

namespace {

using qtest::LuaString;

std::wstring Fixture(const std::wstring& name) { return qtest::JoinPath(QUOR_FIXTURES, name); }

std::string SwapTwo(std::string bytes) {
  if (bytes.size() >= 2) std::swap(bytes[0], bytes[1]);
  return bytes;
}

// Every file of the fixture tree, relative, with "\" between parts.
const char* const kTreeFiles[] = {"a\\b\\c.txt", "a\\zeros.bin", "top.txt",        "numbers.txt",
                                  "random.bin",  "code.exe",     "zero-length.txt"};

// Compares the extracted tree under dest with the fixture source tree.
void ExpectTree(const std::wstring& dest, const std::string& what) {
  for (const char* file : kTreeFiles) {
    std::wstring rel = qtest::Widen(file);
    std::wstring got = qtest::JoinPath(dest, rel);
    ASSERT_TRUE(qtest::FileExists(got)) << what << ": " << file;
    EXPECT_EQ(qtest::ReadFileBytes(qtest::JoinPath(Fixture(L"src"), rel)), qtest::ReadFileBytes(got))
        << what << ": " << file;
  }
  DWORD empty = GetFileAttributesW(qtest::JoinPath(dest, L"empty").c_str());
  EXPECT_TRUE(empty != INVALID_FILE_ATTRIBUTES && (empty & FILE_ATTRIBUTE_DIRECTORY)) << what;
}

uint64_t Read64(const std::string& b, size_t at) {
  uint64_t v = 0;
  memcpy(&v, b.data() + at, 8);
  return v;
}

void Write32(std::string& b, size_t at, uint32_t v) { memcpy(&b[at], &v, 4); }

// Replaces the first occurrence of from (in the header) by to (same length) in an
// archive with an uncompressed header and puts the header CRCs right again.
std::string PatchHeader(std::string archive, const std::string& from, const std::string& to) {
  uint64_t headerAt = 32 + Read64(archive, 12);
  uint64_t headerSize = Read64(archive, 20);
  size_t at = archive.find(from, headerAt);
  if (at == std::string::npos || from.size() != to.size()) return std::string();
  archive.replace(at, from.size(), to);
  CrcGenerateTable();
  Write32(archive, 28, CrcCalc(archive.data() + headerAt, headerSize));
  Write32(archive, 8, CrcCalc(archive.data() + 12, 20));
  return archive;
}

// Overwrites an entry name (same length).
std::string RenameEntry(const std::string& archive, const std::wstring& from, const std::wstring& to) {
  return PatchHeader(archive, std::string(reinterpret_cast<const char*>(from.data()), from.size() * 2),
                     std::string(reinterpret_cast<const char*>(to.data()), to.size() * 2));
}

std::string Join(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// Writes a tiny archive into a new temporary folder beside an empty "out" folder
// (*dest); returns the archive's path.
std::wstring WriteTinyArchive(const std::wstring& tag, const std::vector<qtest::TinyEntry>& entries,
                              std::wstring* dest, const qtest::TinyArchiveOptions& options = {}) {
  std::wstring root = qtest::MakeTempDir(tag);
  std::wstring archive = qtest::JoinPath(root, tag + L".7z");
  if (!qtest::WriteFileBytes(archive, qtest::TinyArchive(entries, options))) return std::wstring();
  *dest = qtest::JoinPath(root, L"out");
  CreateDirectoryW(dest->c_str(), nullptr);
  return archive;
}

// Where an entry name (parts split by "/") lands below dest.
std::wstring EntryPath(const std::wstring& dest, std::wstring name) {
  std::replace(name.begin(), name.end(), L'/', L'\\');
  return qtest::JoinPath(dest, name);
}

// How many entries (files and folders) a folder holds.
size_t CountEntries(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(qtest::JoinPath(folder, L"*").c_str(), &found);
  size_t count = 0;
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (wcscmp(found.cFileName, L".") && wcscmp(found.cFileName, L"..")) ++count;
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  return count;
}

// Under Wine the prefix links COM1 to the machine's serial port (and AUX and PRN to
// COM1 and LPT1): true when its ports COM1 to COM9 and LPT1 to LPT9 lead to /dev/null,
// so that a device name let through writes nowhere. *port names the first that does not.
bool PortsLeadNowhere(std::wstring* port) {
  HKEY ports = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Wine\\Ports", 0, KEY_QUERY_VALUE, &ports)) {
    *port = L"the key Software\\Wine\\Ports";
    return false;
  }
  bool nowhere = true;
  for (const wchar_t* kind : {L"COM", L"LPT"}) {
    for (int n = 1; n <= 9 && nowhere; ++n) {
      *port = kind + std::to_wstring(n);
      wchar_t value[32] = {};
      DWORD type = 0, size = sizeof value - sizeof *value;
      nowhere = !RegQueryValueExW(ports, port->c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value), &size) &&
                type == REG_SZ && wcscmp(value, L"/dev/null") == 0;
    }
  }
  RegCloseKey(ports);
  return nowhere;
}

// A file entry of the several-block fixture, in archive order.
struct BlockEntry {
  std::string path;  // as stored, "/" between parts
  int block;
  uint32_t crc;
};

std::vector<BlockEntry> ReadBlockEntries() {
  std::vector<BlockEntry> entries;
  std::string text = qtest::ReadFileBytes(Fixture(L"blocks.entries"));
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    size_t tab1 = line.find('\t'), tab2 = line.rfind('\t');
    if (tab1 == std::string::npos || tab2 == tab1) continue;
    entries.push_back({line.substr(0, tab1), atoi(line.c_str() + tab1 + 1),
                       static_cast<uint32_t>(strtoul(line.c_str() + tab2 + 1, nullptr, 16))});
  }
  return entries;
}

// The offset in blocks.7z of each block's packed bytes.
std::vector<size_t> ReadBlockOffsets() {
  std::vector<size_t> offsets;
  std::string text = qtest::ReadFileBytes(Fixture(L"blocks.packs"));
  for (const char* p = text.c_str(); *p;) {
    char* end = nullptr;
    offsets.push_back(strtoul(p, &end, 10));
    if (end == p) break;
    p = end + (*end ? 1 : 0);
  }
  return offsets;
}

// The progress lines ("p<TAB>path") that the script's progress callback wrote.
std::vector<std::string> ProgressLines(const std::vector<std::string>& lines, const std::string& tag) {
  std::vector<std::string> paths;
  for (const std::string& l : lines)
    if (l.compare(0, tag.size() + 1, tag + "\t") == 0) paths.push_back(l.substr(tag.size() + 1));
  return paths;
}

// The paths progress reports for the first count entries below dest.
std::vector<std::string> ExpectedPaths(const std::wstring& dest, const std::vector<BlockEntry>& entries,
                                       size_t count) {
  std::vector<std::string> paths;
  for (size_t i = 0; i < count && i < entries.size(); ++i)
    paths.push_back(qtest::Narrow(EntryPath(dest, qtest::Widen(entries[i].path))));
  return paths;
}

}  // namespace

TEST(Extract, EveryCoderSolidAndNot) {
  const char* const kArchives[] = {"lzma-solid", "lzma2-nonsolid", "bcj", "arm", "bcj2", "ppmd", "copy"};
  std::string code;
  for (const char* name : kArchives) {
    std::wstring archive = Fixture(qtest::Widen(name) + L".7z");
    code += "do local d = test_dir .. '\\\\" + std::string(name) + "'\n"
            "  Lua_CreateDirectory(d)\n"
            "  out('" + name + "', Lua_UnCompress7z(" + LuaString(archive) + ", d, true)) end\n";
  }
  qtest::ScriptRun r = qtest::RunScript(L"coders", code);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  ASSERT_EQ(sizeof kArchives / sizeof *kArchives, r.lines.size()) << r.run.DebugText();
  for (size_t i = 0; i < r.lines.size(); ++i) {
    EXPECT_EQ(std::string(kArchives[i]) + "\ttrue", r.lines[i]) << r.run.DebugText();
    ExpectTree(qtest::JoinPath(r.dir, qtest::Widen(kArchives[i])), kArchives[i]);
  }
  EXPECT_TRUE(r.run.HasDebug("UnCompress successful."));
}

TEST(Extract, ArgumentsCallbacksAndTrailingBackslash) {
  std::wstring archive = Fixture(L"lzma-solid.7z");
  std::string a = LuaString(archive);
  std::string code =
      "local function functions() local n = 0\n"
      "  for _, v in pairs(debug.getregistry()) do if type(v) == 'function' then n = n + 1 end end\n"
      "  return n end\n"
      "local before = functions()\n"
      "out('one', Lua_UnCompress7z(" + a + "))\n"
      "out('six', Lua_UnCompress7z(" + a + ", test_dir, true, nil, nil, 1))\n"
      "out('nofolder', Lua_UnCompress7z(" + a + ", test_dir .. '\\\\missing', true))\n"
      "out('nofile', Lua_UnCompress7z(test_dir .. '\\\\missing.7z', test_dir, true))\n"
      "out('noresource', Lua_UnCompress7z('NOSUCH.7Z', test_dir))\n"
      "local seen = {}\n"
      "Lua_CreateDirectory(test_dir .. '\\\\p')\n"
      "local ok = Lua_UnCompress7z(" + a + ", test_dir .. '\\\\p\\\\', true,"
      "  function(path) seen[#seen + 1] = path end, nil)\n"
      "out('progress', ok, #seen, seen[1] and seen[1]:find('\\\\\\\\', 1, true) ~= nil,"
      "  seen[1] and seen[1]:find('/', 1, true) == nil)\n"
      "out('refs', functions() - before)\n";
  qtest::ScriptRun r = qtest::RunScript(L"args7z", code);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  const std::vector<std::string> expected = {"one\tfalse",        "six\tfalse",       "nofolder\tfalse",
                                             "nofile\tfalse",     "noresource\tfalse", "progress\ttrue\t7\ttrue\ttrue",
                                             "refs\t0"};
  EXPECT_EQ(expected, r.lines) << r.run.DebugText();
  EXPECT_TRUE(r.run.HasDebug("Fun:Lua_UnCompress7z, Description: UnCompress failed.!"));
  EXPECT_TRUE(r.run.HasDebug("it's not exists!"));
  EXPECT_TRUE(r.run.HasDebug("Fun:Lua_UnCompress7z ,LoadResource failed!"));
  ExpectTree(qtest::JoinPath(r.dir, L"p"), "trailing backslash");
}

TEST(Extract, ReadOnlyTargetIsReplaced) {
  std::wstring dest = qtest::MakeTempDir(L"readonly");
  std::wstring target = qtest::JoinPath(dest, L"top.txt");
  ASSERT_TRUE(qtest::WriteFileBytes(target, "old"));
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
  qtest::ScriptRun r = qtest::RunScript(
      L"readonlyrun",
      "out(Lua_UnCompress7z(" + LuaString(Fixture(L"copy.7z")) + ", " + LuaString(dest) + ", true))\n");
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  EXPECT_EQ(std::vector<std::string>{"true"}, r.lines) << r.run.DebugText();
  ExpectTree(dest, "over read-only");
  // The replaced file has the archive's attributes, which do not make it read-only.
  EXPECT_FALSE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY);
}

// The archive's attributes and modification times arrive on new files and on files
// replaced by a second extraction over the first.
TEST(Extract, AttributesAndTimes) {
  const DWORD R = FILE_ATTRIBUTE_READONLY, H = FILE_ATTRIBUTE_HIDDEN, S = FILE_ATTRIBUTE_SYSTEM,
              A = FILE_ATTRIBUTE_ARCHIVE;
  struct Case {
    const wchar_t* name;
    uint32_t stored;  // as the archive holds it
    DWORD expected;   // of read-only, hidden and system
  };
  const Case kCases[] = {
      {L"ro.txt", R | A, R},
      {L"hidden.txt", H | A, H},
      {L"system.txt", S | A, S},
      {L"plain.txt", A, 0},
      {L"sub/deeper/nested.txt", R | H | A, R | H},
      {L"sub/posix.txt", 0x81240000 | 0x8000 | R | A, R},  // mode r--r--r-- above the marker
      {L"sub/normal.txt", FILE_ATTRIBUTE_NORMAL, 0},
  };
  std::vector<qtest::TinyEntry> entries;
  uint64_t time = 0x01D0000012345678ull;
  for (const Case& c : kCases) {
    qtest::TinyEntry e;
    e.name = c.name;
    e.data = qtest::Narrow(c.name) + " bytes";
    e.hasAttributes = true;
    e.attributes = c.stored;
    e.hasTime = true;
    e.time = time += 0x100000000ull;
    entries.push_back(e);
  }
  std::wstring dest;
  std::wstring archive = WriteTinyArchive(L"attributes", entries, &dest);
  ASSERT_FALSE(archive.empty());
  // New files first, then the same files replaced.
  for (const char* round : {"new", "replaced"}) {
    qtest::ScriptRun r = qtest::RunScript(
        L"attributesrun", "out(Lua_UnCompress7z(" + LuaString(archive) + ", " + LuaString(dest) + ", true))\n");
    ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
    EXPECT_EQ(std::vector<std::string>{"true"}, r.lines) << r.run.DebugText();
    for (size_t i = 0; i < entries.size(); ++i) {
      std::wstring path = EntryPath(dest, kCases[i].name);
      const std::string what = std::string(round) + " " + qtest::Narrow(kCases[i].name);
      EXPECT_EQ(entries[i].data, qtest::ReadFileBytes(path)) << what;
      WIN32_FILE_ATTRIBUTE_DATA data = {};
      ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) << what;
      EXPECT_EQ(kCases[i].expected, data.dwFileAttributes & (R | H | S)) << what;
      uint64_t written = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
      EXPECT_EQ(entries[i].time, written) << what;
    }
  }
}

// The folders above each entry exist whatever the order of the entries, also after a
// callback removed the folder that the previous entry went into.
TEST(Extract, FoldersAboveEntries) {
  const wchar_t* const kNames[] = {L"a/b/c/1.txt", L"a/b/d/2.txt", L"a/bc/3.txt", L"a/e/4.txt",
                                   L"f/5.txt",     L"a/b/c/6.txt", L"a/b/7.txt",  L"8.txt",
                                   L"gone/9.txt",  L"gone/10.txt", L"gone/x/11.txt"};
  std::vector<qtest::TinyEntry> entries;
  for (const wchar_t* name : kNames) {
    qtest::TinyEntry e;
    e.name = name;
    e.data = qtest::Narrow(name);
    entries.push_back(e);
  }
  std::wstring dest;
  std::wstring archive = WriteTinyArchive(L"parents", entries, &dest);
  ASSERT_FALSE(archive.empty());
  const std::string gone = LuaString(qtest::JoinPath(dest, L"gone"));
  qtest::ScriptRun r = qtest::RunScript(
      L"parentsrun",
      "local ok = Lua_UnCompress7z(" + LuaString(archive) + ", " + LuaString(dest) + ", true,\n"
      "  function(path) if path:sub(-5) == '9.txt' then\n"
      "    Lua_DelFileRecursive(" + gone + ") out('removed', not Lua_PathFileExists(" + gone + ")) end end)\n"
      "out(ok)\n");
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  EXPECT_EQ((std::vector<std::string>{"removed\ttrue", "true"}), r.lines) << r.run.DebugText();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name == L"gone/9.txt") continue;  // removed by the callback
    EXPECT_EQ(entries[i].data, qtest::ReadFileBytes(EntryPath(dest, kNames[i]))) << qtest::Narrow(kNames[i]);
  }
}

// Each answer of the error callback for a target that another process holds open.
TEST(Extract, LockedTargetAndErrorCallbackAnswers) {
  struct Case {
    const char* name;
    const char* callback;  // Lua function body; calls counts the calls
    const char* result;
    int calls;
  };
  const Case kCases[] = {
      {"retry", "return 0", "false", 1},
      {"skip", "return 1", "true", 1},
      {"stop", "return 7", "false", 1},
      {"nothing", "", "false", 1},
      {"huge", "return 4294967297", "false", 1},  // past 32 bits: stop, not a wrapped 1
  };
  std::wstring root = qtest::MakeTempDir(L"locked");
  std::vector<HANDLE> locks;
  std::string code;
  for (const Case& c : kCases) {
    std::wstring dest = qtest::JoinPath(root, qtest::Widen(c.name));
    CreateDirectoryW(dest.c_str(), nullptr);
    std::wstring target = qtest::JoinPath(dest, L"top.txt");
    qtest::WriteFileBytes(target, "locked");
    locks.push_back(CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    code += "do local calls, code = 0, nil\n"
            "  local ok = Lua_UnCompress7z(" + LuaString(Fixture(L"lzma2-nonsolid.7z")) + ", " +
            LuaString(dest) + ", true, nil, function(path, e) calls = calls + 1 code = e " +
            c.callback + " end)\n"
            "  out('" + c.name + "', ok, calls, code) end\n";
  }
  qtest::ScriptRun r = qtest::RunScript(L"lockedrun", code);
  for (HANDLE h : locks) CloseHandle(h);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  const size_t count = sizeof kCases / sizeof *kCases;
  ASSERT_EQ(count, r.lines.size()) << r.run.DebugText();
  for (size_t i = 0; i < count; ++i) {
    const Case& c = kCases[i];
    EXPECT_EQ(std::string(c.name) + "\t" + c.result + "\t" + std::to_string(c.calls) + "\t32",
              r.lines[i]);
    std::wstring dest = qtest::JoinPath(root, qtest::Widen(c.name));
    EXPECT_EQ("locked", qtest::ReadFileBytes(qtest::JoinPath(dest, L"top.txt"))) << c.name;
  }
  // Skipping goes on with the entries after the locked one.
  EXPECT_TRUE(qtest::FileExists(qtest::JoinPath(root, L"skip\\random.bin")));
}

// A folder stands where a file entry goes; the callback clears it and asks again.
TEST(Extract, RetryAfterTheCallbackClearedTheWay) {
  std::string code =
      "local blocker = test_dir .. '\\\\top.txt'\n"
      "Lua_CreateDirectory(blocker)\n"
      "local calls = 0\n"
      "local ok = Lua_UnCompress7z(" + LuaString(Fixture(L"copy.7z")) + ", test_dir, true, nil,"
      "  function(path) calls = calls + 1 Lua_DelFileRecursive(path) return 0 end)\n"
      "out(ok, calls)\n";
  qtest::ScriptRun r = qtest::RunScript(L"clearway", code);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ("true\t1", r.lines[0]) << r.run.DebugText();
  ExpectTree(r.dir, "after retry");
}

TEST(Extract, DamagedArchivesFail) {
  std::string copy = qtest::ReadFileBytes(Fixture(L"copy.7z"));
  ASSERT_GT(copy.size(), 1000u);
  std::string crc = copy;
  crc[32 + 200] ^= 0x55;  // a byte of the stored (uncompressed) data
  std::string truncated = copy.substr(0, copy.size() / 2);
  std::string signature = copy;
  signature[2] = 'X';
  const std::pair<const char*, std::string> kCases[] = {
      {"crc", crc}, {"truncated", truncated}, {"signature", signature}};
  std::wstring root = qtest::MakeTempDir(L"damaged");
  std::string code;
  for (const auto& c : kCases) {
    std::wstring file = qtest::JoinPath(root, qtest::Widen(c.first) + L".7z");
    ASSERT_TRUE(qtest::WriteFileBytes(file, c.second));
    code += "do local d = test_dir .. '\\\\" + std::string(c.first) + "' Lua_CreateDirectory(d)\n"
            "  out('" + c.first + "', Lua_UnCompress7z(" + LuaString(file) + ", d, true)) end\n";
  }
  qtest::ScriptRun r = qtest::RunScript(L"damagedrun", code);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  const std::vector<std::string> expected = {"crc\tfalse", "truncated\tfalse", "signature\tfalse"};
  EXPECT_EQ(expected, r.lines) << r.run.DebugText();
  EXPECT_EQ(3u, r.run.CountDebug("UnCompress failed.!"));
}

// A block larger than the memory the process can have fails with a debug line that
// says so; nothing is written.
TEST(Extract, BlockTooLargeForMemory) {
  const struct {
    uint64_t size;
    const char* line;
  } kCases[] = {{0xC0000000ull, "UnCompress: 3221225472 bytes could not be allocated!"},   // 3 GiB
                {0x140000000ull, "UnCompress: 5368709120 bytes could not be allocated!"}};  // past 32 bits
  std::string code;
  std::vector<std::wstring> dests;
  for (const auto& c : kCases) {
    qtest::TinyEntry e;
    e.name = L"huge.bin";
    e.data = std::string("\0\x11\x22\x33\x44", 5);  // the block's packed bytes (never decoded)
    qtest::TinyArchiveOptions options;
    options.lzmaUnpackSize = c.size;
    std::wstring dest;
    std::wstring archive = WriteTinyArchive(L"toolarge", {e}, &dest, options);
    ASSERT_FALSE(archive.empty());
    dests.push_back(dest);
    code += "out(Lua_UnCompress7z(" + LuaString(archive) + ", " + LuaString(dest) + ", true))\n";
  }
  qtest::ScriptRun r = qtest::RunScript(L"toolargerun", code);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  EXPECT_EQ((std::vector<std::string>{"false", "false"}), r.lines) << r.run.DebugText();
  for (size_t i = 0; i < dests.size(); ++i) {
    EXPECT_TRUE(r.run.HasDebug(kCases[i].line)) << r.run.DebugText();
    EXPECT_FALSE(qtest::FileExists(qtest::JoinPath(dests[i], L"huge.bin")));
  }
}

// With many solid blocks decoded ahead, files and callbacks still come in entry order,
// from the payload resource and from a file; a second extraction of the resource in
// the same process sees the stored byte order again.
TEST(Extract, SeveralBlocksInEntryOrder) {
  const std::vector<BlockEntry> entries = ReadBlockEntries();
  ASSERT_GT(entries.size(), 30u);
  ASSERT_GT(entries.back().block, 6);
  std::string plain = qtest::ReadFileBytes(Fixture(L"blocks.7z"));
  qtest::ResourceSet resources;
  resources[L"_7Z"][L"APP.7Z"] = SwapTwo(plain);
  std::string code =
      "local function dir(n) local d = test_dir .. '\\\\' .. n Lua_CreateDirectory(d) return d end\n"
      "local function progress(tag) return function(path) out(tag, path) end end\n"
      "out('first', Lua_UnCompress7z('APP.7Z', dir('res'), false, progress('res')))\n"
      "out('second', Lua_UnCompress7z('APP.7Z', dir('again'), false, progress('again')))\n"
      "out('from-file', Lua_UnCompress7z(" + LuaString(Fixture(L"blocks.7z")) + ", dir('file'), true, progress('file')))\n";
  qtest::ScriptRun r = qtest::RunScript(L"blocksrun", code, {}, "", resources);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  for (const char* tag : {"res", "file"}) {
    std::wstring dest = qtest::JoinPath(r.dir, qtest::Widen(tag));
    EXPECT_EQ(ExpectedPaths(dest, entries, entries.size()), ProgressLines(r.lines, tag)) << tag;
    for (const BlockEntry& e : entries)
      EXPECT_EQ(qtest::ReadFileBytes(EntryPath(Fixture(L"blocks"), qtest::Widen(e.path))),
                qtest::ReadFileBytes(EntryPath(dest, qtest::Widen(e.path))))
          << tag << " " << e.path;
  }
  EXPECT_TRUE(ProgressLines(r.lines, "again").empty());
  EXPECT_EQ((std::vector<std::string>{"true"}), ProgressLines(r.lines, "first"));
  EXPECT_EQ((std::vector<std::string>{"false"}), ProgressLines(r.lines, "second"));
  EXPECT_EQ((std::vector<std::string>{"true"}), ProgressLines(r.lines, "from-file"));
}

// A damaged block after several good ones is reported when its first entry (or, for
// bytes that fail their check, that entry) is reached: everything before it is
// written, in order, and nothing from there on.
TEST(Extract, DamagedLaterBlock) {
  const std::vector<BlockEntry> entries = ReadBlockEntries();
  const std::vector<size_t> offsets = ReadBlockOffsets();
  std::string plain = qtest::ReadFileBytes(Fixture(L"blocks.7z"));
  const int kBlock = 5;
  ASSERT_GT(offsets.size(), static_cast<size_t>(kBlock));
  size_t first = 0;  // the first entry of kBlock
  while (first < entries.size() && entries[first].block != kBlock) ++first;
  ASSERT_LT(first + 1, entries.size());
  ASSERT_EQ(kBlock, entries[first + 1].block);

  // An LZMA stream starts with a zero byte; anything else fails the whole block.
  std::string decode = plain;
  ASSERT_EQ('\0', decode[offsets[kBlock]]);
  decode[offsets[kBlock]] = '\xFF';
  // The second entry of the block gets another CRC in the (plain) header.
  std::string crc = plain;
  uint32_t stored = entries[first + 1].crc;
  std::string from(reinterpret_cast<const char*>(&stored), 4);
  uint32_t wrong = stored ^ 0x01010101u;
  crc = PatchHeader(crc, from, std::string(reinterpret_cast<const char*>(&wrong), 4));
  ASSERT_FALSE(crc.empty());

  const struct {
    const char* name;
    std::string archive;
    size_t failing;  // the entry where the extraction stops
  } kCases[] = {{"decode", decode, first}, {"crc", crc, first + 1}};
  std::wstring root = qtest::MakeTempDir(L"laterblock");
  std::string code;
  for (const auto& c : kCases) {
    std::wstring file = qtest::JoinPath(root, qtest::Widen(c.name) + L".7z");
    ASSERT_TRUE(qtest::WriteFileBytes(file, c.archive));
    code += std::string("do local d = test_dir .. '\\\\") + c.name + "' Lua_CreateDirectory(d)\n"
            "  out('" + c.name + "-result', Lua_UnCompress7z(" + LuaString(file) + ", d, true,"
            "    function(path) out('" + c.name + "', path) end)) end\n";
  }
  qtest::ScriptRun r = qtest::RunScript(L"laterblockrun", code);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  for (const auto& c : kCases) {
    std::wstring dest = qtest::JoinPath(r.dir, qtest::Widen(c.name));
    EXPECT_EQ((std::vector<std::string>{"false"}), ProgressLines(r.lines, std::string(c.name) + "-result"));
    EXPECT_EQ(ExpectedPaths(dest, entries, c.failing), ProgressLines(r.lines, c.name)) << c.name;
    for (size_t i = 0; i < entries.size(); ++i) {
      std::wstring path = EntryPath(dest, qtest::Widen(entries[i].path));
      if (i < c.failing)
        EXPECT_EQ(qtest::ReadFileBytes(EntryPath(Fixture(L"blocks"), qtest::Widen(entries[i].path))),
                  qtest::ReadFileBytes(path))
            << c.name << " " << entries[i].path;
      else
        EXPECT_FALSE(qtest::FileExists(path)) << c.name << " " << entries[i].path;
    }
  }
}

// Names that would leave the destination are refused before anything is written.
TEST(Extract, EntryNamesThatLeaveTheFolderAreRefused) {
  const wchar_t* const kNames[] = {L"../evil1.txt", L"..\\evil1.txt", L"/abc/evil.tx", L"\\abc\\evil.tx",
                                   L"C:\\evil1.txt", L"a/../../e.tx", L"ok.txt:strea", L"d/. ./e1.txt",
                                   L"sub/.../e.tx"};
  std::string names = qtest::ReadFileBytes(Fixture(L"names.7z"));
  ASSERT_FALSE(names.empty());
  std::wstring root = qtest::MakeTempDir(L"traversal");
  std::wstring outside = qtest::JoinPath(root, L"outside");
  CreateDirectoryW(outside.c_str(), nullptr);
  std::string code;
  int n = 0;
  for (const wchar_t* name : kNames) {
    std::string patched = RenameEntry(names, L"ABCDEFGHIJKL", name);
    ASSERT_FALSE(patched.empty()) << qtest::Narrow(name);
    std::wstring file = qtest::JoinPath(root, L"t" + std::to_wstring(n) + L".7z");
    ASSERT_TRUE(qtest::WriteFileBytes(file, patched));
    // Each destination is two levels below root, so ".." twice lands in root.
    std::wstring dest = qtest::JoinPath(outside, L"d" + std::to_wstring(n) + L"\\x");
    code += "Lua_CreateDirectory(" + LuaString(dest) + ")\n"
            "out(Lua_UnCompress7z(" + LuaString(file) + ", " + LuaString(dest) + ", true))\n";
    ++n;
  }
  // The unpatched archive extracts, so the refusals are the names' doing.
  code += "Lua_CreateDirectory(test_dir .. '\\\\plain')\n"
          "out(Lua_UnCompress7z(" + LuaString(Fixture(L"names.7z")) + ", test_dir .. '\\\\plain', true))\n";
  qtest::ScriptRun r = qtest::RunScript(L"traversalrun", code);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  ASSERT_EQ(static_cast<size_t>(n + 1), r.lines.size()) << r.run.DebugText();
  for (int i = 0; i < n; ++i) EXPECT_EQ("false", r.lines[i]) << qtest::Narrow(kNames[i]);
  EXPECT_EQ("true", r.lines[n]);
  EXPECT_EQ(static_cast<size_t>(n), r.run.CountDebug("leaves the destination folder"));
  // Nothing at all was written: not the evil entry, not the good one before it.
  for (const wchar_t* evil : {L"evil1.txt", L"abc", L"e.tx", L"e1.txt", L"ok.txt"}) {
    EXPECT_FALSE(qtest::FileExists(qtest::JoinPath(root, evil))) << qtest::Narrow(evil);
    EXPECT_FALSE(qtest::FileExists(qtest::JoinPath(outside, evil))) << qtest::Narrow(evil);
    EXPECT_FALSE(qtest::FileExists(std::wstring(L"C:\\") + evil)) << qtest::Narrow(evil);
  }
  for (int i = 0; i < n; ++i)
    EXPECT_FALSE(qtest::FileExists(qtest::JoinPath(outside, L"d" + std::to_wstring(i) + L"\\x\\good.txt")));
}

// A valid archive whose header has no names property at all (7-Zip would name the
// entry after the archive) is refused before anything is written.
TEST(Extract, EntriesWithoutStoredNamesAreRefused) {
  qtest::TinyEntry e;
  e.data = "no name";
  qtest::TinyArchiveOptions options;
  options.names = false;
  std::wstring dest;
  std::wstring archive = WriteTinyArchive(L"nonames", {e, e}, &dest, options);
  ASSERT_FALSE(archive.empty());
  qtest::ScriptRun r = qtest::RunScript(
      L"nonamesrun", "out(Lua_UnCompress7z(" + LuaString(archive) + ", " + LuaString(dest) + ", true))\n");
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  EXPECT_EQ(std::vector<std::string>{"false"}, r.lines) << r.run.DebugText();
  EXPECT_TRUE(r.run.HasDebug("Archive entry 0 has no stored name: extraction refused!")) << r.run.DebugText();
  EXPECT_EQ(0u, CountEntries(dest));
}

// Names that Windows opens as devices in every folder are refused before anything is
// written (the good entry before them included); names that only look alike extract.
TEST(Extract, DeviceEntryNamesAreRefused) {
  std::wstring port;
  ASSERT_TRUE(PortsLeadNowhere(&port)) << qtest::Narrow(port) << " of the prefix must lead to /dev/null";
  const struct {
    const wchar_t* name;
    bool refused;
  } kCases[] = {
      // Each device as it is, the ports with ordinary and superscript digits.
      {L"CON", true}, {L"PRN", true}, {L"AUX", true}, {L"NUL", true}, {L"CONIN$", true},
      {L"CONOUT$", true}, {L"COM1", true}, {L"COM9", true}, {L"LPT1", true}, {L"LPT9", true},
      {L"COM\u00B9", true}, {L"LPT\u00B2", true}, {L"COM\u00B3", true},
      // Letter case.
      {L"con", true}, {L"Nul", true}, {L"cOm5", true}, {L"lpt7", true}, {L"conout$", true},
      {L"lpt\u00B3", true},
      // Extensions, trailing dots and blanks.
      {L"NUL.txt", true}, {L"aux.tar.gz", true}, {L"COM2.log", true}, {L"CONIN$.dat", true},
      {L"PRN.", true}, {L"CON ", true}, {L"LPT3. .", true}, {L"nul .txt", true},
      // In a folder, or as a folder.
      {L"sub/CON", true}, {L"sub/deeper/nul.txt", true}, {L"LPT4/file.txt", true},
      {L"a/Aux./b.txt", true}, {L"con.sole/x.txt", true}, {L"sub\\COM8", true},
      // Names that only look alike.
      {L"CONSOLE.txt", false}, {L"COM0", false}, {L"COM10", false}, {L"LPT0", false},
      {L"LPT10.txt", false}, {L"nul_x", false}, {L"xcon", false}, {L"CON_", false},
      {L"AUXX.txt", false}, {L"PRN1", false}, {L"COM", false}, {L"CONIN", false},
      {L"my CON.txt", false}, {L"sub/CONSOLE/NULL.txt", false},
  };
  std::vector<std::wstring> dests;
  std::string code;
  size_t refused = 0;
  for (const auto& c : kCases) {
    std::vector<qtest::TinyEntry> entries(2);
    entries[0].name = L"good.txt";
    entries[0].data = "good";
    entries[1].name = c.name;
    entries[1].data = "bytes for " + qtest::Narrow(c.name);
    std::wstring dest;
    std::wstring archive = WriteTinyArchive(L"device" + std::to_wstring(dests.size()), entries, &dest);
    ASSERT_FALSE(archive.empty());
    dests.push_back(dest);
    code += "out(Lua_UnCompress7z(" + LuaString(archive) + ", " + LuaString(dest) + ", true))\n";
    refused += c.refused;
  }
  qtest::ScriptRun r = qtest::RunScript(L"devicerun", code);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  ASSERT_EQ(dests.size(), r.lines.size()) << r.run.DebugText();
  for (size_t i = 0; i < dests.size(); ++i) {
    const std::string name = qtest::Narrow(kCases[i].name);
    if (kCases[i].refused) {
      EXPECT_EQ("false", r.lines[i]) << name;
      EXPECT_TRUE(r.run.HasDebug("Archive entry " + name + " names a device: extraction refused!")) << name;
      EXPECT_EQ(0u, CountEntries(dests[i])) << name;
    } else {
      EXPECT_EQ("true", r.lines[i]) << name;
      EXPECT_EQ("good", qtest::ReadFileBytes(qtest::JoinPath(dests[i], L"good.txt"))) << name;
      EXPECT_EQ("bytes for " + name, qtest::ReadFileBytes(EntryPath(dests[i], kCases[i].name))) << name;
    }
  }
  EXPECT_EQ(refused, r.run.CountDebug("names a device: extraction refused!")) << r.run.DebugText();
}

// The payload resource is stored with its first two bytes exchanged; every exchange
// in one process turns them over again.
TEST(Extract, PayloadResourceExchangesItsLeadingBytes) {
  std::string plain = qtest::ReadFileBytes(Fixture(L"lzma-solid.7z"));
  qtest::ResourceSet resources;
  resources[L"_7Z"][L"APP.7Z"] = SwapTwo(plain);
  resources[L"_7Z"][L"TINY"] = "Z";
  std::string code =
      "local function dir(n) local d = test_dir .. '\\\\' .. n Lua_CreateDirectory(d) return d end\n"
      "out('first', Lua_UnCompress7z('APP.7Z', dir('one')))\n"
      "out('second', Lua_UnCompress7z('APP.7Z', dir('two')))\n"
      "out('third', Lua_UnCompress7z('APP.7Z', dir('three'), false, nil, nil))\n"
      "out('res-lower', Lua_ExtractResource('_7z', 'APP.7Z', test_dir .. '\\\\lower.7z'))\n"
      "out('res-exact', Lua_ExtractResource('_7Z', 'APP.7Z', test_dir .. '\\\\exact.7z'))\n"
      "out('tiny', Lua_ExtractResource('_7Z', 'TINY', test_dir .. '\\\\tiny.bin'),"
      "  Lua_UnCompress7z('TINY', dir('tiny')))\n"
      "out('nores', Lua_ExtractResource('_7Z', 'NOSUCH', test_dir .. '\\\\x.bin'))\n"
      "out('nofile', Lua_ExtractResource('_7Z', 'APP.7Z', test_dir .. '\\\\no\\\\x.bin'))\n";
  qtest::ScriptRun r = qtest::RunScript(L"payload", code, {}, "", resources);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  const std::vector<std::string> expected = {"first\ttrue",      "second\tfalse",   "third\ttrue",
                                             "res-lower\ttrue",  "res-exact\ttrue", "tiny\ttrue\tfalse",
                                             "nores\tfalse",     "nofile\tfalse"};
  EXPECT_EQ(expected, r.lines) << r.run.DebugText();
  ExpectTree(qtest::JoinPath(r.dir, L"one"), "first");
  ExpectTree(qtest::JoinPath(r.dir, L"three"), "third");
  // After three exchanges the loaded bytes are in archive order: the lower-case type
  // writes them as they are, the exact type turns them back to the stored order.
  EXPECT_EQ(plain, qtest::ReadFileBytes(qtest::JoinPath(r.dir, L"lower.7z")));
  EXPECT_EQ(SwapTwo(plain), qtest::ReadFileBytes(qtest::JoinPath(r.dir, L"exact.7z")));
  EXPECT_EQ("Z", qtest::ReadFileBytes(qtest::JoinPath(r.dir, L"tiny.bin")));
  EXPECT_TRUE(r.run.HasDebug("UnCompress APP.7Z to "));
  EXPECT_TRUE(r.run.HasDebug("Fun:Lua_ExtractResource ,LoadResource failed!"));
  EXPECT_TRUE(r.run.HasDebug("Fun:Lua_ExtractResource ,CreateFileW "));
}

TEST(Extract, FirstResourceWriteInAProcessGivesAValidArchive) {
  std::string plain = qtest::ReadFileBytes(Fixture(L"copy.7z"));
  qtest::ResourceSet resources;
  resources[L"_7Z"][L"APP.7Z"] = SwapTwo(plain);
  qtest::ScriptRun r = qtest::RunScript(
      L"payloadfile",
      "out(Lua_ExtractResource('_7Z', 'APP.7Z', test_dir .. '\\\\app.7z'))\n"
      "out(Lua_UnCompress7z(test_dir .. '\\\\app.7z', test_dir, true))\n",
      {}, "", resources);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  EXPECT_EQ((std::vector<std::string>{"true", "true"}), r.lines) << r.run.DebugText();
  EXPECT_EQ(plain, qtest::ReadFileBytes(qtest::JoinPath(r.dir, L"app.7z")));
}

// A resource reaches its file whole or not at all: on a drive that fills up, writing
// may take part of the bytes and still succeed; a file that did not get every byte is
// removed again.
// The number of entries in folder, "." and ".." left out.
size_t FolderEntries(const std::wstring& folder) {
  size_t n = 0;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0) ++n;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return n;
}

TEST(Extract, ResourceWrittenWholeOrNotAtAll) {
  const std::wstring drive = qtest::SmallDrive();
  ASSERT_FALSE(drive.empty()) << "the test environment maps no small drive";
  std::string bytes(10833, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  qtest::ResourceSet resources;
  resources[L"BIN"][L"WHOLE"] = bytes;
  struct Case {
    const char* name;
    ULONGLONG freeBytes;
    bool whole;
    const char* earlier;  // a file at the path before, when not null
  };
  const Case kCases[] = {
      {"nothing free", 0, false, nullptr},
      {"one page free", 4096, false, nullptr},  // the write stops short of the end
      {"room enough", qtest::Pages(bytes.size()), true, nullptr},
      // A failed write leaves what was there as it was.
      {"one page free over an earlier file", 4096, false, "the earlier file"},
      {"room enough over an earlier file", qtest::Pages(bytes.size()), true, "the earlier file"},
  };
  const std::wstring dir = drive + L"\\resource";
  CreateDirectoryW(dir.c_str(), nullptr);
  const std::wstring filler = drive + L"\\filler";  // the one filler of every test on the drive
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::wstring target = qtest::JoinPath(dir, L"written.bin");
    DeleteFileW(target.c_str());
    if (c.earlier) ASSERT_TRUE(qtest::WriteFileBytes(target, c.earlier));
    ASSERT_TRUE(qtest::LeaveFreeBytes(filler, c.freeBytes));
    qtest::ScriptRun r = qtest::RunScript(
        L"wholeornot", "out(Lua_ExtractResource('BIN', 'WHOLE', " + LuaString(target) + "))\n", {},
        "", resources);
    ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
    EXPECT_EQ(std::vector<std::string>{c.whole ? "true" : "false"}, r.lines) << r.run.DebugText();
    EXPECT_EQ(c.whole || c.earlier, qtest::FileExists(target));
    if (c.whole) {
      EXPECT_EQ(bytes, qtest::ReadFileBytes(target));
    } else if (c.earlier) {
      EXPECT_EQ(c.earlier, qtest::ReadFileBytes(target));
    }
    EXPECT_EQ(!c.whole, r.run.HasDebug("Fun:Lua_ExtractResource ,WriteFile ")) << r.run.DebugText();
    EXPECT_EQ(c.whole || c.earlier ? 1u : 0u, FolderEntries(dir)) << "a file beside it was left";
  }
  DeleteFileW(qtest::JoinPath(dir, L"written.bin").c_str());
  DeleteFileW(filler.c_str());
  RemoveDirectoryW(dir.c_str());
}

// A read-only file at the path is replaced as a payload file is, and left writable.
TEST(Extract, ResourceReplacesAReadOnlyFile) {
  std::wstring dir = qtest::MakeTempDir(L"resreadonly");
  std::wstring target = qtest::JoinPath(dir, L"Uninst.dar1");
  ASSERT_TRUE(qtest::WriteFileBytes(target, "an older script"));
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
  qtest::ResourceSet resources;
  resources[L"BIN"][L"NEW"] = "the new script";
  qtest::ScriptRun r = qtest::RunScript(
      L"resreadonlyrun", "out(Lua_ExtractResource('BIN', 'NEW', " + LuaString(target) + "))\n", {}, "",
      resources);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  EXPECT_EQ(std::vector<std::string>{"true"}, r.lines) << r.run.DebugText();
  EXPECT_EQ("the new script", qtest::ReadFileBytes(target));
  EXPECT_FALSE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY);
}

// A script error inside a callback ends the run through the script error box.
TEST(Extract, ScriptErrorInACallbackShowsTheErrorBox) {
  qtest::ScriptRun r = qtest::RunScript(
      L"cberror",
      "Lua_UnCompress7z(" + LuaString(Fixture(L"copy.7z")) + ", test_dir, true,"
      "  function() error('boom in progress') end)\n"
      "out('not reached')\n");
  EXPECT_EQ(2u, r.run.exitCode) << r.run.DebugText();
  EXPECT_TRUE(r.lines.empty());
  ASSERT_EQ(1u, r.run.boxes.size());
  EXPECT_NE(std::wstring::npos, r.run.boxes[0].text.find(L"boom in progress"));
}
