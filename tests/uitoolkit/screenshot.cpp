/*
 * Turns premultiplied pixels into the straight alpha a PNG stores and writes them with
 * stb_image_write, whose implementation is compiled here.
 */
#include "tests/uitoolkit/screenshot.h"

#include <windows.h>

#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace qtest {

bool SaveScreenshot(const std::string& name, const uint32_t* pixels, int width, int height) {
  char folder[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableA("QUOR_TESTOUT", folder, MAX_PATH);
  // A value of MAX_PATH or more is the size needed, with no usable path in the buffer.
  if (n == 0 || n >= MAX_PATH) return false;
  CreateDirectoryA(folder, nullptr);
  std::vector<unsigned char> rgba(size_t(width) * height * 4);
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    uint32_t p = pixels[i], a = p >> 24;
    // Divides the alpha out, rounding to nearest: channel 0x40 at alpha 0x80 gives (64 * 255 + 64)
    // / 128 = 128. Alpha 0 gives 0 and avoids the division.
    auto straight = [&](int shift) {
      uint32_t c = (p >> shift) & 0xFF;
      return static_cast<unsigned char>(a ? (c * 255 + a / 2) / a > 255 ? 255 : (c * 255 + a / 2) / a : 0);
    };
    rgba[i * 4 + 0] = straight(16);
    rgba[i * 4 + 1] = straight(8);
    rgba[i * 4 + 2] = straight(0);
    rgba[i * 4 + 3] = static_cast<unsigned char>(a);
  }
  std::string path = std::string(folder) + "\\" + name;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace qtest
