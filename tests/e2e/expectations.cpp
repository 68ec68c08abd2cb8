/*
 * Checks the state of the machine against a data file, one tab-separated check per line, and
 * offers the registry helpers tests use around it. Each line has its placeholders filled, is split
 * into fields and goes to a single checker that looks at files, registry values or shortcuts and
 * answers with a problem text, empty when the check holds. Problems are collected rather than
 * stopping the run, so one pass reports every failing line. Registry paths start with HKLM or HKCU
 * followed by the key, and opened keys are closed before a helper returns.
 */
#include "tests/e2e/expectations.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <sstream>

#include "tests/harness/harness.h"

namespace e2e {
namespace {

// The buffer starts zeroed, so a folder that cannot be found gives an empty string.
std::wstring SpecialFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE);
  return path;
}

std::wstring Fill(std::wstring text, const Placeholders& values) {
  for (const auto& v : values) {
    std::wstring key = L"{" + v.first + L"}";
    // The search resumes after the inserted text, so a value that contains its own placeholder is
    // not expanded without end. With INSTALL set to C:\A, "{INSTALL}\x" becomes "C:\A\x"; unknown
    // names stay as they are.
    for (size_t at = text.find(key); at != std::wstring::npos; at = text.find(key, at + v.second.size()))
      text.replace(at, key.size(), v.second);
  }
  return text;
}

// Empty fields are dropped, so several tabs in a row act as one and columns can be lined up. An
// empty field can therefore not be written in a data file.
std::vector<std::wstring> SplitTabs(const std::wstring& line) {
  std::vector<std::wstring> fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find(L'\t', start);
    std::wstring field = line.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start);
    if (!field.empty()) fields.push_back(field);
    if (tab == std::wstring::npos) break;
    start = tab + 1;
  }
  return fields;
}

// Splits at the first backslash: "HKCU\Software\X" opens Software\X under the current user. A root
// other than the two known ones fails. The caller closes the key, and only after a true result.
bool OpenKey(const std::wstring& rootAndKey, REGSAM access, HKEY& key, bool create = false) {
  size_t cut = rootAndKey.find(L'\\');
  std::wstring root = rootAndKey.substr(0, cut);
  std::wstring sub = cut == std::wstring::npos ? L"" : rootAndKey.substr(cut + 1);
  HKEY base = root == L"HKLM" ? HKEY_LOCAL_MACHINE : root == L"HKCU" ? HKEY_CURRENT_USER : nullptr;
  if (!base) return false;
  if (create)
    return RegCreateKeyExW(base, sub.c_str(), 0, nullptr, 0, access, nullptr, &key, nullptr) == ERROR_SUCCESS;
  return RegOpenKeyExW(base, sub.c_str(), 0, access, &key) == ERROR_SUCCESS;
}

std::wstring TypeName(DWORD type) {
  switch (type) {
    case REG_SZ: return L"REG_SZ";
    case REG_EXPAND_SZ: return L"REG_EXPAND_SZ";
    case REG_DWORD: return L"REG_DWORD";
    case REG_BINARY: return L"REG_BINARY";
  }
  // Other kinds still get a distinct name, so a REG_QWORD shows up as "type 11" in a failure
  // message.
  return L"type " + std::to_wstring(type);
}

// The value as the data files write it; false when it does not exist.
bool ReadValue(const std::wstring& rootAndKey, const std::wstring& name, std::wstring& type,
               std::wstring& data) {
  HKEY key;
  if (!OpenKey(rootAndKey, KEY_READ, key)) return false;
  DWORD kind = 0, size = 0;
  // The first query only asks for the size; the second, below, fetches the data.
  bool found = RegQueryValueExW(key, name.c_str(), nullptr, &kind, nullptr, &size) == ERROR_SUCCESS;
  // The two spare zero bytes end a wide string even when the registry holds it without a
  // terminator.
  std::string bytes(size + 2, '\0');
  if (found)
    found = RegQueryValueExW(key, name.c_str(), nullptr, &kind, reinterpret_cast<BYTE*>(&bytes[0]),
                             &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!found) return false;
  type = TypeName(kind);
  if (kind == REG_SZ || kind == REG_EXPAND_SZ) {
    data = reinterpret_cast<const wchar_t*>(bytes.data());
  } else if (kind == REG_DWORD && size == 4) {
    // Written in decimal, so data files give 16, not 0x10.
    data = std::to_wstring(*reinterpret_cast<const DWORD*>(bytes.data()));
  } else {
    // Everything else becomes upper-case hex without separators: bytes 01 and AB read "01AB".
    data.clear();
    wchar_t hex[4];
    for (DWORD i = 0; i < size; ++i) {
      swprintf(hex, 4, L"%02X", static_cast<unsigned char>(bytes[i]));
      data += hex;
    }
  }
  return true;
}

bool ReadLink(const std::wstring& path, std::wstring& target, std::wstring& arguments) {
  // Success must be paired with CoUninitialize, even when COM was already running on this thread.
  // A failed call must not be, hence the test at the end.
  HRESULT init = CoInitialize(nullptr);
  bool ok = false;
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
        wchar_t buffer[MAX_PATH * 2] = {};
        link->GetPath(buffer, MAX_PATH * 2, nullptr, 0);
        target = buffer;
        // Emptied so that the target path cannot be mistaken for arguments if the next call writes
        // nothing.
        buffer[0] = 0;
        link->GetArguments(buffer, MAX_PATH * 2);
        arguments = buffer;
        ok = true;
      }
      file->Release();
    }
    link->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return ok;
}

