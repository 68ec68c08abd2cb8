#include "tests/e2e/e2e_support.h"

#include <algorithm>

#include <shlobj.h>

#include "tests/e2e/e2e_paths.h"

namespace e2e {

std::wstring DataFile(const std::wstring& name) { return qtest::JoinPath(kE2eDataDir, name); }
std::wstring BuildFile(const std::wstring& name) { return qtest::JoinPath(kE2eBuildDir, name); }

// Results are ignored, so a machine with nothing to remove is fine. The shortcuts go before their
// menu folder, because RemoveDirectoryW removes only an empty one.
void CleanMachine() {
  DeleteRegistryTree(L"HKLM\\SOFTWARE\\MirelTarvo");
  DeleteRegistryTree(L"HKCU\\SOFTWARE\\MirelTarvo");
  DeleteRegistryTree(L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MirelTarvo");
  DeleteRegistryValue(L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"MirelTarvo");
  Placeholders places = StandardPlaceholders();
  DeleteFileW((places[L"DESKTOP"] + L"\\米瑞Tarvo.lnk").c_str());
  std::wstring menu = places[L"COMMPROGRAMS"] + L"\\米瑞Tarvo";
  DeleteFileW((menu + L"\\米瑞Tarvo.lnk").c_str());
  DeleteFileW((menu + L"\\卸载米瑞Tarvo.lnk").c_str());
  RemoveDirectoryW(menu.c_str());
}

// The extra lines come last, so their assignments override the shipped ones. The line break keeps
// them off an unfinished last line.
std::string ConfigSource(const std::string& extra) {
  return qtest::ReadFileBytes(kE2eConfigScript) + "\n" + extra + "\n";
}

// A shipped script's source, read beside the configuration script.
static std::string ShippedSource(const wchar_t* name) {
  // Keeps everything up to the last backslash and puts the script's name after it.
  std::wstring config = kE2eConfigScript;
  return qtest::ReadFileBytes(config.substr(0, config.find_last_of(L'\\') + 1) + name);
}

std::string InstallScriptSource(const std::string& extra) {
  return ShippedSource(L"instscript.lua") + "\n" + extra + "\n";
}

// The opposite order to the install script: the lines given are in effect before the shipped code
// starts, and what that code sets itself wins.
std::string UninstallScriptSource(const std::string& before) {
  return before + "\n" + ShippedSource(L"uninstscript.lua");
}

std::wstring ConfigText(const std::string& name) {
  std::string source = qtest::ReadFileBytes(kE2eConfigScript);
  // A plain text search for the first match, not a Lua parse. The 4 skips the space, equals sign,
  // space and quote; the value runs to the next quote, and escapes stay as written.
  size_t at = source.find(name + " = \"");
  if (at == std::string::npos) return std::wstring();
  at += name.size() + 4;
  return qtest::Widen(source.substr(at, source.find('"', at) - at));
}

std::wstring InstallerCopy(const std::wstring& folder, const std::wstring& name,
                           const qtest::ResourceSet& resources) {
  std::wstring exe = qtest::JoinPath(folder, name);
  bool ok = resources.empty() ? CopyFileW(qtest::InstallerPath().c_str(), exe.c_str(), FALSE) != FALSE
                              : qtest::PrepareInstaller(qtest::InstallerPath(), exe, resources);
  return ok ? exe : std::wstring();
}

qtest::RunResult Install(const std::wstring& exe, const std::wstring& folder, const std::wstring& extra) {
  qtest::RunOptions options;
  options.exe = exe;
  // The script reads -path: itself; it must come before the host's switches.
  if (!folder.empty()) options.args = L"\"-path:" + folder + L"\" ";
  options.args += extra;
  options.timeoutMs = 120000;
  options.boxRules = {{L"", IDOK}};
  return qtest::RunInstaller(options);
}

qtest::RunResult RunUninstaller(const std::wstring& exe, const std::wstring& args) {
  qtest::RunOptions options;
  options.exe = exe;
  options.args = args;
  options.listener = false;
  options.timeoutMs = 120000;
  options.boxRules = {{L"", IDIGNORE}};
  return qtest::RunInstaller(options);
}

std::vector<std::wstring> FolderSnapshot(const std::wstring& folder) {
  std::vector<std::wstring> entries;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    std::wstring entry = found.cFileName;
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      entry += L" " + std::to_wstring(found.nFileSizeLow) + L" " +
               std::to_wstring(found.ftLastWriteTime.dwLowDateTime);
    entries.push_back(entry);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(entries.begin(), entries.end());
  return entries;
}

void MakeDocumentsFolder(const std::wstring& folder) {
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW(qtest::JoinPath(folder, L"thesis").c_str(), nullptr);
  qtest::WriteFileBytes(qtest::JoinPath(folder, L"thesis\\chapter1.txt"), "chapter one");
  qtest::WriteFileBytes(qtest::JoinPath(folder, L"notes.txt"), "notes");
}

HANDLE StartProduct(const std::wstring& folder) {
  std::wstring exe = qtest::JoinPath(folder, L"MirelTarvo.exe");
  if (!qtest::FileExists(exe)) {  // as an earlier install left it, with its mark
    CreateDirectoryW(folder.c_str(), nullptr);
    CopyFileW(qtest::JoinPath(kE2eDemoBin, L"MirelTarvo.exe").c_str(), exe.c_str(), FALSE);
    qtest::WriteFileBytes(qtest::JoinPath(folder, L"Uninst.dar1"), "earlier install");
  }
  std::wstring line = L"\"" + exe + L"\"";
  STARTUPINFOW startup = {sizeof startup};
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &process))
    return nullptr;
  CloseHandle(process.hThread);
  WaitForInputIdle(process.hProcess, 5000);
  return process.hProcess;
}

