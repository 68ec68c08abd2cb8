#include "utility/base/envhelper.h"

#include <windows.h>

EnvHelper& EnvHelper::GetInstance() {
  static EnvHelper instance;
  return instance;
}

bool EnvHelper::ExpandEnvInPlace(std::wstring& text) const {
  wchar_t buffer[MAX_PATH] = {};
  DWORD needed = ExpandEnvironmentStringsW(text.c_str(), buffer, MAX_PATH);
  if (needed > MAX_PATH) {
    text.clear();
    return true;
  }
  text = buffer;
  return true;
}

std::string WideToAnsi(const wchar_t* text) {
  if (!text) return std::string();
  int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string buffer(size, '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, &buffer[0], size, nullptr, nullptr);
  buffer.resize(strnlen(buffer.c_str(), buffer.size()));
  return buffer;
}
