#include "utility/base/moduleresource.h"

ModuleResource::ModuleResource(HMODULE module, const wchar_t* name, const wchar_t* type)
    : module_(module) {
  info_ = FindResourceW(module, name, type);
  if (!info_) return;
  handle_ = LoadResource(module, info_);
  if (!handle_) return;
  data_ = static_cast<BYTE*>(LockResource(handle_));
}

ModuleResource::~ModuleResource() {
  if (handle_) FreeResource(handle_);
}

DWORD ModuleResource::size() const { return info_ ? SizeofResource(module_, info_) : 0; }
