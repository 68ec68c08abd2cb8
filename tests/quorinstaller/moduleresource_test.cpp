// ModuleResource on the test program's own resources (moduleresource_test.rc).
#include "utility/base/moduleresource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ModuleResource, FindsLoadsAndLocksOrTellsTheStepThatFailed) {
  struct Case {
    const wchar_t* name;
    const wchar_t* type;
    bool found;
    const char* bytes;  // null: no bytes
    DWORD error;        // GetLastError after a failed find
  } cases[] = {
      {L"SAMPLE", L"QUORDATA", true, "quor", 0},
      {MAKEINTRESOURCEW(7), L"QUORDATA", true, "seven", 0},
      {L"MISSING", L"QUORDATA", false, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},
      {L"SAMPLE", L"NOTYPE", false, nullptr, ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(IS_INTRESOURCE(c.name) ? std::wstring(L"#7") : std::wstring(c.name) + L" " + c.type);
    SetLastError(0);
    ModuleResource resource(GetModuleHandleW(nullptr), c.name, c.type);
    if (!c.found) {
      EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(resource.found(), c.found);
    EXPECT_EQ(resource.loaded(), c.found);
    if (!c.bytes) {
      EXPECT_EQ(resource.data(), nullptr);
      EXPECT_EQ(resource.size(), 0u);
      continue;
    }
    ASSERT_NE(resource.data(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(resource.data()), resource.size()), c.bytes);
  }
}

}  // namespace
