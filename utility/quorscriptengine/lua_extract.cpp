// Payload extraction: Lua_UnCompress7z and Lua_ExtractResource.
#include <windows.h>
#include <shlwapi.h>

#include <string>

#include "7zFile.h"
#include "lauxlib.h"
#include "utility/base/debugchannel.h"
#include "utility/base/moduleresource.h"
#include "utility/base/scopeguard.h"
#include "utility/quorscriptengine/apimessages.h"
#include "utility/quorscriptengine/entrywriter.h"
#include "utility/quorscriptengine/extract7z.h"
#include "utility/quorscriptengine/luacallback.h"
#include "utility/quorscriptengine/natives.h"
#include "utility/quorscriptengine/scriptargs.h"

namespace {

const wchar_t kUnCompress[] = L"Lua_UnCompress7z";
const wchar_t kExtractResource[] = L"Lua_ExtractResource";
const wchar_t kPayloadType[] = L"_7Z";

// Opens the archive file for reading while others may read it too. The handle is put straight into
// the SDK's file structure, and input stays on this stack frame for the whole extraction because
// the stream pointer refers to it.
SRes ExtractFromFile(const std::wstring& path, const std::wstring& folder,
                     const ExtractProgress& progress, const ExtractError& error) {
  CFileInStream input;
  FileInStream_CreateVTable(&input);
  File_Construct(&input.file);
  input.wres = 0;
  input.file.handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (input.file.handle == INVALID_HANDLE_VALUE) return SZ_ERROR_FAIL;
  // Closed also when a script error raised in a callback's bridge unwinds the extraction.
  ScopeGuard close([&] { CloseHandle(input.file.handle); });
  return Extract7zToDirectory(&input.vt, folder, progress, error);
}

// *loaded is false (and its debug line written) when the resource cannot be found or loaded.
SRes ExtractFromResource(const ResourceArg& source, const std::wstring& folder,
                         const ExtractProgress& progress, const ExtractError& error,
                         bool* loaded) {
  ModuleResource payload(GetModuleHandleW(nullptr), source.Get(), kPayloadType);
  *loaded = payload.loaded();
  if (!payload.loaded()) {
    DebugLoadResourceFailed(kUnCompress);
    return SZ_ERROR_FAIL;
  }
  if (!source.isId) DebugLine(L"UnCompress %s to %s .\r\n", source.name.c_str(), folder.c_str());
  BYTE* bytes = payload.data();
  DWORD size = payload.size();
  SwapLeadingBytes(bytes, size);
  // Decoded straight from the loaded resource (read only, never written while read).
  MemoryInStream stream;
  MemoryInStream_Init(&stream, bytes, bytes ? size : 0);
  return Extract7zToDirectory(&stream.vt, folder, progress, error);
}

// Writes bytes to a new file beside path and puts it in path's place only once every
// byte reached it (a full drive may take part of them and still report success), so a
// failed write leaves no cut file and whatever was there before as it was. A read-only
// file there is replaced as the payload's files are, and the new one is writable.
bool WriteWholeFileInPlace(const std::wstring& path, const BYTE* bytes, DWORD size) {
  std::wstring temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 10 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = path + L".new" + std::to_wstring(attempt);
    file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    DebugCreateFileFailed(kExtractResource, path.c_str());
    return false;
  }
  DWORD written = 0;
  bool whole = WriteFile(file, bytes, size, &written, nullptr) != FALSE && written == size;
  if (!CloseHandle(file)) whole = false;
  if (!whole) {
    DebugWriteFileFailed(kExtractResource, path.c_str());
    DeleteFileW(temp.c_str());
    return false;
  }
  if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  const DWORD code = GetLastError();
  const bool cleared = code == ERROR_ACCESS_DENIED && ClearReadOnly(path);
  if (cleared && MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  DebugCreateFileFailed(kExtractResource, path.c_str());  // the file there could not be replaced
  if (cleared) SetFileAttributesW(path.c_str(), GetFileAttributesW(path.c_str()) | FILE_ATTRIBUTE_READONLY);
  DeleteFileW(temp.c_str());
  return false;
}

}  // namespace

