#include "uiext/uiparse.h"

#include <cwchar>

bool ParseBool(const std::wstring& value) {
  if (value.empty()) return false;
  static const wchar_t* const kFalse[] = {L"false", L"off", L"no", L"cancel", L"0"};
  for (const wchar_t* word : kFalse) {
    if (value == word) return false;
  }
  return true;  // "true", "on", "yes", "ok", "1" and any other text
}

int ParseInt(const std::wstring& value) {
  size_t i = 0;
  bool negative = false;
  if (i < value.size() && value[i] == L'-') {
    negative = true;
    ++i;
  }
  long long n = 0;
  for (; i < value.size() && value[i] >= L'0' && value[i] <= L'9'; ++i) {
    n = n * 10 + (value[i] - L'0');
    if (n > 0x80000000LL) n = 0x80000000LL;  // clamp instead of wrapping
  }
  if (negative) n = -n;
  if (n > 0x7FFFFFFFLL) n = 0x7FFFFFFFLL;
  return static_cast<int>(n);
}

std::vector<int> ParseIntegerList(const std::wstring& value) {
  std::vector<int> numbers;
  long long n = 0;
  bool negative = false;
  bool pending = false;  // a number has started (digits or "-")
  auto finish = [&]() {
    long long v = negative ? -n : n;
    if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
    if (v < -0x80000000LL) v = -0x80000000LL;
    numbers.push_back(static_cast<int>(v));
    n = 0;
    negative = false;
    pending = false;
  };
  for (wchar_t c : value) {
    if (c >= L'0' && c <= L'9') {
      n = n * 10 + (c - L'0');
      if (n > 0x80000000LL) n = 0x80000000LL;
      pending = true;
    } else if (c == L'-') {
      negative = true;
      pending = true;
    } else {
      finish();
    }
  }
  if (pending) finish();
  return numbers;
}

SIZE ParseSize(const std::wstring& value) {
  std::vector<int> n = ParseIntegerList(value);
  n.resize(2, 0);
  return SIZE{n[0], n[1]};
}

RECT ParseRect(const std::wstring& value) {
  std::vector<int> n = ParseIntegerList(value);
  n.resize(4, 0);
  return RECT{n[0], n[1], n[2], n[3]};
}

DWORD ParseColor(const std::wstring& value) {
  const wchar_t* p = value.c_str();
  if (*p == L'#') ++p;
  return static_cast<DWORD>(wcstoul(p, nullptr, 16));
}

std::vector<std::wstring> SplitSemicolonList(const std::wstring& value) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  for (size_t semi; (semi = value.find(L';', start)) != std::wstring::npos; start = semi + 1) {
    pieces.push_back(value.substr(start, semi - start));
  }
  return pieces;
}

std::vector<std::pair<std::wstring, std::wstring>> ParseAttributePairs(const std::wstring& text) {
  std::vector<std::pair<std::wstring, std::wstring>> pairs;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    while (i < n && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\r' || text[i] == L'\n')) ++i;
    if (i >= n) break;
    size_t eq = text.find(L'=', i);
    if (eq == std::wstring::npos || eq == i) break;
    std::wstring name = text.substr(i, eq - i);
    if (name.find_first_of(L" '\"") != std::wstring::npos) break;
    if (eq + 1 >= n) break;
    wchar_t quote = text[eq + 1];
    if (quote != L'\'' && quote != L'"') break;
    size_t end = text.find(quote, eq + 2);
    if (end == std::wstring::npos) break;
    pairs.emplace_back(std::move(name), text.substr(eq + 2, end - eq - 2));
    i = end + 1;
  }
  return pairs;
}

std::map<std::wstring, std::wstring> ParseAttributeList(const std::wstring& text) {
  std::map<std::wstring, std::wstring> map;
  for (auto& pair : ParseAttributePairs(text)) map[pair.first] = pair.second;
  return map;
}

namespace {
// "center" as a word of its own, not the tail of "vcenter".
bool HasHorizontalCenter(const std::wstring& value) {
  for (size_t at = value.find(L"center"); at != std::wstring::npos; at = value.find(L"center", at + 1)) {
    if (at == 0 || value[at - 1] != L'v') return true;
  }
  return false;
}
}  // namespace

UINT ParseTextAlign(const std::wstring& value, UINT style) {
  if (value.find(L"left") != std::wstring::npos) {
    style &= ~(DT_CENTER | DT_RIGHT);
    style |= DT_LEFT;
  }
  if (HasHorizontalCenter(value)) {
    style &= ~(DT_LEFT | DT_RIGHT);
    style |= DT_CENTER;
  }
  if (value.find(L"right") != std::wstring::npos) {
    style &= ~(DT_LEFT | DT_CENTER);
    style |= DT_RIGHT;
  }
  if (value.find(L"top") != std::wstring::npos) {
    style &= ~(DT_BOTTOM | DT_VCENTER);
    style |= DT_TOP;
  }
  if (value.find(L"vcenter") != std::wstring::npos) {
    style &= ~(DT_TOP | DT_BOTTOM);
    style |= DT_VCENTER;
  }
  if (value.find(L"bottom") != std::wstring::npos) {
    style &= ~(DT_TOP | DT_VCENTER);
    style |= DT_BOTTOM;
  }
  return style;
}
