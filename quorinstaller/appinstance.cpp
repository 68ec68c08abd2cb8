/*
 * Uses the mere existence of a named mutex to tell a later instance that another one is running.
 * The name is built first, then the mutex is created with a security descriptor assembled from the
 * Everyone SID and the process user's SID. If the descriptor cannot be built, default security
 * takes its place, so the check still happens.
 */
#include "quorinstaller/appinstance.h"

#include <cwchar>
#include <vector>

#include "utility/base/debugchannel.h"

namespace {

const size_t kNameUnits = 260;

// The process user's SID, copied out of the token; empty when it cannot be read.
std::vector<BYTE> CurrentUserSid() {
  std::vector<BYTE> sid;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return sid;
  DWORD size = 0;
  // This call only asks for the size; if it stays 0 the read is skipped and the result is empty.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> info(size ? size : 1);
  if (size && GetTokenInformation(token, TokenUser, info.data(), size, &size)) {
    PSID user = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
    sid.resize(GetLengthSid(user));
    CopySid(static_cast<DWORD>(sid.size()), sid.data(), user);
  }
  CloseHandle(token);
  return sid;
}

// The lock's security: Everyone may only wait on it, its creator has full access.
struct LockSecurity {
  SECURITY_ATTRIBUTES attributes = {};
  SECURITY_DESCRIPTOR descriptor = {};
  std::vector<BYTE> acl;
  std::vector<BYTE> user;
  BYTE everyone[SECURITY_MAX_SID_SIZE] = {};

  bool Build() {
    DWORD everyoneSize = sizeof everyone;
    if (!CreateWellKnownSid(WinWorldSid, nullptr, everyone, &everyoneSize)) return false;
    user = CurrentUserSid();
    if (user.empty()) return false;
    // ACCESS_ALLOWED_ACE already counts the first DWORD of its SID, so that is taken off before
    // the whole SIDs are added: with a 12-byte Everyone SID and a 28-byte user SID, 8 + 2 * 8 + 12
    // + 28 = 64 bytes.
    DWORD aclSize = sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD)) +
                    everyoneSize + static_cast<DWORD>(user.size());
    acl.assign(aclSize, 0);
    PACL list = reinterpret_cast<PACL>(acl.data());
    if (!InitializeAcl(list, aclSize, ACL_REVISION) ||
        !AddAccessAllowedAce(list, ACL_REVISION, SYNCHRONIZE, everyone) ||
        !AddAccessAllowedAce(list, ACL_REVISION, MUTEX_ALL_ACCESS, user.data()) ||
        !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE))
      return false;
    attributes.nLength = sizeof attributes;
    // The attributes point into this object, and descriptor points to acl, so the object must stay
    // in place until the mutex is created.
    attributes.lpSecurityDescriptor = &descriptor;
    attributes.bInheritHandle = TRUE;
    return true;
  }
};

}  // namespace

std::wstring MakeObjectName(const std::wstring& baseName, int number) {
  // Zero-filled, with the last unit held back below, because _snwprintf adds no terminator when it
  // cuts a long name.
  wchar_t name[kNameUnits] = {};
  if (number)
    _snwprintf(name, kNameUnits - 1, L"%s%d", baseName.c_str(), number);
  else
    _snwprintf(name, kNameUnits - 1, L"%s", baseName.c_str());
  DebugLine(L" szObjectName = %s ", name);
  return name;
}

HANDLE CreateAppInstance(const std::wstring& baseName, int number) {
  LockSecurity security;
  SECURITY_ATTRIBUTES* attributes = &security.attributes;
  if (!security.Build()) {
    DEBUG_FAILURE(L"lock security failed.");
    attributes = nullptr;  // still a lock for this user's own installers
  }
  // The mutex is created without an owner, as nothing here waits on it; it lasts while a handle to
  // it is open.
  HANDLE lock = CreateMutexExW(attributes, MakeObjectName(baseName, number).c_str(), 0,
                               SYNCHRONIZE);
  if (!lock || GetLastError() != ERROR_ALREADY_EXISTS) return nullptr;  // first: kept open
  if (HWND running = FindWindowW(L"CDlgInstall", nullptr)) SwitchToThisWindow(running, TRUE);
  return lock;
}
