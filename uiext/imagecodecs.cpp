// The one translation unit that holds the image codecs' implementations.
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#define NANOSVG_IMPLEMENTATION
#include "nanosvg.h"
#define NANOSVGRAST_IMPLEMENTATION
#include "nanosvgrast.h"

#include "uiext/imagecodecs.h"

bool EncodePngRgba(const unsigned char* rgba, int width, int height, std::vector<unsigned char>* png) {
  int size = 0;
  unsigned char* bytes = stbi_write_png_to_mem(rgba, width * 4, width, height, 4, &size);
  if (!bytes) return false;
  png->assign(bytes, bytes + size);
  STBIW_FREE(bytes);
  return true;
}
