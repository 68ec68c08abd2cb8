// Libraries of Windows come from the system folder only: the installer's import
// table, the loader helper, and a real install beside planted libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "utility/base/systemlibrary.h"

namespace {

// Libraries that Windows 7 and later always take from the system folder (the
// known DLLs, and ntdll); any other library in an import table is searched for
// beside the exe first.
const char* const kAllowedImports[] = {
    "advapi32.dll", "clbcatq.dll", "comdlg32.dll", "difxapi.dll",  "gdi32.dll",
    "imagehlp.dll", "imm32.dll",   "kernel32.dll", "msctf.dll",    "msvcrt.dll",
    "normaliz.dll", "nsi.dll",     "ntdll.dll",    "ole32.dll",    "oleaut32.dll",
    "psapi.dll",    "rpcrt4.dll",  "sechost.dll",  "setupapi.dll", "shell32.dll",
    "shlwapi.dll",  "user32.dll",  "wldap32.dll",  "ws2_32.dll",
};

bool Allowed(const std::string& dll) {
  for (const char* name : kAllowedImports)
    if (lstrcmpiA(name, dll.c_str()) == 0) return true;
  return false;
}

// The DLL names of a PE file's import table, read from the file itself.
bool ReadImportNames(const std::string& image, std::vector<std::string>& names) {
  auto at = [&](size_t offset, size_t size) { return offset + size <= image.size(); };
  if (!at(0, sizeof(IMAGE_DOS_HEADER))) return false;
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
  if (dos->e_magic != IMAGE_DOS_SIGNATURE || !at(dos->e_lfanew, sizeof(IMAGE_NT_HEADERS32)))
    return false;
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.data() + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return false;
  auto sections = IMAGE_FIRST_SECTION(nt);
  WORD count = nt->FileHeader.NumberOfSections;
  auto fileOffset = [&](DWORD rva, size_t& offset) {
    for (WORD i = 0; i < count; ++i) {
      const IMAGE_SECTION_HEADER& s = sections[i];
      DWORD size = std::max(s.Misc.VirtualSize, s.SizeOfRawData);
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + size) {
        offset = rva - s.VirtualAddress + s.PointerToRawData;
        return true;
      }
    }
    return false;
  };
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  size_t offset = 0;
  if (dir.VirtualAddress == 0) return true;  // no imports at all
  if (!fileOffset(dir.VirtualAddress, offset)) return false;
  for (;; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    if (!at(offset, sizeof(IMAGE_IMPORT_DESCRIPTOR))) return false;
    auto entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image.data() + offset);
    if (entry->Name == 0) return true;
    size_t nameAt = 0;
    if (!fileOffset(entry->Name, nameAt) || !at(nameAt, 1)) return false;
    names.emplace_back(image.data() + nameAt, strnlen(image.data() + nameAt, image.size() - nameAt));
  }
}

TEST(SystemLibraries, InstallerImportsOnlyLibrariesPinnedToTheSystemFolder) {
  std::string image = qtest::ReadFileBytes(qtest::InstallerPath());
  ASSERT_FALSE(image.empty());
  std::vector<std::string> names;
  ASSERT_TRUE(ReadImportNames(image, names)) << "the installer's import table cannot be read";
  ASSERT_FALSE(names.empty());
  for (const std::string& dll : names)
    EXPECT_TRUE(Allowed(dll))
        << "quorinstaller.exe imports " << dll
        << ", which Windows looks for beside the exe first. Link it as a delay-loaded system "
           "library (cmake/delayload.cmake) or load it with LoadSystemLibrary.";
}

std::wstring TestBinFile(const std::wstring& name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring own(path);
  return own.substr(0, own.find_last_of(L'\\') + 1) + name;
}

TEST(SystemLibraries, HelperNeverLoadsACopyBesideTheProgram) {
  // qplanted.dll lies beside this test; Windows has no library of that name.
  std::wstring marker = TestBinFile(L"qplanted.dll.loaded");
  DeleteFileW(marker.c_str());
  SetLastError(0);
  HMODULE module = LoadSystemLibrary(L"qplanted.dll");
  DWORD error = GetLastError();
  EXPECT_EQ(nullptr, module);
  EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), error);
  EXPECT_FALSE(qtest::FileExists(marker));
  if (module) FreeLibrary(module);

  // The ordinary search takes it: the planted file is a loadable library.
  HMODULE planted = LoadLibraryW(L"qplanted.dll");
  EXPECT_NE(nullptr, planted);
  EXPECT_TRUE(qtest::FileExists(marker));
  if (planted) FreeLibrary(planted);
  DeleteFileW(marker.c_str());

  HMODULE system = LoadSystemLibrary(L"version.dll");
  EXPECT_NE(nullptr, system);
  if (system) FreeLibrary(system);
}

