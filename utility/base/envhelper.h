#pragma once
// Environment-variable expansion of paths handed to the native script functions.
#include <string>

class EnvHelper {
 public:
  static EnvHelper& GetInstance();
  // Replaces text by its expansion (at most 259 characters). An expansion that does
  // not fit leaves the text empty rather than cut: a cut path could name a parent.
  bool ExpandEnvInPlace(std::wstring& text) const;

 private:
  EnvHelper() = default;
};

inline bool ExpandEnvInPlace(std::wstring& text) {
  return EnvHelper::GetInstance().ExpandEnvInPlace(text);
}

// Replaces text by its expansion, of any length: for texts that are no paths (a
// REG_SZ value). False, with text unchanged, when Windows cannot expand it (an
// expansion beyond 32767 characters).
bool ExpandEnvWhole(std::wstring& text);

// The text in the ANSI code page; null gives the empty string.
std::string WideToAnsi(const wchar_t* text);
