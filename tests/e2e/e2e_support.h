#pragma once
// What the end-to-end roads share: a machine cleaned of earlier installs, the
// installer copied under a name, the shipped configuration with overrides, and the
// product's own processes and records.
#include <windows.h>

#include <string>

#include "tests/e2e/expectations.h"
#include "tests/harness/harness.h"

namespace e2e {

// A data file beside the tests (tests/e2e/NAME) or a build output of theirs.
std::wstring DataFile(const std::wstring& name);
std::wstring BuildFile(const std::wstring& name);

// Removes every trace an install of the product leaves: keys, values, shortcuts.
void CleanMachine();

// The shipped configuration script's source followed by extra lines.
std::string ConfigSource(const std::string& extra = "");
// The shipped install script's source followed by extra lines.
std::string InstallScriptSource(const std::string& extra);
// Lines run first, then the shipped uninstall script's source.
std::string UninstallScriptSource(const std::string& before);
// A text global of the shipped configuration ("" when not found).
std::wstring ConfigText(const std::string& name);

// Copies the installer to folder\name, replacing resources; empty on failure.
std::wstring InstallerCopy(const std::wstring& folder, const std::wstring& name,
                           const qtest::ResourceSet& resources = {});

// A silent install: "-path:FOLDER" (when given) and the extra arguments, then the host's
// switches and the listener. Boxes are answered with OK.
qtest::RunResult Install(const std::wstring& exe, const std::wstring& folder,
                         const std::wstring& extra = L"/InstallSlience true");

// Runs an uninstaller program with arguments as its debugger; no listener, boxes
// answered with Ignore.
qtest::RunResult RunUninstaller(const std::wstring& exe, const std::wstring& args);

// What a folder directly holds: each entry's name, and each file's size and write time
// (a subfolder's own times change with what goes on inside it).
std::vector<std::wstring> FolderSnapshot(const std::wstring& folder);

// A folder of a user's documents: thesis\chapter1.txt and notes.txt.
void MakeDocumentsFolder(const std::wstring& folder);

// Starts the product's main program from folder (the demo build's, with an earlier
// install's Uninst.dar1, when it is not there yet); the handle is the caller's to close.
HANDLE StartProduct(const std::wstring& folder);
// The product's window, waited for up to timeoutMs.
HWND FindProductWindow(DWORD timeoutMs);
// The product's record (MirelTarvo.record beside the install folder).
std::string ProductRecord(const std::wstring& folder);

// One call of a statistics-library record: export name, thread id, the arguments
// (tab-joined).
struct StatCall {
  std::string name;
  DWORD thread;
  std::string arguments;
};
std::vector<StatCall> StatRecordCalls(const std::wstring& record);

// The calls in a statistics-library record, each as its name and arguments joined by
// tabs (the thread id left out).
std::vector<std::string> StatCalls(const std::wstring& record);

// Placeholders of install.expect for an install into folder with the channel ids.
Placeholders InstallPlaceholders(const std::wstring& folder, const std::wstring& unionId,
                                 const std::wstring& oemUnionId);

// Joins check failures into one message for a test assertion.
std::string Describe(const std::vector<std::string>& failures);

}  // namespace e2e
