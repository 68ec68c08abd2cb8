// The one source that holds the codecs' implementations: stb's with internal linkage
// (reached through imagecodecs.h), nanosvg's for svgrender.cpp.
#include "uiext/imagecodecs.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

#define NANOSVG_IMPLEMENTATION
#include "nanosvg.h"
#define NANOSVGRAST_IMPLEMENTATION
#include "nanosvgrast.h"

unsigned char* DecodeRgba(const unsigned char* data, size_t size, int* width, int* height) {
  if (!data || size == 0 || size > INT_MAX) return nullptr;
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) return nullptr;
  if (static_cast<double>(w) * h > kMaxImagePixels) return nullptr;
  return stbi_load_from_memory(data, static_cast<int>(size), width, height, &channels, 4);
}

void FreeRgba(unsigned char* pixels) { stbi_image_free(pixels); }

bool EncodePngRgba(const unsigned char* rgba, int width, int height, std::vector<unsigned char>* png) {
  // The PNG only carries pixels from the renderer to the decoder: speed over size.
  stbi_write_png_compression_level = 1;
  stbi_write_force_png_filter = 0;
  int size = 0;
  unsigned char* bytes = stbi_write_png_to_mem(rgba, width * 4, width, height, 4, &size);
  if (!bytes) return false;
  bool ok = true;
  try {
    png->assign(bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  STBIW_FREE(bytes);
  return ok;
}