// With a timeout of 0 it returns null without looking once.
HWND FindProductWindow(DWORD timeoutMs) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(100)) {
    HWND window = FindWindowW(L"MirelBaseRecordWnd", L"MirelRecordWnd_Tarvo");
    if (window) return window;
  }
  return nullptr;
}

// For C:\A\MirelTarvo this reads C:\A\MirelTarvo.record, outside the install folder. The folder
// must come without a trailing backslash.
std::string ProductRecord(const std::wstring& folder) {
  return qtest::ReadFileBytes(folder.substr(0, folder.find_last_of(L'\\')) + L"\\MirelTarvo.record");
}

std::vector<StatCall> StatRecordCalls(const std::wstring& record) {
  std::vector<StatCall> calls;
  std::string text = qtest::ReadFileBytes(record);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    size_t first = line.find('\t');
    size_t second = first == std::string::npos ? std::string::npos : line.find('\t', first + 1);
    // "Init", "12", "a", "b" parted by tabs gives name Init, thread 12 and arguments "a" tab "b".
    // A line without tabs is all name, with thread 0.
    calls.push_back({line.substr(0, first),
                     first == std::string::npos ? 0 : static_cast<DWORD>(strtoul(line.c_str() + first + 1, nullptr, 10)),
                     second == std::string::npos ? "" : line.substr(second + 1)});
    start = end + 2;
  }
  return calls;
}

// Thread ids differ between runs, so they are dropped to let a test compare whole lists.
std::vector<std::string> StatCalls(const std::wstring& record) {
  std::vector<std::string> calls;
  for (const StatCall& call : StatRecordCalls(record))
    calls.push_back(call.arguments.empty() ? call.name : call.name + "\t" + call.arguments);
  return calls;
}

Placeholders InstallPlaceholders(const std::wstring& folder, const std::wstring& unionId,
                                 const std::wstring& oemUnionId) {
  Placeholders places = StandardPlaceholders();
  places[L"INSTALL"] = folder;
  places[L"UNION"] = unionId;
  places[L"OEMUNION"] = oemUnionId;
  places[L"PUBLISHER"] = ConfigText("global_company_name");
  return places;
}

std::string Describe(const std::vector<std::string>& failures) {
  std::string text;
  for (const std::string& f : failures) text += "\n  " + f;
  return text;
}

}  // namespace e2e
