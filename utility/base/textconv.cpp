#include "utility/base/textconv.h"

#include <windows.h>

#include <vector>

namespace {

// The text up to its first null, converted from UTF-16 to a code page; empty on failure.
std::string ToCodePage(UINT codePage, const wchar_t* text) {
  if (!text) return std::string();
  int size = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::vector<char> buffer(size);
  WideCharToMultiByte(codePage, 0, text, -1, buffer.data(), size, nullptr, nullptr);
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

// The text up to its first null, converted from a code page to UTF-16; empty on failure.
std::wstring FromCodePage(UINT codePage, const char* text) {
  if (!text) return std::wstring();
  int size = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (size <= 0) return std::wstring();
  std::vector<wchar_t> buffer(size);
  MultiByteToWideChar(codePage, 0, text, -1, buffer.data(), size);
  return std::wstring(buffer.data(), wcsnlen(buffer.data(), buffer.size()));
}

}  // namespace

std::string Utf16ToUtf8(const wchar_t* text) { return ToCodePage(CP_UTF8, text); }

std::wstring Utf8ToUtf16(const char* text) { return FromCodePage(CP_UTF8, text); }

std::string Utf16ToThreadAnsi(const std::wstring& text) { return ToCodePage(CP_THREAD_ACP, text.c_str()); }

std::wstring ThreadAnsiToUtf16(const char* text) { return FromCodePage(CP_THREAD_ACP, text); }
