#include "uiext/skinimage.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

#include "uiext/imagecodecs.h"
#include "uiext/svgrender.h"
#include "utility/base/dib32.h"
#include "utility/base/moduleresource.h"

namespace {

bool ReadResource(HINSTANCE module, const wchar_t* id, const wchar_t* type,
                  std::vector<unsigned char>* bytes) {
  ModuleResource resource(module, id, type);
  const DWORD size = resource.size();
  if (!resource.data() || size == 0) return false;
  bytes->assign(resource.data(), resource.data() + size);
  return true;
}

// The PNG round trip that lets a rendered SVG take the decoder's road.
unsigned char* SvgToRgba(const std::vector<unsigned char>& bytes, float scale, int* w, int* h) {
  std::vector<unsigned char> rendered;
  if (!RenderSvg(bytes.data(), bytes.size(), scale, &rendered, w, h)) return nullptr;
  std::vector<unsigned char> png;
  if (!EncodePngRgba(rendered.data(), *w, *h, &png)) return nullptr;
  return DecodeRgba(png.data(), png.size(), w, h);
}

}  // namespace

SkinImageName ReadSkinImageName(const std::wstring& name) {
  SkinImageName out;
  out.name = name;
  if (name.find(L".svg") == std::wstring::npos) return out;
  out.svg = true;
  size_t at = name.find(L'@');
  size_t dot = name.find(L'.');
  // A first "." before the first "@" holds no mark: the name renders at 100 %.
  if (at == std::wstring::npos || dot == std::wstring::npos || dot < at) return out;
  const std::wstring mark = name.substr(at, dot - at);
  out.scale = static_cast<float>(std::wcstol(mark.c_str() + 1, nullptr, 10)) / 100.0f;
  if (!mark.empty()) {
    for (size_t pos = out.name.find(mark); pos != std::wstring::npos; pos = out.name.find(mark, pos))
      out.name.erase(pos, mark.size());
  }
  return out;
}

bool FetchSkinImageBytes(const SkinArchive& archive, HINSTANCE module, const wchar_t* reference,
                         const wchar_t* resourceType, std::vector<unsigned char>* bytes) {
  bytes->clear();
  if (!reference) return false;
  if (IS_INTRESOURCE(reference)) return ReadResource(module, reference, resourceType, bytes);
  return ReadSkinFile(archive, reference, bytes);
}

bool ConvertSkinPixels(const unsigned char* rgba, size_t count, DWORD mask, unsigned char* bgra) {
  bool alpha = false;
  for (size_t i = 0; i < count; ++i, rgba += 4, bgra += 4) {
    unsigned r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
    if (a < 255) {
      r = r * a / 255;
      g = g * a / 255;
      b = b * a / 255;
      alpha = true;
    }
    bgra[0] = static_cast<unsigned char>(b);
    bgra[1] = static_cast<unsigned char>(g);
    bgra[2] = static_cast<unsigned char>(r);
    bgra[3] = static_cast<unsigned char>(a);
    DWORD value = (static_cast<DWORD>(a) << 24) | (r << 16) | (g << 8) | b;
    if (value == mask) {
      std::memset(bgra, 0, 4);
      alpha = true;
    }
  }
  return alpha;
}

LoadedImage* DecodeSkinImage(const std::vector<unsigned char>& bytes, bool svg, float scale,
                             DWORD mask) {
  if (bytes.empty()) return nullptr;
  int width = 0, height = 0;
  unsigned char* rgba = svg ? SvgToRgba(bytes, scale, &width, &height)
                            : DecodeRgba(bytes.data(), bytes.size(), &width, &height);
  if (!rgba) return nullptr;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDib32(width, height, &bits);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    FreeRgba(rgba);
    return nullptr;
  }
  auto* image = new (std::nothrow) LoadedImage;
  if (!image) {
    DeleteObject(bitmap);
    FreeRgba(rgba);
    return nullptr;
  }
  image->bitmap = bitmap;
  image->width = width;
  image->height = height;
  image->alpha = ConvertSkinPixels(rgba, static_cast<size_t>(width) * height, mask,
                                   static_cast<unsigned char*>(bits));
  FreeRgba(rgba);
  return image;
}

namespace {

LoadedImage* LoadSkinImageOrThrow(const SkinArchive& archive, HINSTANCE module,
                                  const wchar_t* reference, const wchar_t* resourceType, DWORD mask) {
  SkinImageName read;
  const wchar_t* source = reference;
  if (reference && !IS_INTRESOURCE(reference)) {
    read = ReadSkinImageName(reference);
    source = read.name.c_str();
  }
  std::vector<unsigned char> bytes;
  if (!FetchSkinImageBytes(archive, module, source, resourceType, &bytes)) return nullptr;
  return DecodeSkinImage(bytes, read.svg, read.scale, mask);
}

}  // namespace

LoadedImage* LoadSkinImageFrom(const SkinArchive& archive, HINSTANCE module,
                               const wchar_t* reference, const wchar_t* resourceType, DWORD mask) {
  // Memory that runs out (a file or entry too large to hold) is one more way to give
  // no image; the loader never throws into the paint that asked.
  try {
    return LoadSkinImageOrThrow(archive, module, reference, resourceType, mask);
  } catch (...) {
    return nullptr;
  }
}

void FreeLoadedImage(LoadedImage* image) {
  if (!image) return;
  if (image->bitmap) DeleteObject(image->bitmap);
  delete[] image->pixels;
  delete[] image->savedPixels;
  delete image;
}
