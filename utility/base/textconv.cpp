#include "utility/base/textconv.h"

#include <windows.h>

#include <vector>

std::string Utf16ToUtf8(const wchar_t* text) {
  if (!text) return std::string();
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::vector<char> buffer(size);
  WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer.data(), size, nullptr, nullptr);
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

std::wstring Utf8ToUtf16(const char* text) {
  if (!text) return std::wstring();
  int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (size <= 0) return std::wstring();
  std::vector<wchar_t> buffer(size);
  MultiByteToWideChar(CP_UTF8, 0, text, -1, buffer.data(), size);
  return std::wstring(buffer.data(), wcsnlen(buffer.data(), buffer.size()));
}

std::string Utf16ToThreadAnsi(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::vector<char> buffer(size);
  WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, buffer.data(), size, nullptr, nullptr);
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

std::wstring ThreadAnsiToUtf16(const char* text) {
  if (!text) return std::wstring();
  int size = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
  if (size <= 0) return std::wstring();
  std::vector<wchar_t> buffer(size);
  MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, buffer.data(), size);
  return std::wstring(buffer.data(), wcsnlen(buffer.data(), buffer.size()));
}