// Ignores case, as Windows paths do. It is used for shortcut targets only; arguments must match
// exactly.
bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// One line's check; an empty result means it holds.
std::wstring CheckLine(const std::vector<std::wstring>& f) {
  // The list must not be empty. A known kind with too few fields matches no branch and ends as
  // "unknown check", so a malformed line fails instead of passing unnoticed.
  const std::wstring& kind = f[0];
  auto need = [&](size_t n) { return f.size() >= n; };
  if (kind == L"file" && need(2)) {
    DWORD a = GetFileAttributesW(f[1].c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY) ? L"" : L"no such file";
  }
  if (kind == L"dir" && need(2)) {
    DWORD a = GetFileAttributesW(f[1].c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) ? L"" : L"no such folder";
  }
  if (kind == L"absent" && need(2)) return qtest::FileExists(f[1]) ? L"still exists" : L"";
  if (kind == L"value" && need(5)) {
    std::wstring type, data;
    if (!ReadValue(f[1], f[2], type, data)) return L"no such value";
    if (type != f[3]) return L"type " + type;
    // A "*" accepts whatever data the value holds, while its type has still been checked above.
    if (f[4] != L"*" && data != f[4]) return L"data \"" + data + L"\"";
    return L"";
  }
  // Also holds when the whole key is missing, since the value cannot be read then either.
  if (kind == L"novalue" && need(3)) {
    std::wstring type, data;
    return ReadValue(f[1], f[2], type, data) ? L"still there: \"" + data + L"\"" : L"";
  }
  if (kind == L"nokey" && need(2)) {
    HKEY key;
    if (!OpenKey(f[1], KEY_READ, key)) return L"";
    RegCloseKey(key);
    return L"key still exists";
  }
  if (kind == L"link" && need(3)) {
    std::wstring target, arguments;
    if (!ReadLink(f[1], target, arguments)) return L"no readable shortcut";
    if (!SameText(target, f[2])) return L"target \"" + target + L"\"";
    // A line without a fourth field demands a shortcut that has no arguments.
    std::wstring expected = f.size() > 3 ? f[3] : L"";
    if (arguments != expected) return L"arguments \"" + arguments + L"\"";
    return L"";
  }
  return L"unknown check";
}

}  // namespace

Placeholders StandardPlaceholders() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t today[16];
  // Local date as eight digits, month and day padded with zeros. It is taken at the time of the
  // call, so a run across midnight can see two different days.
  swprintf(today, 16, L"%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  return {{L"DESKTOP", SpecialFolder(CSIDL_DESKTOPDIRECTORY)},
          {L"COMMPROGRAMS", SpecialFolder(CSIDL_COMMON_PROGRAMS)},
          {L"APPDATA", SpecialFolder(CSIDL_APPDATA)},
          {L"TODAY", today}};
}

std::vector<std::string> CheckExpectations(const std::wstring& file, const Placeholders& values) {
  std::vector<std::string> failures;
  std::string bytes = qtest::ReadFileBytes(file);
  // A missing or empty file counts as a failure; otherwise a wrong path would pass with nothing
  // checked.
  if (bytes.empty()) return {"cannot read " + qtest::Narrow(file)};
  std::istringstream lines(bytes);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    // Comments and blank lines are counted too, so the reported number matches the line in an
    // editor.
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.empty() || raw[0] == '#') continue;
    std::vector<std::wstring> fields = SplitTabs(Fill(qtest::Widen(raw), values));
    if (fields.empty()) continue;
    std::wstring problem = CheckLine(fields);
    if (!problem.empty())
      failures.push_back("line " + std::to_string(number) + " (" + raw + "): " + qtest::Narrow(problem));
  }
  return failures;
}

// The text may be filled even when the result is false, because the type is judged after reading.
bool ReadRegistryText(const std::wstring& rootAndKey, const std::wstring& name, std::wstring& text) {
  std::wstring type;
  return ReadValue(rootAndKey, name, type, text) && (type == L"REG_SZ" || type == L"REG_EXPAND_SZ");
}

bool ReadRegistryDword(const std::wstring& rootAndKey, const std::wstring& name, unsigned long& value) {
  std::wstring type, data;
  if (!ReadValue(rootAndKey, name, type, data) || type != L"REG_DWORD") return false;
  // The value was turned into decimal text by ReadValue and is parsed back here; on a false result
  // the caller's variable is left untouched.
  value = std::stoul(data);
  return true;
}

// Creates the key when it does not exist yet, as the text version below does.
bool WriteRegistryDword(const std::wstring& rootAndKey, const std::wstring& name, unsigned long value) {
  HKEY key;
  if (!OpenKey(rootAndKey, KEY_WRITE, key, true)) return false;
  DWORD word = value;
  bool ok = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&word), 4) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

bool WriteRegistryText(const std::wstring& rootAndKey, const std::wstring& name, const std::wstring& text) {
  HKEY key;
  if (!OpenKey(rootAndKey, KEY_WRITE, key, true)) return false;
  // The size is in bytes and includes the terminator: "ab" is stored as 6 bytes.
  bool ok = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * 2)) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

// Results are ignored, so a key that is already gone is no error. Unlike OpenKey, this treats each
// root other than HKLM as HKCU.
void DeleteRegistryTree(const std::wstring& rootAndKey) {
  size_t cut = rootAndKey.find(L'\\');
  HKEY base = rootAndKey.compare(0, cut, L"HKLM") == 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  RegDeleteTreeW(base, rootAndKey.substr(cut + 1).c_str());
  RegDeleteKeyW(base, rootAndKey.substr(cut + 1).c_str());
}

void DeleteRegistryValue(const std::wstring& rootAndKey, const std::wstring& name) {
  HKEY key;
  // Opened without the create flag, so removing a value never brings a missing key into being.
  if (!OpenKey(rootAndKey, KEY_WRITE, key)) return;
  RegDeleteValueW(key, name.c_str());
  RegCloseKey(key);
}

}  // namespace e2e
