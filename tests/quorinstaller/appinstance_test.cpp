// The single-instance lock in one process: its name, first and later creation, its
// access list, a name taken by another kind of object, and the switch to the running
// installer's window.
#include <gtest/gtest.h>
#include <windows.h>
#include <aclapi.h>

#include <string>

#include "quorinstaller/appinstance.h"

namespace {

const std::wstring kDefaultBase = L"Global\\{A043B702-166A-4FB8-9733-E2BC4713F36F}";

std::wstring UniqueName(const wchar_t* tag) {
  static int n = 0;
  return std::wstring(L"Local\\QuorLockTest-") + tag + L"-" + std::to_wstring(GetCurrentProcessId()) +
         L"-" + std::to_wstring(++n);
}

TEST(MakeObjectName, BaseAndNumber) {
  struct Case {
    std::wstring base;
    int number;
    std::wstring name;
  };
  const Case cases[] = {
      {kDefaultBase, 0, kDefaultBase},
      {kDefaultBase, 111, kDefaultBase + L"111"},
      {kDefaultBase, -7, kDefaultBase + L"-7"},
      {L"{6F2C}", 0, L"{6F2C}"},
      {L"", 42, L"42"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.name, MakeObjectName(c.base, c.number));
}

TEST(MakeObjectName, ALongNameIsCutTo259Characters) {
  const std::wstring base(300, L'n');
  EXPECT_EQ(std::wstring(259, L'n'), MakeObjectName(base, 5));
  EXPECT_EQ(std::wstring(258, L'n') + L"1", MakeObjectName(std::wstring(258, L'n'), 12));
}

TEST(CreateAppInstance, FirstKeepsTheLockLaterOnesGetAHandle) {
  const std::wstring base = UniqueName(L"first");
  EXPECT_EQ(nullptr, CreateAppInstance(base, 9));
  HANDLE seen = OpenMutexW(SYNCHRONIZE, FALSE, (base + L"9").c_str());
  ASSERT_NE(nullptr, seen) << "the first instance keeps the lock open";
  CloseHandle(seen);

  HANDLE second = CreateAppInstance(base, 9);
  ASSERT_NE(nullptr, second);
  DWORD flags = 0;
  ASSERT_TRUE(GetHandleInformation(second, &flags));
  EXPECT_TRUE(flags & HANDLE_FLAG_INHERIT);
  CloseHandle(second);
  HANDLE third = CreateAppInstance(base, 9);
  EXPECT_NE(nullptr, third);
  CloseHandle(third);
}

TEST(CreateAppInstance, EveryoneMaySynchronizeOnlyAndTheCreatorHasFullAccess) {
  const std::wstring name = UniqueName(L"acl");
  ASSERT_EQ(nullptr, CreateAppInstance(name, 0));
  HANDLE lock = OpenMutexW(READ_CONTROL, FALSE, name.c_str());
  ASSERT_NE(nullptr, lock);
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, GetSecurityInfo(lock, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                           nullptr, &dacl, nullptr, &descriptor));
  ASSERT_NE(nullptr, dacl);

  BYTE everyone[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof everyone;
  ASSERT_TRUE(CreateWellKnownSid(WinWorldSid, nullptr, everyone, &size));
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  BYTE userInfo[512];
  DWORD got = 0;
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, userInfo, sizeof userInfo, &got));
  CloseHandle(token);
  PSID user = reinterpret_cast<TOKEN_USER*>(userInfo)->User.Sid;

  ASSERT_EQ(2u, dacl->AceCount);
  DWORD everyoneMask = 0, userMask = 0;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
    ASSERT_EQ(ACCESS_ALLOWED_ACE_TYPE, ace->Header.AceType);
    PSID sid = &ace->SidStart;
    if (EqualSid(sid, everyone)) everyoneMask = ace->Mask;
    if (EqualSid(sid, user)) userMask = ace->Mask;
  }
  EXPECT_EQ(static_cast<DWORD>(SYNCHRONIZE), everyoneMask);
  EXPECT_EQ(static_cast<DWORD>(MUTEX_ALL_ACCESS), userMask);
  LocalFree(descriptor);
  CloseHandle(lock);
}

TEST(CreateAppInstance, ANameHeldByAnotherKindOfObjectRunsWithoutALock) {
  const std::wstring name = UniqueName(L"event");
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(nullptr, event);
  EXPECT_EQ(nullptr, CreateAppInstance(name, 0));
  CloseHandle(event);
}

TEST(CreateAppInstance, ALaterInstanceSwitchesToTheRunningWindow) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CDlgInstall";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                100, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(nullptr, window);
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(window));

  const std::wstring name = UniqueName(L"window");
  ASSERT_EQ(nullptr, CreateAppInstance(name, 0));
  EXPECT_TRUE(IsIconic(window)) << "the first instance switches to nothing";
  HANDLE second = CreateAppInstance(name, 0);
  EXPECT_NE(nullptr, second);
  EXPECT_FALSE(IsIconic(window));
  CloseHandle(second);
  DestroyWindow(window);
}

}  // namespace
