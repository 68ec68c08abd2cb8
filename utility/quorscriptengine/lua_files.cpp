// File and folder functions of the scripts.
#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include "lauxlib.h"
#include "utility/base/confirmbox.h"
#include "utility/base/debugchannel.h"
#include "utility/base/exitcodes.h"
#include "utility/base/knownfolders.h"
#include "utility/base/scopeguard.h"
#include "utility/base/shellordinals.h"
#include "utility/quorscriptengine/apimessages.h"
#include "utility/quorscriptengine/luacallback.h"
#include "utility/quorscriptengine/natives.h"
#include "utility/quorscriptengine/quorscriptengine.h"
#include "utility/quorscriptengine/scriptargs.h"

namespace {

// Copying keeps the shell's error messages, while moving adds FOF_NOERRORUI and fails without one.
// The two sets for deleting differ in the same way.
const UINT kCopyFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
const UINT kMoveFlags = kCopyFlags | FOF_NOERRORUI;
const UINT kDeleteFlags = FOF_SILENT | FOF_NOCONFIRMATION;
const UINT kDeleteExFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;

// PathFileExistsW is true for folders as well as files, so the functions that use this test accept
// both.
bool Exists(const std::wstring& path) { return PathFileExistsW(path.c_str()) != FALSE; }

// SHFileOperationW on one source (and one destination, or none); its return code.
int ShellFileOperation(UINT operation, UINT flags, const std::wstring& from, const std::wstring* to) {
  // The shell expects a list of paths that ends with an empty one: "C:\a" has to arrive as "C:\a"
  // followed by two zeros. With a single zero it would read on into whatever follows in memory.
  std::wstring fromList = from + L'\0';  // c_str() adds the second terminator
  std::wstring toList = to ? *to + L'\0' : std::wstring();
  SHFILEOPSTRUCTW op = {};
  op.hwnd = nullptr;
  op.wFunc = operation;
  op.pFrom = fromList.c_str();
  op.pTo = to ? toList.c_str() : nullptr;
  op.fFlags = static_cast<FILEOP_FLAGS>(flags);
  return SHFileOperationW(&op);
}

// Copy and move share everything but the operation, the flags and the words.
int CopyOrMove(lua_State* L, const wchar_t* fun, UINT operation, UINT flags, const wchar_t* verb) {
  // The source is checked before the destination argument is read, so a missing source is what
  // gets reported when both are wrong.
  std::wstring from = ArgPath(L, 1);
  if (!Exists(from)) {
    DebugNotExists(fun, from.c_str());
    return PushBool(L, false);
  }
  std::wstring to = ArgPath(L, 2);
  // An empty destination (given so, or an expansion too long to keep) would mean the
  // current folder to the shell.
  if (to.empty()) {
    DebugLine(L"Fun:%s, Description: the destination is empty or too long!\r\n", fun);
    return PushBool(L, false);
  }
  int code = ShellFileOperation(operation, flags, from, &to);
  if (code == 0) {
    DebugLine(L"%s %s to %s !", verb, from.c_str(), to.c_str());
    return PushBool(L, true);
  }
  DebugLine(L"%s %s to %s failed!", verb, from.c_str(), to.c_str());
  DebugLine(L"SHFileOperation error code : %#x\r\n", code);
  return PushBool(L, false);
}

// The recursive deletions: true when the path is missing, false when the folder is a
// drive root or one Windows names (or holds one) and stays untouched, otherwise no value.
int DeleteRecursive(lua_State* L, const QuorScriptEngine::DeleteFailure* onFailure) {
  std::wstring path = ArgPath(L, 1);
  if (!Exists(path)) return PushBool(L, true);
  if (PathIsDirectoryW(path.c_str())) {
    if (HoldsWindowsNamedFolder(path)) {
      DebugLine(L"%s is a drive root or holds a folder of Windows: not deleted\r\n", path.c_str());
      return PushBool(L, false);
    }
    DebugLine(L"PathIsDirectoryW");
    if (onFailure)
      QuorScriptEngine::DeleteDirectoriesEx(path, *onFailure);
    else
      QuorScriptEngine::DeleteDirectories(path);
    return 0;
  }
  DebugLine(L"Path is file!");
  if (!DeleteFileW(path.c_str()) && onFailure && *onFailure) {
    DWORD code = GetLastError();
    (*onFailure)(path, code);
  }
  return 0;
}

}  // namespace

int Lua_CreateDirectory(lua_State* L) {
  std::wstring path = ArgPath(L, 1);
  if (Exists(path)) return PushBool(L, true);
  ShellCreateDirectory(path.c_str());
  // Success is judged by whether the path exists now, not by what the call returned.
  if (Exists(path)) {
    DebugLine(L"Create Directory %s!\r\n", path.c_str());
    return PushBool(L, true);
  }
  DebugNotExists(L"Lua_CreateDirectory", path.c_str());
  return PushBool(L, false);
}

