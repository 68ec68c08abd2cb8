#pragma once
// The skin extensions (uiext) as the toolkit calls them: each of these reads what it
// needs from a window manager or the toolkit's process-wide skin state and hands
// plain values to uiext, which knows no window manager.
#include <windows.h>

#include <string>

#include "uiext/imagedescriptor.h"
#include "uiext/skinarchive.h"
#include "uiext/skinimage.h"

class CPaintManagerUI;

// The skin archive as the toolkit has it now (folder, archive name and password, the
// kept-open handle).
SkinArchive CurrentSkinArchive();

// True when the toolkit's skin archive holds an entry of that name (backslashes read
// as slashes, letter case ignored) whose unpacked size is not 0.
bool ExistsInResourceZip(const std::wstring& name);

// What ImageDescriptor::Parse needs of a manager: its DPI scale and the toolkit's
// skin storage. Null: no manager (no variant, per-scale key or scaling).
ImageParseContext ImageParseContextOf(const CPaintManagerUI* manager);

// reference: an image name, or MAKEINTRESOURCEW(id) with a resource type.
// module: where resources come from; null means the toolkit's resource module.
// Returns a new image the caller frees with FreeLoadedImage, or null.
LoadedImage* LoadSkinImage(const wchar_t* reference, const wchar_t* resourceType, DWORD mask,
                           HINSTANCE module);

// Draws the text as an outline in a glow with the manager's font of that id; nothing
// without a manager or text (length -1: up to the terminator).
void DrawOutlineText(HDC dc, CPaintManagerUI* manager, RECT& rect, const wchar_t* text, int length,
                     DWORD color, int font, UINT style);
