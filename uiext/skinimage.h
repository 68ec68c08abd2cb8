#pragma once
// Skin images: bytes from a resource, the skin archive, the resource folder or a plain
// path, decoded (SVG rendered at the scale its "@NNN" mark carries) into a 32-bit
// top-down premultiplied DIB section.
#include <windows.h>

#include <string>
#include <vector>

#include "uiext/skinarchive.h"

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

// Deletes the bitmap, the two pixel buffers when present (new[] buffers the record
// owns), and the record.
void FreeLoadedImage(LoadedImage* image);

// reference: an image name, or MAKEINTRESOURCEW(id) with a resource type; module: where
// resources come from. Returns a new image the caller frees with FreeLoadedImage, or
// null. Below it, the loader in parts.
LoadedImage* LoadSkinImageFrom(const SkinArchive& archive, HINSTANCE module,
                               const wchar_t* reference, const wchar_t* resourceType, DWORD mask);

// An image name read for SVG: a name holding ".svg" is an SVG; its "@NNN" mark (from
// the first "@" to the first ".") gives the scale NNN / 100 and is removed everywhere.
struct SkinImageName {
  std::wstring name;
  bool svg = false;
  float scale = 1.0f;
};
SkinImageName ReadSkinImageName(const std::wstring& name);

// The image's bytes: the module's resource for an id; for a name the skin archive
// (when it has a file name) or the resource folder, then the name as a plain path.
bool FetchSkinImageBytes(const SkinArchive& archive, HINSTANCE module, const wchar_t* reference,
                         const wchar_t* resourceType, std::vector<unsigned char>* bytes);

// Decodes the bytes (an SVG rendered at the scale and passed through PNG) into a new
// image; null when they do not decode.
LoadedImage* DecodeSkinImage(const std::vector<unsigned char>& bytes, bool svg, float scale,
                             DWORD mask);

// Straight RGBA to premultiplied BGRA (alpha divided as integers, rounding down); a
// pixel equal to the mask becomes 0. True when some pixel is not opaque or hit the mask.
bool ConvertSkinPixels(const unsigned char* rgba, size_t count, DWORD mask, unsigned char* bgra);
