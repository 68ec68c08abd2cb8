/*
 * Turns a command line into a map of switches: the text is cut at slashes, each piece is split at
 * its first blank into name and value, and lookups then read the map the object keeps, so Parse()
 * has to run before Get.
 */
#include "quorinstaller/commandlineargs.h"

size_t SplitByDelimiters(const std::wstring& text, const std::wstring& delimiters,
                         std::vector<std::wstring>& pieces) {
  pieces.clear();
  size_t pos = 0;
  for (;;) {
    size_t start = text.find_first_not_of(delimiters, pos);
    if (start == std::wstring::npos) break;
    size_t end = text.find_first_of(delimiters, start);
    if (end == std::wstring::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, end - start));
    pos = end;
  }
  return pieces.size();
}

bool CommandLineArgs::Parse(std::map<std::wstring, std::wstring>& switches) {
  std::vector<std::wstring> pieces;
  if (SplitByDelimiters(text_, L"/", pieces) == 0) return false;
  for (const std::wstring& piece : pieces) {
    // The piece 'path "C:\My App" ' gives the name path and the value C:\My App; a piece without a
    // blank is all name, with an empty value.
    size_t blank = piece.find(L' ');
    std::wstring name = piece.substr(0, blank);
    std::wstring value;
    if (blank != std::wstring::npos) {
      value = Trim(piece.substr(blank));
      if (value.size() > 1 && value.front() == L'"' && value.back() == L'"')
        value = value.substr(1, value.size() - 2);
    }
    // A repeated name keeps its last value, and entries already in the caller's map stay.
    switches[name] = value;
  }
  return true;
}

bool CommandLineArgs::Get(const std::wstring& name, std::wstring& value) const {
  value.clear();
  if (switches_.empty()) return false;
  auto it = switches_.find(name);
  if (it == switches_.end()) return false;
  value = it->second;
  return true;
}

std::wstring CommandLineArgs::Trim(const std::wstring& text) {
  auto kept = [](wchar_t c) { return c != L' ' && c >= 30; };
  size_t first = 0;
  while (first < text.size() && !kept(text[first])) ++first;
  if (first == text.size()) return std::wstring();
  // The backward scan needs no lower bound, since first already stands on a kept character.
  size_t last = text.size() - 1;
  while (!kept(text[last])) --last;
  return text.substr(first, last - first + 1);
}
