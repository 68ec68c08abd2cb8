// Registry functions: one value read, one value written, a value or a key tree deleted.
#include <windows.h>

#include <string>
#include <vector>

#include "lauxlib.h"
#include "utility/base/debugchannel.h"
#include "utility/base/envhelper.h"
#include "utility/base/uniquehandle.h"
#include "utility/quorscriptengine/natives.h"
#include "utility/quorscriptengine/scriptargs.h"

namespace {

const REGSAM kAccess = KEY_READ | KEY_WRITE;  // default view of this 32-bit process

// "HKCR", "HKCU", "HKLM", "HKU", "HKCC" (exact, case-sensitive); anything else is null.
HKEY ParseRootKey(const std::wstring& name) {
  if (name == L"HKCR") return HKEY_CLASSES_ROOT;
  if (name == L"HKCU") return HKEY_CURRENT_USER;
  if (name == L"HKLM") return HKEY_LOCAL_MACHINE;
  if (name == L"HKU") return HKEY_USERS;
  if (name == L"HKCC") return HKEY_CURRENT_CONFIG;
  return nullptr;
}

LONG DeleteKeyNoView(HKEY parent, const std::wstring& name) {
  typedef LONG(WINAPI * DeleteKeyEx)(HKEY, LPCWSTR, REGSAM, DWORD);
  static const auto deleteKeyEx = reinterpret_cast<DeleteKeyEx>(
      GetProcAddress(GetModuleHandleW(L"advapi32.dll"), "RegDeleteKeyExW"));
  if (deleteKeyEx) return deleteKeyEx(parent, name.c_str(), 0, 0);
  return RegDeleteKeyW(parent, name.c_str());
}

// Deletes parent\name with everything below it, depth first; the first failure ends it.
LONG DeleteKeyTree(HKEY parent, const std::wstring& name) {
  {
    UniqueRegKey key;
    LONG status = RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ | DELETE, key.Out());
    if (status != ERROR_SUCCESS) return status;
    for (;;) {
      wchar_t child[256] = {};
      DWORD length = 256;
      if (RegEnumKeyExW(key.Get(), 0, child, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        break;
      status = DeleteKeyTree(key.Get(), child);
      if (status != ERROR_SUCCESS) return status;
    }
  }
  return DeleteKeyNoView(parent, name);
}

// Queries value into a buffer of at most size bytes; true only when the query filled it
// with a value of the expected type. size becomes the number of bytes filled.
bool QueryInto(HKEY key, const std::wstring& value, DWORD expectedType, void* data, DWORD& size) {
  DWORD type = 0;
  if (RegQueryValueExW(key, value.c_str(), nullptr, &type, static_cast<BYTE*>(data), &size) !=
      ERROR_SUCCESS)
    return false;
  return type == expectedType;
}

}  // namespace

int Lua_RegQuery(lua_State* L) {
  const std::wstring root = ArgText(L, 1);
  const std::wstring subkey = ArgText(L, 2);
  const std::wstring value = ArgText(L, 3);
  UniqueRegKey key;
  if (RegOpenKeyExW(ParseRootKey(root), subkey.c_str(), 0, kAccess, key.Out()) != ERROR_SUCCESS) {
    key.Release();  // whatever a failed open left there is no key to close
    lua_pushnil(L);
    return 1;
  }
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key.Get(), value.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    type = 0;

  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    // One spare unit so that an odd or unterminated value still ends in a terminator.
    std::vector<wchar_t> text(size / 2 + 2, L'\0');
    DWORD filled = static_cast<DWORD>((text.size() - 1) * sizeof(wchar_t));
    if (QueryInto(key.Get(), value, type, text.data(), filled)) {
      text.resize(filled / sizeof(wchar_t));  // only what the query wrote
      PushText(L, std::wstring(text.data(), wcsnlen(text.data(), text.size())));
      return 1;
    }
  } else if (type == REG_DWORD) {
    DWORD word = 0;
    DWORD filled = sizeof(word);
    if (QueryInto(key.Get(), value, REG_DWORD, &word, filled) && filled == sizeof(word)) {
      lua_pushunsigned(L, word);
      return 1;
    }
  }
  lua_pushnil(L);
  return 1;
}

