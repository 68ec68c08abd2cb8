#pragma once
// One resource of a module: found, loaded and locked when made, freed again
// (FreeResource) when it ends. The bytes are the module's own mapping and stay valid
// while the module is loaded.
#include <windows.h>

class ModuleResource {
 public:
  // Stops at the first call that fails; GetLastError then still holds that call's
  // error for the caller to report.
  ModuleResource(HMODULE module, const wchar_t* name, const wchar_t* type);
  ~ModuleResource();
  ModuleResource(const ModuleResource&) = delete;
  ModuleResource& operator=(const ModuleResource&) = delete;

  bool found() const { return info_ != nullptr; }
  bool loaded() const { return handle_ != nullptr; }
  // Null when not loaded or not locked.
  BYTE* data() const { return data_; }
  // SizeofResource's answer once found (also when the load then failed); else 0.
  DWORD size() const;

 private:
  HMODULE module_;
  HRSRC info_ = nullptr;
  HGLOBAL handle_ = nullptr;
  BYTE* data_ = nullptr;
};
