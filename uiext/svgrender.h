#pragma once
// SVG documents rendered to pixels.
#include <cstddef>
#include <string>
#include <vector>

// The document's width and height cut to integers, each times scale and cut again
// (single precision); false when the bytes hold no SVG document or a side would reach
// 16384 pixels.
bool SvgRenderSize(const unsigned char* data, size_t size, float scale, int* width, int* height);

// Renders the document stretched to its render size on a transparent background:
// straight (not premultiplied) RGBA, top row first, rows without gaps. False when the
// bytes hold no SVG document, the size is 0, the size is past the image pixel budget or
// the outlines past the rasterizer's edge budget. Never throws.
bool RenderSvg(const unsigned char* data, size_t size, float scale, std::vector<unsigned char>* rgba,
               int* width, int* height);

// The document text with the unitless coordinates of every gradient in bounding-box
// units (x1, y1, x2, y2; cx, cy, r, fx, fy) written as percentages, so that the parser
// reads them as fractions of the shape's box. A gradient without gradientUnits has the
// units of the gradient its href (else xlink:href) names, down the chain; a chain without
// units, with a missing gradient or a cycle gives bounding-box units.
std::string BoundingBoxGradientsAsPercentages(const std::string& text);
