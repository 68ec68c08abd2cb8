#pragma once
// PNG encoding of RGBA pixels, for the codecs whose declarations live with their
// implementation.
#include <vector>

// A 4-channel PNG of the pixels (rows without gaps); false when it cannot be made.
bool EncodePngRgba(const unsigned char* rgba, int width, int height, std::vector<unsigned char>* png);
