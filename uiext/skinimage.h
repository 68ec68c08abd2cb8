#pragma once
// Skin images: bytes from a resource, the skin archive, the resource folder or a plain
// path, decoded (SVG rendered at the scale its "@NNN" mark carries) into a 32-bit
// top-down premultiplied DIB section.
#include <windows.h>

#include <string>

struct LoadedImage {
  HBITMAP bitmap = nullptr;
  void* further = nullptr;      // filled by no part of the system
  BYTE* pixels = nullptr;       // left empty by the loader
  BYTE* savedPixels = nullptr;  // left empty by the loader
  int width = 0;
  int height = 0;
  bool alpha = false;           // some pixel is not opaque, or the mask hit
  bool hsl = false;             // set by the toolkit's cache
  std::wstring resourceType;    // set by the toolkit's cache
  DWORD mask = 0;               // set by the toolkit's cache
};

// reference: an image name, or MAKEINTRESOURCEW(id) with a resource type.
// module: where resources come from; null means the toolkit's resource module.
// Returns a new image the caller frees with FreeLoadedImage, or null.
LoadedImage* LoadSkinImage(const wchar_t* reference, const wchar_t* resourceType, DWORD mask,
                           HINSTANCE module);

// Deletes the bitmap, the two pixel buffers when present, and the record.
void FreeLoadedImage(LoadedImage* image);
