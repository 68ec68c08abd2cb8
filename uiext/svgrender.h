#pragma once
// SVG documents rendered to pixels.
#include <cstddef>
#include <vector>

// The document's width and height cut to integers, each times scale and cut again
// (single precision); false when the bytes hold no SVG document or a side would reach
// 16384 pixels.
bool SvgRenderSize(const unsigned char* data, size_t size, float scale, int* width, int* height);

// Renders the document stretched to its render size on a transparent background:
// straight (not premultiplied) RGBA, top row first, rows without gaps. False when the
// bytes hold no SVG document or the size is 0.
bool RenderSvg(const unsigned char* data, size_t size, float scale, std::vector<unsigned char>* rgba,
               int* width, int* height);