// Arguments: the source, the destination folder, then optionally a boolean that is true when the
// source is a file, a progress callback and an error callback. Pushes true only when the whole
// extraction succeeded; other argument counts give false before anything is read.
int Lua_UnCompress7z(lua_State* L) {
  const int count = lua_gettop(L);
  if (count < 2 || count > 5) {
    DebugUnCompressFailed(kUnCompress);
    lua_pushboolean(L, 0);
    return 1;
  }
  // The tests use count, taken before any reference is made, so they do not depend on later
  // changes of the stack. Each reference gets its guard right away, and every return below
  // releases it.
  int errorRef = count == 5 ? ArgCallbackRef(L, 5) : LUA_NOREF;
  ScopeGuard releaseError([&] { ReleaseCallbackRef(L, errorRef); });
  int progressRef = count >= 4 ? ArgCallbackRef(L, 4) : LUA_NOREF;
  ScopeGuard releaseProgress([&] { ReleaseCallbackRef(L, progressRef); });
  // Only a real boolean true selects a file: the number 1 or a text in this place still means a
  // resource.
  const bool isFile = count >= 3 && lua_isboolean(L, 3) && lua_toboolean(L, 3);

  std::wstring folder = ArgPath(L, 2);
  // The folder has to exist already, since EntryWriter creates the folders below it but not the
  // destination itself.
  if (!PathFileExistsW(folder.c_str())) {
    DebugNotExists(kUnCompress, folder.c_str());
    lua_pushboolean(L, 0);
    return 1;
  }

  // Stays empty without a callback; the extraction tests it before each call.
  ExtractProgress progress;
  if (progressRef != LUA_NOREF) {
    LuaCallbackBridge bridge{L, progressRef};
    progress = [bridge](const std::wstring& path) { CallLuaText(bridge, path.c_str()); };
  }
  ExtractError error;
  if (errorRef != LUA_NOREF) {
    LuaCallbackBridge bridge{L, errorRef};
    // The script's answer travels back to EntryWriter::WriteFile, where 0 tries again, 1 skips the
    // file and other values end the extraction with SZ_ERROR_FAIL.
    error = [bridge](const std::wstring& path, DWORD code) {
      return CallLuaProgress(bridge, path.c_str(), code);
    };
  }

  SRes res;
  if (isFile) {
    std::wstring path = ArgPath(L, 1);
    if (!PathFileExistsW(path.c_str())) {
      DebugNotExists(kUnCompress, path.c_str());
      lua_pushboolean(L, 0);
      return 1;
    }
    DebugLine(L"UnCompress %s to %s .\r\n", path.c_str(), folder.c_str());
    res = ExtractFromFile(path, folder, progress, error);
  } else {
    bool loaded = false;
    res = ExtractFromResource(ArgResource(L, 1), folder, progress, error, &loaded);
    // A resource that could not be loaded has its own debug line already, so the general failure
    // line below is not written for it.
    if (!loaded) {
      lua_pushboolean(L, 0);
      return 1;
    }
  }
  if (res == SZ_OK) {
    DebugLine(L"UnCompress successful.\r\n");
  } else {
    DebugUnCompressFailed(kUnCompress);
  }
  lua_pushboolean(L, res == SZ_OK);
  return 1;
}

int Lua_ExtractResource(lua_State* L) {
  std::wstring path = ArgPath(L, 3);
  std::wstring type = ArgText(L, 1);
  ResourceArg name = ArgResource(L, 2);
  ModuleResource resource(GetModuleHandleW(nullptr), name.Get(), type.c_str());
  if (!resource.loaded()) {
    DebugLoadResourceFailed(kExtractResource);
    lua_pushboolean(L, 0);
    return 1;
  }
  BYTE* bytes = resource.data();
  DWORD size = resource.size();
  if (type == kPayloadType) SwapLeadingBytes(bytes, size);
  const bool ok = WriteWholeFileInPlace(path, bytes, size);
  lua_pushboolean(L, ok);
  return 1;
}