int Lua_RegAdd(lua_State* L) {
  const std::wstring root = ArgText(L, 1);
  const std::wstring subkey = ArgText(L, 2);
  UniqueRegKey key;
  if (RegCreateKeyExW(ParseRootKey(root), subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      kAccess, nullptr, key.Out(), nullptr) != ERROR_SUCCESS)
    key.Release();  // every later call fails: nothing is written

  const bool overwrite = ArgFlag(L, 6);
  const std::wstring value = ArgText(L, 3);
  const std::wstring type = ArgText(L, 4);
  if (!overwrite &&
      RegQueryValueExW(key.Get(), value.c_str(), nullptr, nullptr, nullptr, nullptr) !=
          ERROR_FILE_NOT_FOUND) {
    lua_pushboolean(L, 1);  // an existing value is kept
    return 1;
  }

  if (type == L"REG_SZ" || type == L"REG_EXPAND_SZ") {
    std::wstring data = ArgText(L, 5);
    // A value is no path: it is expanded whole, however long.
    if (type == L"REG_SZ" && !ExpandEnvWhole(data))
      DebugLine(L"Lua_RegAdd: %s not expanded, written as given\r\n", value.c_str());
    const DWORD kind = type == L"REG_SZ" ? REG_SZ : REG_EXPAND_SZ;
    RegSetValueExW(key.Get(), value.c_str(), 0, kind, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  } else if (type == L"REG_DWORD") {
    const DWORD word = static_cast<DWORD>(ArgUnsigned(L, 5));
    RegSetValueExW(key.Get(), value.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&word),
                   sizeof(word));
  } else if (type == L"REG_BINARY") {
    // Hexadecimal pairs: "0A0B0" gives 0A 0B 00. A pair that does not read as hex
    // repeats the last byte read.
    const std::wstring hex = ArgText(L, 5);
    std::vector<BYTE> bytes((hex.size() + 1) / 2, 0);
    unsigned int word = 0;
    for (size_t i = 0; i < hex.size(); i += 2) {
      swscanf(hex.c_str() + i, L"%02X", &word);
      bytes[i / 2] = static_cast<BYTE>(word & 0xFF);
    }
    RegSetValueExW(key.Get(), value.c_str(), 0, REG_BINARY, bytes.empty() ? nullptr : bytes.data(),
                   static_cast<DWORD>(bytes.size()));
  }
  lua_pushboolean(L, 1);
  return 1;
}

int Lua_RegDel(lua_State* L) {
  const std::wstring root = ArgText(L, 1);
  const std::wstring subkey = ArgText(L, 2);
  if (lua_gettop(L) == 2) {
    // A key tree. An empty subkey would name the root itself: never delete that.
    if (subkey.empty()) {
      DebugLine(L"RegDel %s: empty subkey, nothing deleted\r\n", root.c_str());
      lua_pushboolean(L, 1);
      return 1;
    }
    UniqueRegKey rootKey;
    LONG status = RegOpenKeyExW(ParseRootKey(root), nullptr, 0, kAccess, rootKey.Out());
    if (status != ERROR_SUCCESS) {
      rootKey.Release();
      DebugLine(L"OpenKey %s failed, errcode: %ld\r\n", root.c_str(), status);
    } else {
      status = DeleteKeyTree(rootKey.Get(), subkey);
      if (status != ERROR_SUCCESS)
        DebugLine(L"DeleteSubKey %s failed, errcode: %ld", subkey.c_str(), status);
    }
  } else {
    UniqueRegKey key;
    if (RegOpenKeyExW(ParseRootKey(root), subkey.c_str(), 0, kAccess, key.Out()) == ERROR_SUCCESS) {
      const std::wstring value = ArgText(L, 3);
      RegDeleteValueW(key.Get(), value.c_str());
      DebugLine(L"Delete Value %s, %s, %s", root.c_str(), subkey.c_str(), value.c_str());
    } else {
      key.Release();
    }
  }
  lua_pushboolean(L, 1);
  return 1;
}
