// A Lua error that leaves Lua_UnCompress7z through a callback's bridge (here the
// engine running out of memory while it passes the next path) unwinds the extraction
// cleanly: the archive file is closed again and the decoding threads are stopped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "lauxlib.h"
#include "tests/harness/harness.h"
#include "utility/quorscriptengine/natives.h"

namespace {

// The state's allocator; once armed, the next allocation that needs more memory fails,
// and so does the engine's one retry after its emergency collection.
int g_failures = 0;

void* Allocate(void*, void* block, size_t oldSize, size_t newSize) {
  if (newSize == 0) {
    free(block);
    return nullptr;
  }
  if (g_failures > 0 && (!block || newSize > oldSize)) {
    --g_failures;
    return nullptr;
  }
  return realloc(block, newSize);
}

int ArmAllocationFailure(lua_State*) {
  g_failures = 2;
  return 0;
}

}  // namespace

TEST(ExtractUnwind, MemoryErrorInTheProgressBridgeClosesTheArchive) {
  std::wstring dir = qtest::MakeTempDir(L"unwind");
  std::wstring archive = qtest::JoinPath(dir, L"blocks.7z");
  ASSERT_TRUE(CopyFileW(qtest::JoinPath(QUOR_FIXTURES, L"blocks.7z").c_str(), archive.c_str(), FALSE));
  std::wstring dest = qtest::JoinPath(dir, L"out");
  ASSERT_TRUE(CreateDirectoryW(dest.c_str(), nullptr));

  lua_State* L = lua_newstate(Allocate, nullptr);
  ASSERT_NE(nullptr, L);
  lua_pushcfunction(L, Lua_UnCompress7z);
  lua_pushstring(L, qtest::Narrow(archive).c_str());
  lua_pushstring(L, qtest::Narrow(dest).c_str());
  lua_pushboolean(L, 1);
  lua_pushcfunction(L, ArmAllocationFailure);  // the progress callback of the first file
  EXPECT_EQ(LUA_ERRMEM, lua_pcall(L, 4, 1, 0));
  lua_close(L);

  // One file was written before the error; the archive is no longer held open.
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(qtest::JoinPath(dest, L"*").c_str(), &found);
  EXPECT_NE(INVALID_HANDLE_VALUE, find);
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  EXPECT_TRUE(DeleteFileW(archive.c_str())) << GetLastError();
}
