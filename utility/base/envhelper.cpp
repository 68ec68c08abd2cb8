/*
 * Expands environment references in wide strings and converts wide text to the ANSI code page.
 * ExpandEnvInPlace works within one MAX_PATH buffer, while ExpandEnvWhole retries with the size
 * Windows asks for.
 */
#include "utility/base/envhelper.h"

#include <windows.h>

EnvHelper& EnvHelper::GetInstance() {
  static EnvHelper instance;
  return instance;
}

bool EnvHelper::ExpandEnvInPlace(std::wstring& text) const {
  wchar_t buffer[MAX_PATH] = {};
  DWORD needed = ExpandEnvironmentStringsW(text.c_str(), buffer, MAX_PATH);
  // needed counts the terminator: 260 still fits, as 259 characters, and 261 does not.
  if (needed > MAX_PATH) {
    text.clear();
    return true;
  }
  text = buffer;
  return true;
}

bool ExpandEnvWhole(std::wstring& text) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {  // the environment may grow between two calls
    DWORD needed = ExpandEnvironmentStringsW(text.c_str(), &buffer[0],
                                             static_cast<DWORD>(buffer.size()));
    if (needed == 0) return false;
    if (needed <= buffer.size()) {
      buffer.resize(needed - 1);  // without the terminator
      text.swap(buffer);
      return true;
    }
    buffer.assign(needed, L'\0');
  }
}

std::string WideToAnsi(const wchar_t* text) {
  if (!text) return std::string();
  int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string buffer(size, '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, &buffer[0], size, nullptr, nullptr);
  // With length -1 the size includes the terminator: "abc" gives 4, and this cuts the string back
  // to 3.
  buffer.resize(strnlen(buffer.c_str(), buffer.size()));
  return buffer;
}
