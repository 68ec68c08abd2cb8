#include "uiext/skinvalues.h"

#include <cwchar>

namespace uiext {

std::map<std::wstring, std::wstring> ParseAttributeList(const std::wstring& text) {
  std::map<std::wstring, std::wstring> pairs;
  size_t pos = 0;
  const size_t n = text.size();
  while (pos < n) {
    while (pos < n && text[pos] == L' ') ++pos;
    if (pos >= n) break;
    size_t eq = text.find(L'=', pos);
    if (eq == std::wstring::npos || eq == pos || eq + 1 >= n) break;
    wchar_t quote = text[eq + 1];
    if (quote != L'\'' && quote != L'"') break;
    size_t close = text.find(quote, eq + 2);
    if (close == std::wstring::npos) break;
    std::wstring name = text.substr(pos, eq - pos);
    if (name.find(L' ') != std::wstring::npos) break;  // "a b='c'": no name
    pairs[name] = text.substr(eq + 2, close - eq - 2);
    pos = close + 1;
  }
  return pairs;
}

bool ParseBoolWord(const std::wstring& text) {
  if (text.empty()) return false;
  static const wchar_t* const kFalse[] = {L"false", L"off", L"no", L"cancel", L"0"};
  for (const wchar_t* word : kFalse)
    if (text == word) return false;
  return true;
}

void ParseIntList(const std::wstring& text, int* values, int count) {
  size_t pos = 0;
  const size_t n = text.size();
  for (int i = 0; i < count; ++i) {
    bool negative = false;
    long long value = 0;
    while (pos < n && text[pos] == L' ') ++pos;
    if (pos < n && text[pos] == L'-') {
      negative = true;
      ++pos;
    }
    while (pos < n && text[pos] >= L'0' && text[pos] <= L'9') {
      if (value < 0x7FFFFFFF) value = value * 10 + (text[pos] - L'0');
      ++pos;
    }
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    values[i] = static_cast<int>(negative ? -value : value);
    // Whatever follows the number, up to the comma, is skipped.
    while (pos < n && text[pos] != L',') ++pos;
    if (pos < n) ++pos;
  }
}

RECT ParseRectValue(const std::wstring& text) {
  int v[4];
  ParseIntList(text, v, 4);
  RECT rc = {v[0], v[1], v[2], v[3]};
  return rc;
}

DWORD ParseColorValue(const std::wstring& text) {
  const wchar_t* p = text.c_str();
  if (*p == L'#') ++p;
  return static_cast<DWORD>(std::wcstoul(p, nullptr, 16));
}

}  // namespace uiext
