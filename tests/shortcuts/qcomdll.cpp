// COM registration stand-in: DllRegisterServer and DllUnregisterServer return
// QCOM_RESULT and note which of them ran under HKCU\Software\QuorTest\ComDll, as a
// value named by the library's full path. Built without the exports (QCOM_NO_EXPORTS)
// it is a library that cannot be registered.
#include <windows.h>

#ifndef QCOM_NO_EXPORTS
namespace {

void Mark(const wchar_t* what) {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&Mark), &self);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(self, path, MAX_PATH);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\QuorTest\\ComDll", 0, nullptr, 0, KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, path, 0, REG_SZ, reinterpret_cast<const BYTE*>(what),
                 static_cast<DWORD>((wcslen(what) + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT __stdcall DllRegisterServer() {
  Mark(L"register");
  return QCOM_RESULT;
}

extern "C" __declspec(dllexport) HRESULT __stdcall DllUnregisterServer() {
  Mark(L"unregister");
  return QCOM_RESULT;
}
#endif

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
