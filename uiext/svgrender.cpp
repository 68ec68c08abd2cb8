#include "uiext/svgrender.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "nanosvg.h"
#include "nanosvgrast.h"

namespace {

struct ImageDeleter {
  void operator()(NSVGimage* image) const { nsvgDelete(image); }
};
struct RasterizerDeleter {
  void operator()(NSVGrasterizer* r) const { nsvgDeleteRasterizer(r); }
};
typedef std::unique_ptr<NSVGimage, ImageDeleter> ImagePtr;

// The parser wants a NUL-terminated, writable copy; text without an <svg element is
// no document (the parser would hand back an empty image).
ImagePtr ParseDocument(const unsigned char* data, size_t size) {
  if (!data || size == 0) return nullptr;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find("<svg") == std::string::npos) return nullptr;
  return ImagePtr(nsvgParse(&text[0], "px", 96.0f));
}

// Sides past this many pixels are refused rather than allocated.
const float kMaxSide = 16384.0f;

bool SizeOf(const NSVGimage& image, float scale, int* width, int* height) {
  if (!(image.width < kMaxSide && image.height < kMaxSide)) return false;
  volatile float w = static_cast<float>(static_cast<int>(image.width)) * scale;
  volatile float h = static_cast<float>(static_cast<int>(image.height)) * scale;
  if (!(w < kMaxSide && h < kMaxSide && w > -kMaxSide && h > -kMaxSide)) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

void ScaleGradient(NSVGpaint& paint, float sx, float sy) {
  if (paint.type != NSVG_PAINT_LINEAR_GRADIENT && paint.type != NSVG_PAINT_RADIAL_GRADIENT) return;
  // The gradient transform maps document points into gradient space; the points
  // are now scaled, so it takes the inverse scale first.
  float* t = paint.gradient->xform;
  t[0] /= sx;
  t[1] /= sx;
  t[2] /= sy;
  t[3] /= sy;
}

// The rasterizer scales uniformly; stretching the shapes first lets a document fill a
// size whose sides were cut separately.
void Stretch(NSVGimage& image, float sx, float sy) {
  const float stroke = std::sqrt(sx * sy);
  for (NSVGshape* shape = image.shapes; shape; shape = shape->next) {
    shape->bounds[0] *= sx;
    shape->bounds[1] *= sy;
    shape->bounds[2] *= sx;
    shape->bounds[3] *= sy;
    shape->strokeWidth *= stroke;
    shape->strokeDashOffset *= stroke;
    for (int i = 0; i < shape->strokeDashCount; ++i) shape->strokeDashArray[i] *= stroke;
    ScaleGradient(shape->fill, sx, sy);
    ScaleGradient(shape->stroke, sx, sy);
    for (NSVGpath* path = shape->paths; path; path = path->next) {
      for (int i = 0; i < path->npts; ++i) {
        path->pts[2 * i] *= sx;
        path->pts[2 * i + 1] *= sy;
      }
      path->bounds[0] *= sx;
      path->bounds[1] *= sy;
      path->bounds[2] *= sx;
      path->bounds[3] *= sy;
    }
  }
}

}  // namespace

bool SvgRenderSize(const unsigned char* data, size_t size, float scale, int* width, int* height) {
  ImagePtr image = ParseDocument(data, size);
  return image && SizeOf(*image, scale, width, height);
}

bool RenderSvg(const unsigned char* data, size_t size, float scale, std::vector<unsigned char>* rgba,
               int* width, int* height) {
  ImagePtr image = ParseDocument(data, size);
  int w = 0, h = 0;
  if (!image || !SizeOf(*image, scale, &w, &h) || w <= 0 || h <= 0) return false;
  if (image->width <= 0 || image->height <= 0) return false;
  std::unique_ptr<NSVGrasterizer, RasterizerDeleter> rasterizer(nsvgCreateRasterizer());
  if (!rasterizer) return false;
  Stretch(*image, w / image->width, h / image->height);
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
  nsvgRasterize(rasterizer.get(), image.get(), 0, 0, 1.0f, pixels.data(), w, h, w * 4);
  rgba->swap(pixels);
  *width = w;
  *height = h;
  return true;
}
