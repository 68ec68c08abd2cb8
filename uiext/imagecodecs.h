#pragma once
// The image codecs (stb_image, stb_image_write), kept private to one source file so
// that other users of the same headers in a program cannot clash with them.
#include <cstddef>
#include <vector>

// The most pixels a skin image may have, decoded or rendered (64 MiB at 4 bytes each).
const double kMaxImagePixels = 1 << 24;

// 8-bit RGBA, top row first; null when the bytes do not decode or the image has more
// than kMaxImagePixels pixels. Free with FreeRgba.
unsigned char* DecodeRgba(const unsigned char* data, size_t size, int* width, int* height);
void FreeRgba(unsigned char* pixels);

// A 4-channel PNG of the pixels (rows without gaps); false when it cannot be made.
// Never throws.
bool EncodePngRgba(const unsigned char* rgba, int width, int height, std::vector<unsigned char>* png);
