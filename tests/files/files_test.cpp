// File and folder functions seen from scripts inside the real installer.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <thread>

#include "tests/files/folderlink.h"
#include "tests/harness/harness.h"

namespace {

using qtest::JoinPath;
using qtest::LuaString;

bool IsFolder(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// root\a\b\c\deep.txt, root\top.txt, root\ro.txt (read-only) and an empty root\empty.
void MakeTree(const std::wstring& root) {
  CreateDirectoryW(root.c_str(), nullptr);
  CreateDirectoryW(JoinPath(root, L"a").c_str(), nullptr);
  CreateDirectoryW(JoinPath(root, L"a\\b").c_str(), nullptr);
  CreateDirectoryW(JoinPath(root, L"a\\b\\c").c_str(), nullptr);
  CreateDirectoryW(JoinPath(root, L"empty").c_str(), nullptr);
  qtest::WriteFileBytes(JoinPath(root, L"a\\b\\c\\deep.txt"), "deep");
  qtest::WriteFileBytes(JoinPath(root, L"top.txt"), "top");
  qtest::WriteFileBytes(JoinPath(root, L"ro.txt"), "ro");
  SetFileAttributesW(JoinPath(root, L"ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
}

HANDLE Lock(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

std::string Lines(const qtest::ScriptRun& r) {
  std::string all;
  for (const std::string& l : r.lines) all += l + "\n";
  return all + r.run.DebugText();
}

}  // namespace

TEST(Files, MissingPaths) {
  qtest::ScriptRun r = qtest::RunScript(
      L"missing",
      "local p = test_dir .. '\\\\nothing-here'\n"
      "out(Lua_DeleteFile(p), Lua_DeleteFileEx(p), Lua_DelFileRecursive(p),"
      "  Lua_DelFileRecursiveEx(p), Lua_DeleteFileAfterReboot(p))\n"
      "out(Lua_CopyFile(p, test_dir), Lua_MoveFile(p, test_dir), Lua_RenameFile(p, test_dir .. '\\\\x'))\n"
      "out(Lua_DeleteFile(), Lua_PathFileExists(), Lua_CreateDirectory())\n");
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  const std::vector<std::string> expected = {"true\ttrue\ttrue\ttrue\ttrue", "false\tfalse\tfalse",
                                             "true\tfalse\tfalse"};
  EXPECT_EQ(expected, r.lines) << r.run.DebugText();
  for (const char* fun : {"Lua_CopyFile", "Lua_MoveFile", "Lua_RenameFile"})
    EXPECT_TRUE(r.run.HasDebug(std::string("Fun:") + fun + ", Description:")) << fun;
}

// The recursive deletions never remove a folder Windows names, in any of its forms,
// nor one that holds such a folder: false, and everything stays.
TEST(Files, RecursiveDeleteRefusesTheFoldersOfWindows) {
  wchar_t desktop[MAX_PATH] = {}, documents[MAX_PATH] = {}, profile[MAX_PATH] = {};
  ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY | CSIDL_FLAG_CREATE, nullptr, 0, desktop));
  ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, documents));
  ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, 0, profile));
  const std::wstring marks[] = {JoinPath(desktop, L"quor-keep.txt"), JoinPath(documents, L"quor-keep.txt")};
  for (const std::wstring& mark : marks) ASSERT_TRUE(qtest::WriteFileBytes(mark, "mine"));
  std::wstring lowerDesktop = desktop;
  for (wchar_t& c : lowerDesktop) c = c == L'\\' ? L'/' : static_cast<wchar_t>(towlower(c));
  const std::wstring ordinary = JoinPath(qtest::MakeTempDir(L"ordinary"), L"tree");
  MakeTree(ordinary);
  qtest::ScriptRun r = qtest::RunScript(
      L"windowsfolders",
      "out(Lua_DelFileRecursive(" + LuaString(lowerDesktop + L"/") + "))\n"
      "out(Lua_DelFileRecursiveEx(" + LuaString(documents) + ", function() end))\n"
      "out(Lua_DelFileRecursive(" + LuaString(profile) + "))\n"
      "out(select('#', Lua_DelFileRecursive(" + LuaString(ordinary) + ")))\n");
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  EXPECT_EQ((std::vector<std::string>{"false", "false", "false", "0"}), r.lines) << Lines(r);
  for (const std::wstring& mark : marks) {
    EXPECT_TRUE(qtest::FileExists(mark)) << qtest::Narrow(mark);
    DeleteFileW(mark.c_str());
  }
  EXPECT_FALSE(qtest::FileExists(ordinary));
  EXPECT_TRUE(r.run.HasDebug("holds a folder of Windows: not deleted")) << Lines(r);
}