// Wine prefers its own builtin gdiplus and bcrypt to a file beside the exe; Windows
// searches the exe's folder first for them. The per-program override below asks
// Wine for Windows' order for the installer copy of this test alone.
// version.dll and shcore.dll cannot be planted this way under Wine: its own gdi32
// and shlwapi load them, from the exe's folder, before the installer runs any code.
const wchar_t kPlantedExe[] = L"qplantsetup.exe";
const wchar_t* const kPlantedLibraries[] = {L"gdiplus", L"bcrypt"};

void PreferNativeFor(const wchar_t* exe) {
  std::wstring key = std::wstring(L"Software\\Wine\\AppDefaults\\") + exe + L"\\DllOverrides";
  HKEY handle = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0,
                                           KEY_SET_VALUE, nullptr, &handle, nullptr));
  const wchar_t order[] = L"native,builtin";
  for (const wchar_t* name : kPlantedLibraries)
    RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(order), sizeof order);
  RegCloseKey(handle);
}

TEST(SystemLibraries, InstallBesidePlantedLibrariesLoadsNoneOfThem) {
  std::wstring dir = qtest::MakeTempDir(L"planted");
  ASSERT_FALSE(dir.empty());
  for (const wchar_t* name : kPlantedLibraries) {
    std::wstring file = std::wstring(name) + L".dll";
    ASSERT_TRUE(CopyFileW(TestBinFile(L"planted\\" + file).c_str(),
                          qtest::JoinPath(dir, file).c_str(), FALSE));
  }
  ASSERT_TRUE(CopyFileW(TestBinFile(L"qplanted.dll").c_str(),
                        qtest::JoinPath(dir, L"qplanted.dll").c_str(), FALSE));
  PreferNativeFor(kPlantedExe);

  // A script's bare library name is searched in the system folder alone too.
  std::string results = qtest::Narrow(qtest::JoinPath(dir, L"results.txt"));
  qtest::ResourceSet set;
  set[L"LUA"][L"GLOBAL_VAR.LUAC"] =
      "global_app_id = 0\nglobal_install_mutex_guid = 'Local\\\\quortest-planted'\n"
      "global_install_path = " + qtest::LuaString(qtest::JoinPath(dir, L"install")) + "\n";
  set[L"LUA"][L"INSTSCRIPT.LUAC"] =
      "function QUORSE_OnInstall()\n"
      "  local lib, code = DllManager.Load('qplanted.dll')\n"
      "  local f = io.open(" + qtest::LuaString(results) + ", 'wb')\n"
      "  f:write(tostring(lib), ' ', tostring(code)) f:close()\n"
      "end\n";
  std::wstring exe = qtest::JoinPath(dir, kPlantedExe);
  ASSERT_TRUE(qtest::PrepareInstaller(qtest::InstallerPath(), exe, set));
  qtest::RunOptions options;
  options.exe = exe;
  options.args = L"/InstallSlience true";
  qtest::RunResult r = qtest::RunInstaller(options);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(0u, r.exitCode) << r.DebugText();
  EXPECT_EQ(1u, r.listener.size());
  for (const wchar_t* name : kPlantedLibraries)
    EXPECT_FALSE(qtest::FileExists(qtest::JoinPath(dir, std::wstring(name) + L".dll.loaded")))
        << qtest::Narrow(name) << ".dll was loaded from beside the installer";
  EXPECT_FALSE(qtest::FileExists(qtest::JoinPath(dir, L"qplanted.dll.loaded")));
  EXPECT_EQ("nil 126", qtest::ReadFileBytes(qtest::Widen(results)));
}

// A product library named by its full path finds the libraries beside it, through each
// road a script or the installer loads one by.
TEST(SystemLibraries, ALibraryByFullPathFindsTheLibrariesBesideIt) {
  std::string path = qtest::Narrow(TestBinFile(L"product\\qdependent.dll"));
  qtest::ScriptRun r = qtest::RunScript(
      L"productlib",
      "local path = " + qtest::LuaString(path) + "\n"
      "local lib, code = DllManager.Load(path)\n"
      "out(lib ~= nil, code)\n"
      "out(GLibTab[path] ~= nil)\n");
  ASSERT_EQ(0u, r.run.exitCode) << r.run.DebugText();
  const std::vector<std::string> expected = {"true\tnil", "true"};
  EXPECT_EQ(expected, r.lines) << r.run.DebugText();

  // The same helper in this process once the search is restricted as the installer's is.
  RestrictDllSearchToSystem();
  HMODULE module = LoadProductLibrary(TestBinFile(L"product\\qdependent.dll").c_str());
  ASSERT_NE(nullptr, module) << GetLastError();
  auto value = reinterpret_cast<int (*)()>(GetProcAddress(module, "QDependentValue"));
  ASSERT_NE(nullptr, value);
  EXPECT_EQ(42, value());
  FreeLibrary(module);
  EXPECT_EQ(nullptr, LoadProductLibrary(L"qdependent.dll"));  // a bare name: the system folder only
}

}  // namespace
