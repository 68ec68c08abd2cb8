#pragma once
// The image codecs (stb_image, stb_image_write), kept private to one source file so
// that other users of the same headers in a program cannot clash with them.
#include <cstddef>
#include <vector>

// 8-bit RGBA, top row first; null when the bytes do not decode. Free with FreeRgba.
unsigned char* DecodeRgba(const unsigned char* data, size_t size, int* width, int* height);
void FreeRgba(unsigned char* pixels);

// A 4-channel PNG of the pixels (rows without gaps); false when it cannot be made.
bool EncodePngRgba(const unsigned char* rgba, int width, int height, std::vector<unsigned char>* png);
