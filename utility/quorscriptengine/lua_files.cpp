// Not built yet: each function leaves no result.
#include "utility/quorscriptengine/natives.h"

int Lua_CreateDirectory(lua_State*) { return 0; }
int Lua_CopyFile(lua_State*) { return 0; }
int Lua_MoveFile(lua_State*) { return 0; }
int Lua_RenameFile(lua_State*) { return 0; }
int Lua_DeleteFile(lua_State*) { return 0; }
int Lua_DeleteFileEx(lua_State*) { return 0; }
int Lua_DelFileRecursive(lua_State*) { return 0; }
int Lua_DelFileRecursiveEx(lua_State*) { return 0; }
int Lua_DeleteFileAfterReboot(lua_State*) { return 0; }
int Lua_PathFileExists(lua_State*) { return 0; }
int Lua_PathYetAnotherMakeUniqueName(lua_State*) { return 0; }
