#include "utility/base/confirmbox.h"

#include <new>

namespace {

// Loads string id into a buffer that grows until the text fits (empty when the module
// has no such string); null when out of memory.
wchar_t* LoadOwnString(UINT id) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  for (int size = 256;; size *= 2) {
    wchar_t* buffer = new (std::nothrow) wchar_t[size];
    if (!buffer) return nullptr;
    buffer[0] = L'\0';  // LoadStringW writes nothing for a missing string
    int length = LoadStringW(module, id, buffer, size);
    if (length < size - 1) return buffer;
    delete[] buffer;
  }
}

bool IsResourceId(const wchar_t* value) {
  return reinterpret_cast<ULONG_PTR>(value) <= 0xFFFF;
}

}  // namespace

int ConfirmMessageBox(const wchar_t* text, const wchar_t* caption) {
  wchar_t* loadedText = nullptr;
  wchar_t* loadedCaption = nullptr;
  if (IsResourceId(text)) {
    loadedText = LoadOwnString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)));
    if (!loadedText) return 0;
    text = loadedText;
  }
  if (caption && IsResourceId(caption)) {
    loadedCaption = LoadOwnString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(caption)));
    if (!loadedCaption) {
      delete[] loadedText;
      return 0;
    }
    caption = loadedCaption;
  }
  int answer = MessageBoxW(nullptr, text, caption, MB_ABORTRETRYIGNORE | MB_ICONQUESTION);
  delete[] loadedText;
  delete[] loadedCaption;
  return answer;
}
