// The recursive deletions under Lua_DelFileRecursive and Lua_DelFileRecursiveEx.
#include <windows.h>
#include <shlwapi.h>

#include "utility/base/debugchannel.h"
#include "utility/base/findfileiterator.h"
#include "utility/quorscriptengine/quorscriptengine.h"

namespace {

bool IsReparsePoint(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Removes a junction or symbolic link to a folder without touching what it points at.
void RemoveFolderLink(const std::wstring& path) {
  // RemoveDirectoryW takes away the link itself, not its target; DeleteFileW is the second attempt
  // when that fails.
  if (!RemoveDirectoryW(path.c_str())) DeleteFileW(path.c_str());
}

// Deletes depth first: the contents of a folder go before the folder, and subfolders are handled
// by recursion with the same callback. A failed deletion does not stop the walk, and what the
// callback returns is not used.
void DeleteTree(const std::wstring& path, const QuorScriptEngine::DeleteFailure& onFailure,
                const wchar_t* name) {
  DebugLine(L"%s %s", name, path.c_str());
  if (path.empty()) return;  // an empty (or cut) path names nothing to delete
  const bool isFolder = PathIsDirectoryW(path.c_str()) != FALSE;
  if (isFolder && IsReparsePoint(path)) {
    QuorScriptEngine::LeaveDirectory(path);
    RemoveFolderLink(path);
    return;
  }
  // A file path serves as its own search pattern, so the loop below also handles a path that is
  // not a folder.
  const std::wstring pattern = isFolder ? BuildFindPattern(path) : path;
  FindFileIterator entries;
  if (!entries.Open(pattern.c_str())) return;
  do {
    // Following "." or ".." would lead the recursion back into this folder or up into its parent.
    if (entries.IsDotEntry()) continue;
    const std::wstring entry = entries.EntryPath();
    if (entries.IsDirectory()) {
      if (entries.IsReparsePoint())
        RemoveFolderLink(entry);
      else
        DeleteTree(entry, onFailure, name);
      continue;
    }
    // DeleteFileW refuses a file that has the read-only attribute.
    if (entries.Attributes() & FILE_ATTRIBUTE_READONLY)
      SetFileAttributesW(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileW(entry.c_str()) && onFailure) {
      DWORD code = GetLastError();
      onFailure(entry, code);
    }
  } while (entries.Next());
  // The open search holds a handle on the folder, which would keep RemoveDirectoryW from removing
  // it.
  entries.Close();
  if (isFolder) {
    // Windows does not remove a folder that is the current directory of a process, so this process
    // steps out first.
    QuorScriptEngine::LeaveDirectory(path);
    RemoveDirectoryW(path.c_str());
  }
}

}  // namespace

void QuorScriptEngine::DeleteDirectories(const std::wstring& path) {
  DeleteTree(path, DeleteFailure(), L"QuorScriptEngine::DeleteDirectories");
}

void QuorScriptEngine::DeleteDirectoriesEx(const std::wstring& path, const DeleteFailure& onFailure) {
  DeleteTree(path, onFailure, L"QuorScriptEngine::DeleteDirectoriesEx");
}

void QuorScriptEngine::LeaveDirectory(const std::wstring& folder) {
  wchar_t current[MAX_PATH] = {};
  DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
  // GetCurrentDirectoryW gives 0 on failure and the needed size when the buffer is too small;
  // current holds no usable path in either case.
  if (length == 0 || length >= MAX_PATH) return;
  if (folder != current) return;
  // Cuts the last part, so "C:\Temp\a" becomes "C:\Temp" and the parent is the new current
  // directory.
  PathRemoveFileSpecW(current);
  SetCurrentDirectoryW(current);
}
