#pragma once
// The installer's switches: "/name value", the value running to the next slash.
#include <map>
#include <string>
#include <vector>

// Splits text at any of the delimiter characters, leaving out empty pieces.
size_t SplitByDelimiters(const std::wstring& text, const std::wstring& delimiters,
                         std::vector<std::wstring>& pieces);

class CommandLineArgs {
 public:
  explicit CommandLineArgs(const std::wstring& text) : text_(text) {}

  // Fills switches from the text; false when the text yields no piece at all.
  bool Parse(std::map<std::wstring, std::wstring>& switches);
  bool Parse() { return Parse(switches_); }
  // True and the stored value when the name (compared with letter case) is present.
  bool Get(const std::wstring& name, std::wstring& value) const;
  // Drops leading and trailing blanks and characters below code 30.
  static std::wstring Trim(const std::wstring& text);

 private:
  std::wstring text_;
  std::map<std::wstring, std::wstring> switches_;
};
