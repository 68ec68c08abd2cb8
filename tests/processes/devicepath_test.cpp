// NT device paths mapped onto drive letters; what cannot be mapped stays as it is.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "utility/base/quorprocesstoolhelp.h"

TEST(DevicePath, KnownDevicePrefixBecomesItsDriveLetter) {
  wchar_t device[MAX_PATH] = {};
  ASSERT_NE(0u, QueryDosDeviceW(L"C:", device, MAX_PATH));
  CProcessToolHelp help;
  std::wstring path = std::wstring(device) + L"\\dir\\a.exe";
  EXPECT_TRUE(help.DevicePathToDrivePath(path));
  EXPECT_EQ(L"C:\\dir\\a.exe", path);
  // The map is built once and reused by the same object.
  path = std::wstring(device) + L"\\b.txt";
  EXPECT_TRUE(help.DevicePathToDrivePath(path));
  EXPECT_EQ(L"C:\\b.txt", path);
}

TEST(DevicePath, PathThatCannotBeMappedIsLeftUnchanged) {
  wchar_t device[MAX_PATH] = {};
  ASSERT_NE(0u, QueryDosDeviceW(L"C:", device, MAX_PATH));
  const std::wstring cases[] = {
      L"\\Device\\NoSuchVolume9\\dir\\a.exe",  // unknown device
      L"a\\b",                                 // fewer than three backslashes
      L"C:\\dir\\a.exe",
      std::wstring(device),                    // the device alone, no path after it
      L"",
  };
  for (const std::wstring& original : cases) {
    CProcessToolHelp help;
    std::wstring path = original;
    EXPECT_FALSE(help.DevicePathToDrivePath(path));
    EXPECT_EQ(original, path);
  }
}