int Lua_CopyFile(lua_State* L) { return CopyOrMove(L, L"Lua_CopyFile", FO_COPY, kCopyFlags, L"Copy"); }

int Lua_MoveFile(lua_State* L) { return CopyOrMove(L, L"Lua_MoveFile", FO_MOVE, kMoveFlags, L"Move"); }

int Lua_RenameFile(lua_State* L) {
  std::wstring from = ArgPath(L, 1);
  if (!Exists(from)) {
    DebugNotExists(L"Lua_RenameFile", from.c_str());
    return PushBool(L, false);
  }
  std::wstring to = ArgPath(L, 2);
  // Replaces a file that has the new name. Without MOVEFILE_COPY_ALLOWED a file cannot be moved to
  // another volume this way.
  bool ok = MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  DebugLine(ok ? L"MoveFile %s to %s !" : L"MoveFile %s to %s failed!", from.c_str(), to.c_str());
  return PushBool(L, ok);
}

// Deletes a file or folder and asks the user when the shell fails. Abort ends the whole process,
// Retry runs the loop again, and Ignore gives true although the path is still there; any other
// answer gives false.
int Lua_DeleteFile(lua_State* L) {
  for (;;) {  // Retry starts over without deepening the stack
    std::wstring path = ArgPath(L, 1);
    // Tested again on each round, so a path that the user removed while the box was open counts as
    // deleted.
    if (!Exists(path)) return PushBool(L, true);
    int code = ShellFileOperation(FO_DELETE, kDeleteFlags, path, nullptr);
    if (code == 0) return PushBool(L, true);
    std::wstring text = L"无法删除\"" + path +
                        L"\"，可能是被占用，请关闭占用程序后点击重试或者点击忽略在卸载完成之后手动删除！";
    int answer = ConfirmMessageBox(text.c_str(), L"提示");
    if (answer == IDABORT) ExitProcess(kExitOk);
    if (answer == IDRETRY) continue;
    DebugLine(L"Delete %s failed!\r\n", path.c_str());
    DebugLine(L"SHFileOperation error code : %#x\r\n", code);
    return PushBool(L, answer == IDIGNORE);
  }
}

// The variant without questions: a failure shows no shell error and no message box, it only gives
// false.
int Lua_DeleteFileEx(lua_State* L) {
  std::wstring path = ArgPath(L, 1);
  if (!Exists(path)) return PushBool(L, true);
  return PushBool(L, ShellFileOperation(FO_DELETE, kDeleteExFlags, path, nullptr) == 0);
}

int Lua_DelFileRecursive(lua_State* L) {
  DebugLine(L"Lua_DelFileRecursive");
  return DeleteRecursive(L, nullptr);
}

int Lua_DelFileRecursiveEx(lua_State* L) {
  DebugLine(L"Lua_DelFileRecursiveEx");
  int ref = LUA_NOREF;
  // The callback is expected as the last argument. Taking it off the top leaves the path at index
  // 1, where DeleteRecursive reads it.
  if (lua_isfunction(L, -1)) ref = luaL_ref(L, LUA_REGISTRYINDEX);  // pops the function
  ScopeGuard release([&] { ReleaseCallbackRef(L, ref); });
  QuorScriptEngine::DeleteFailure onFailure;
  if (ref != LUA_NOREF) {
    LuaCallbackBridge bridge{L, ref};
    onFailure = [bridge](const std::wstring& path, DWORD code) {
      return CallLuaProgress(bridge, path.c_str(), code);
    };
  }
  // Without a callback onFailure is empty, and files that cannot be deleted are passed over
  // silently.
  return DeleteRecursive(L, &onFailure);
}

int Lua_DeleteFileAfterReboot(lua_State* L) {
  DebugLine(L"Lua_DeleteFileAfterReboot");
  std::wstring path = ArgPath(L, 1);
  if (!Exists(path)) return PushBool(L, true);
  // A null destination with this flag asks Windows to delete the path at the next start. True
  // means that the deletion was registered; the path still exists until then.
  return PushBool(L, MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE);
}

int Lua_PathFileExists(lua_State* L) {
  std::wstring path = ArgText(L, 1);  // not expanded: "%VAR%" is tested as written
  return PushBool(L, Exists(path));
}

int Lua_PathYetAnotherMakeUniqueName(lua_State* L) {
  std::wstring path = ArgText(L, 1);  // not expanded
  PushText(L, ShellMakeUniqueName(path.c_str()));
  return 1;
}