TEST(Files, RecursiveDeleteLeavesNoValue) {
  std::wstring root = qtest::MakeTempDir(L"recursive");
  std::wstring tree = JoinPath(root, L"tree");
  MakeTree(tree);
  std::wstring lonely = JoinPath(root, L"lonely-ro.txt");
  qtest::WriteFileBytes(lonely, "ro");
  SetFileAttributesW(lonely.c_str(), FILE_ATTRIBUTE_READONLY);
  qtest::ScriptRun r = qtest::RunScript(
      L"recursiverun",
      "out(select('#', Lua_DelFileRecursive(" + LuaString(tree) + ")))\n"
      "out(select('#', Lua_DelFileRecursive(" + LuaString(lonely) + ")))\n");
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  EXPECT_EQ((std::vector<std::string>{"0", "0"}), r.lines);
  EXPECT_FALSE(qtest::FileExists(tree)) << r.run.DebugText();
  EXPECT_TRUE(qtest::FileExists(lonely));  // a read-only file given alone stays
  EXPECT_TRUE(r.run.HasDebug("PathIsDirectoryW"));
  EXPECT_TRUE(r.run.HasDebug("Path is file!"));
  EXPECT_TRUE(r.run.HasDebug("QuorScriptEngine::DeleteDirectories "));
  SetFileAttributesW(lonely.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(Files, RecursiveDeleteExReportsUndeletableFiles) {
  std::wstring root = qtest::MakeTempDir(L"recursiveex");
  std::wstring tree = JoinPath(root, L"tree"), second = JoinPath(root, L"second");
  MakeTree(tree);
  MakeTree(second);
  std::wstring locked = JoinPath(tree, L"a\\b\\c\\deep.txt");
  std::wstring alone = JoinPath(root, L"alone.txt");
  qtest::WriteFileBytes(alone, "alone");
  HANDLE locks[] = {Lock(locked), Lock(alone)};
  qtest::ScriptRun r = qtest::RunScript(
      L"recursiveexrun",
      "local calls = {}\n"
      "local function note(p, e) calls[#calls + 1] = p .. '|' .. e return 5 end\n"
      "out(select('#', Lua_DelFileRecursiveEx(" + LuaString(tree) + ", note)), #calls, calls[1])\n"
      "calls = {}\n"
      "out(Lua_DelFileRecursiveEx(note, " + LuaString(second) + "), #calls)\n"
      "out(select('#', Lua_DelFileRecursiveEx(" + LuaString(alone) + ", note)), #calls, calls[1])\n");
  for (HANDLE h : locks) CloseHandle(h);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  ASSERT_EQ(3u, r.lines.size()) << Lines(r);
  EXPECT_EQ("0\t1\t" + qtest::Narrow(locked) + "|32", r.lines[0]);
  EXPECT_EQ("true\t0", r.lines[1]);  // the function was not the last argument
  EXPECT_EQ("0\t1\t" + qtest::Narrow(alone) + "|32", r.lines[2]);
  // The walk went on past the locked file.
  EXPECT_TRUE(qtest::FileExists(locked));
  EXPECT_FALSE(qtest::FileExists(JoinPath(tree, L"top.txt")));
  EXPECT_FALSE(qtest::FileExists(JoinPath(tree, L"ro.txt")));
  EXPECT_FALSE(qtest::FileExists(JoinPath(tree, L"empty")));
  EXPECT_TRUE(qtest::FileExists(JoinPath(second, L"a\\b\\c\\deep.txt")));
  EXPECT_TRUE(r.run.HasDebug("QuorScriptEngine::DeleteDirectoriesEx "));
}

// A link inside the tree to a folder outside it: the walk removes at most the link.
TEST(Files, RecursiveDeleteDoesNotFollowFolderLinks) {
  std::wstring root = qtest::MakeTempDir(L"links");
  std::wstring outside = JoinPath(root, L"outside"), tree = JoinPath(root, L"tree");
  CreateDirectoryW(outside.c_str(), nullptr);
  qtest::WriteFileBytes(JoinPath(outside, L"keep.txt"), "keep");
  MakeTree(tree);
  ASSERT_TRUE(qtest::MakeFolderLink(JoinPath(tree, L"a\\link"), outside));
  std::wstring topLink = JoinPath(root, L"toplink");
  ASSERT_TRUE(qtest::MakeFolderLink(topLink, outside));
  qtest::ScriptRun r = qtest::RunScript(
      L"linksrun",
      "Lua_DelFileRecursive(" + LuaString(tree) + ")\n"
      "Lua_DelFileRecursiveEx(" + LuaString(topLink) + ", function() end)\n"
      "out('done')\n");
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  EXPECT_EQ("keep", qtest::ReadFileBytes(JoinPath(outside, L"keep.txt")));
  EXPECT_FALSE(qtest::FileExists(JoinPath(tree, L"a\\b\\c\\deep.txt")));
  EXPECT_FALSE(qtest::FileExists(JoinPath(tree, L"top.txt")));
  // No debug line shows a walk below either link.
  EXPECT_FALSE(r.run.HasDebug("link\\keep")) << r.run.DebugText();
  EXPECT_EQ(0u, r.run.CountDebug("DeleteDirectories " + qtest::Narrow(JoinPath(tree, L"a\\link"))));
}

TEST(Files, CreateDirectoryAndEnvironmentPaths) {
  std::wstring root = qtest::MakeTempDir(L"mkdir");
  std::wstring file = JoinPath(root, L"file.txt");
  qtest::WriteFileBytes(file, "x");
  std::wstring leaf = L"quor-mkdir-" + std::to_wstring(GetCurrentProcessId());
  qtest::ScriptRun r = qtest::RunScript(
      L"mkdirrun",
      "out(Lua_CreateDirectory(" + LuaString(file) + "))\n"
      "out(Lua_CreateDirectory(" + LuaString(JoinPath(root, L"one\\two\\three")) + "))\n"
      "local v = '%TEMP%\\\\" + qtest::Narrow(leaf) + "'\n"
      "out(Lua_PathFileExists(v), Lua_CreateDirectory(v), Lua_PathFileExists(v))\n"
      "out(Lua_PathFileExists(test_dir), Lua_PathFileExists(12))\n");
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  const std::vector<std::string> expected = {"true", "true", "false\ttrue\tfalse", "true\tfalse"};
  EXPECT_EQ(expected, r.lines) << r.run.DebugText();
  EXPECT_TRUE(IsFolder(JoinPath(root, L"one\\two\\three")));
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  EXPECT_TRUE(IsFolder(JoinPath(temp, leaf)));
  RemoveDirectoryW(JoinPath(temp, leaf).c_str());
  EXPECT_TRUE(r.run.HasDebug("Create Directory "));
}

TEST(Files, CopyMoveRename) {
  std::wstring root = qtest::MakeTempDir(L"copy");
  std::wstring work = JoinPath(root, L"work");
  CreateDirectoryW(work.c_str(), nullptr);
  for (const wchar_t* name : {L"src.txt", L"move.txt", L"ren.txt"})
    qtest::WriteFileBytes(JoinPath(root, name), qtest::Narrow(name));
  for (const wchar_t* name : {L"dst.txt", L"ren-dst.txt"}) qtest::WriteFileBytes(JoinPath(root, name), "old");
  auto p = [&](const wchar_t* name) { return LuaString(JoinPath(root, name)); };
  qtest::RunOptions options;
  options.workDir = work;
  qtest::ScriptRun r = qtest::RunScript(
      L"copyrun",
      "out(Lua_CopyFile(" + p(L"src.txt") + ", " + p(L"dst.txt") + "))\n"
      "out(Lua_MoveFile(" + p(L"move.txt") + ", " + p(L"moved.txt") + "))\n"
      "out(Lua_RenameFile(" + p(L"ren.txt") + ", " + p(L"ren-dst.txt") + "))\n"
      "out(Lua_CopyFile(" + p(L"src.txt") + ", ''), Lua_MoveFile(" + p(L"src.txt") + "))\n",
      options);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  const std::vector<std::string> expected = {"true", "true", "true", "false\tfalse"};
  EXPECT_EQ(expected, r.lines) << r.run.DebugText();
  EXPECT_EQ("src.txt", qtest::ReadFileBytes(JoinPath(root, L"dst.txt")));
  EXPECT_EQ("move.txt", qtest::ReadFileBytes(JoinPath(root, L"moved.txt")));
  EXPECT_FALSE(qtest::FileExists(JoinPath(root, L"move.txt")));
  EXPECT_EQ("ren.txt", qtest::ReadFileBytes(JoinPath(root, L"ren-dst.txt")));
  // An empty destination never means the current folder.
  EXPECT_FALSE(qtest::FileExists(JoinPath(work, L"src.txt")));
  EXPECT_TRUE(r.run.HasDebug("Copy "));
  EXPECT_TRUE(r.run.HasDebug("Move "));
  EXPECT_TRUE(r.run.HasDebug("MoveFile "));
}

// An expansion longer than 260 units is never cut: here a cut at 259 units would
// read victim\sub\..\.\.\... and name the victim folder, not the path meant.
TEST(Files, OverlongExpansionNamesNothing) {
  std::wstring root = qtest::MakeTempDir(L"overflow");
  std::wstring victim = JoinPath(root, L"victim");
  MakeTree(victim);
  std::wstring work = JoinPath(root, L"work");
  CreateDirectoryW(work.c_str(), nullptr);
  qtest::WriteFileBytes(JoinPath(root, L"src.txt"), "src");
  qtest::RunOptions options;
  options.workDir = work;
  std::string code =
      "local p = " + LuaString(JoinPath(victim, L"sub")) + " .. '\\\\..'\n"
      "while #p < 258 do p = p .. '\\\\.' end\n"
      "if #p == 258 then p = p .. '\\\\' end\n"
      "local long = p .. '%TEMP%'\n"
      "out(#p, Lua_PathFileExists(p))\n"
      "Lua_DelFileRecursive(long)\n"
      "Lua_DelFileRecursiveEx(long, function() end)\n"
      "Lua_DeleteFileEx(long)\n"
      "out(Lua_CopyFile(" + LuaString(JoinPath(root, L"src.txt")) + ", long))\n"
      "out(Lua_CreateDirectory(long .. '\\\\new'))\n";
  qtest::ScriptRun r = qtest::RunScript(L"overflowrun", code, options);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  ASSERT_EQ(3u, r.lines.size()) << Lines(r);
  EXPECT_EQ("259\ttrue", r.lines[0]);  // the cut text would name an existing folder
  EXPECT_EQ("false", r.lines[1]);
  EXPECT_EQ("false", r.lines[2]);
  EXPECT_EQ("deep", qtest::ReadFileBytes(JoinPath(victim, L"a\\b\\c\\deep.txt")));
  EXPECT_TRUE(qtest::FileExists(JoinPath(victim, L"top.txt")));
  EXPECT_FALSE(qtest::FileExists(JoinPath(work, L"src.txt")));
  EXPECT_FALSE(qtest::FileExists(JoinPath(victim, L"src.txt")));
}

// The box of Lua_DeleteFile, answered by the harness under Xvfb.
TEST(Files, DeleteFileAsksWhenTheFileIsHeld) {
  std::wstring root = qtest::MakeTempDir(L"askdelete");
  std::wstring retry = JoinPath(root, L"retry.txt"), ignore = JoinPath(root, L"ignore.txt");
  qtest::WriteFileBytes(retry, "r");
  qtest::WriteFileBytes(ignore, "i");
  HANDLE retryLock = Lock(retry), ignoreLock = Lock(ignore);
  std::thread release([&] {  // the holder lets go while the box keeps being answered Retry
    Sleep(1500);
    CloseHandle(retryLock);
  });
  qtest::RunOptions options;
  options.boxRules = {{L"retry.txt", IDRETRY}, {L"ignore.txt", IDIGNORE}};
  qtest::ScriptRun r = qtest::RunScript(
      L"askdeleterun",
      "out(Lua_DeleteFile(" + LuaString(retry) + "))\n"
      "out(Lua_DeleteFile(" + LuaString(ignore) + "))\n",
      options);
  release.join();
  CloseHandle(ignoreLock);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  EXPECT_EQ((std::vector<std::string>{"true", "true"}), r.lines) << r.run.DebugText();
  EXPECT_FALSE(qtest::FileExists(retry));
  EXPECT_TRUE(qtest::FileExists(ignore));
  ASSERT_GE(r.run.boxes.size(), 2u);
  EXPECT_EQ(L"提示", r.run.boxes[0].caption);
  EXPECT_NE(std::wstring::npos,
            r.run.boxes[0].text.find(L"无法删除\"" + retry + L"\"，可能是被占用"));
  EXPECT_EQ(IDIGNORE, r.run.boxes.back().answer);
  EXPECT_TRUE(r.run.HasDebug("Delete " + qtest::Narrow(ignore) + " failed!"));
  EXPECT_TRUE(r.run.HasDebug("SHFileOperation error code : 0x"));
}

TEST(Files, DeleteFileAbortEndsTheRun) {
  std::wstring root = qtest::MakeTempDir(L"abortdelete");
  std::wstring held = JoinPath(root, L"held.txt");
  qtest::WriteFileBytes(held, "h");
  HANDLE lock = Lock(held);
  qtest::RunOptions options;
  options.boxRules = {{L"", IDABORT}};
  qtest::ScriptRun r = qtest::RunScript(
      L"abortrun", "out('before')\nLua_DeleteFile(" + LuaString(held) + ")\nout('after')\n", options);
  CloseHandle(lock);
  EXPECT_EQ(0u, r.run.exitCode);
  EXPECT_EQ(std::vector<std::string>{"before"}, r.lines);
  EXPECT_EQ(1u, r.run.boxes.size());
}

TEST(Files, DeletingTheCurrentFolderLeavesItFirst) {
  std::wstring root = qtest::MakeTempDir(L"cwd");
  std::wstring inner = JoinPath(root, L"inner");
  MakeTree(inner);
  qtest::RunOptions options;
  options.workDir = inner;
  qtest::ScriptRun r = qtest::RunScript(L"cwdrun", "Lua_DelFileRecursive(" + LuaString(inner) + ")\nout('ok')\n",
                                        options);
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  EXPECT_FALSE(qtest::FileExists(inner)) << r.run.DebugText();
}

TEST(Files, DeleteExRebootAndUniqueName) {
  std::wstring root = qtest::MakeTempDir(L"misc");
  std::wstring folder = JoinPath(root, L"folder");
  MakeTree(folder);
  std::wstring later = JoinPath(root, L"later.txt");
  qtest::WriteFileBytes(later, "l");
  qtest::ScriptRun r = qtest::RunScript(
      L"miscrun",
      "out(Lua_DeleteFileEx(" + LuaString(folder) + "))\n"
      "out(Lua_DeleteFileAfterReboot(" + LuaString(later) + "))\n"
      "local fresh = test_dir .. '\\\\fresh.txt'\n"
      "out(Lua_PathYetAnotherMakeUniqueName(fresh) == fresh)\n"
      "out(type(Lua_PathYetAnotherMakeUniqueName(" + LuaString(later) + ")),"
      "  type(Lua_PathYetAnotherMakeUniqueName()))\n");
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  const std::vector<std::string> expected = {"true", "true", "true", "string\tstring"};
  EXPECT_EQ(expected, r.lines) << r.run.DebugText();
  EXPECT_FALSE(qtest::FileExists(folder));
  EXPECT_TRUE(qtest::FileExists(later));  // removed at the next start of Windows
  EXPECT_TRUE(r.run.HasDebug("Lua_DeleteFileAfterReboot"));
}
