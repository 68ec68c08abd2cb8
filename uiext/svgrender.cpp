#include "uiext/svgrender.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "nanosvg.h"
#include "nanosvgrast.h"
#include "uiext/imagecodecs.h"

namespace {

struct ImageDeleter {
  void operator()(NSVGimage* image) const { nsvgDelete(image); }
};
struct RasterizerDeleter {
  void operator()(NSVGrasterizer* r) const { nsvgDeleteRasterizer(r); }
};
typedef std::unique_ptr<NSVGimage, ImageDeleter> ImagePtr;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The whole text is one number without a unit (blanks around it allowed).
bool ReadPlainNumber(const std::string& text, double* value) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  if (begin == end) return false;
  const std::string number = text.substr(begin, end - begin);
  size_t i = 0;
  if (number[i] == '+' || number[i] == '-') ++i;
  size_t digits = 0;
  while (i < number.size() && number[i] >= '0' && number[i] <= '9') ++i, ++digits;
  if (i < number.size() && number[i] == '.') {
    ++i;
    while (i < number.size() && number[i] >= '0' && number[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    size_t e = i + 1;
    if (e < number.size() && (number[e] == '+' || number[e] == '-')) ++e;
    size_t expDigits = 0;
    while (e < number.size() && number[e] >= '0' && number[e] <= '9') ++e, ++expDigits;
    if (expDigits) i = e;
  }
  if (i != number.size()) return false;
  *value = std::strtod(number.c_str(), nullptr);
  return true;
}

bool IsGradientCoordinate(const std::string& element, const std::string& name) {
  if (element == "linearGradient") return name == "x1" || name == "y1" || name == "x2" || name == "y2";
  return name == "cx" || name == "cy" || name == "r" || name == "fx" || name == "fy";
}

struct Attribute {
  std::string name;
  size_t valueBegin, valueEnd;
};

// The quoted attributes of a start tag, from just after its element's name.
std::vector<Attribute> ReadAttributes(const std::string& tag) {
  std::vector<Attribute> attributes;
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    size_t nameBegin = i;
    while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=' && tag[i] != '/' && tag[i] != '>') ++i;
    std::string name = tag.substr(nameBegin, i - nameBegin);
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (name.empty() || i >= tag.size() || tag[i] != '=') {
      if (name.empty()) ++i;
      continue;
    }
    ++i;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    const char quote = tag[i++];
    size_t valueBegin = i;
    while (i < tag.size() && tag[i] != quote) ++i;
    if (i >= tag.size()) break;  // a value without its closing quote
    attributes.push_back(Attribute{name, valueBegin, i++});
  }
  return attributes;
}

// A gradient start tag: the element's name, where that name ends and where the tag ends
// (at its ">", or the text's end).
struct GradientTag {
  std::string element;
  size_t nameEnd, end;
};

// The first gradient start tag at or after from, outside comments and character data;
// false when there is none.
bool FindGradientTag(const std::string& text, size_t from, GradientTag* found) {
  size_t i = from;
  while (i < text.size()) {
    size_t lt = text.find('<', i);
    if (lt == std::string::npos) return false;
    const char* skipTo = nullptr;
    if (text.compare(lt, 4, "<!--") == 0) skipTo = "-->";
    else if (text.compare(lt, 9, "<![CDATA[") == 0) skipTo = "]]>";
    if (skipTo) {
      size_t end = text.find(skipTo, lt);
      i = end == std::string::npos ? text.size() : end + std::strlen(skipTo);
      continue;
    }
    size_t nameEnd = lt + 1;
    while (nameEnd < text.size() && !IsSpace(text[nameEnd]) && text[nameEnd] != '>' &&
           text[nameEnd] != '/')
      ++nameEnd;
    const std::string element = text.substr(lt + 1, nameEnd - lt - 1);
    if (element != "linearGradient" && element != "radialGradient") {
      i = nameEnd;
      continue;
    }
    // The tag runs to the first ">" outside quotes.
    size_t end = nameEnd;
    char quote = 0;
    while (end < text.size() && (quote || text[end] != '>')) {
      if (quote && text[end] == quote) quote = 0;
      else if (!quote && (text[end] == '"' || text[end] == '\'')) quote = text[end];
      ++end;
    }
    *found = GradientTag{element, nameEnd, end};
    return true;
  }
  return false;
}

// What a gradient says of its units: its gradientUnits (the parser takes every value but
// objectBoundingBox for user space), and the id its href names when it has none.
struct GradientUnits {
  enum { kUnset, kBox, kUser } units = kUnset;
  std::string reference;  // empty: no reference to another gradient of this document
};

GradientUnits ReadGradientUnits(const std::string& tag, const std::vector<Attribute>& attributes,
                                std::string* id) {
  GradientUnits g;
  std::string href, xlinkHref;
  for (const Attribute& a : attributes) {
    const std::string value = tag.substr(a.valueBegin, a.valueEnd - a.valueBegin);
    if (a.name == "gradientUnits")
      g.units = value == "objectBoundingBox" ? GradientUnits::kBox : GradientUnits::kUser;
    else if (a.name == "id") *id = value;
    else if (a.name == "href") href = value;
    else if (a.name == "xlink:href") xlinkHref = value;
  }
  const std::string& target = href.empty() ? xlinkHref : href;  // a plain href comes first
  if (target.size() > 1 && target[0] == '#') g.reference = target.substr(1);
  return g;
}

// Gradients take the units they do not set from the gradient they refer to, down the
// chain; a chain that ends without units, at a missing gradient or in a cycle gives the box.
bool InBoundingBox(GradientUnits g, const std::map<std::string, GradientUnits>& byId) {
  for (size_t steps = 0; g.units == GradientUnits::kUnset; ++steps) {
    auto next = byId.find(g.reference);
    if (g.reference.empty() || next == byId.end() || steps == byId.size()) return true;
    g = next->second;
  }
  return g.units == GradientUnits::kBox;
}

// The attributes of one gradient tag with its unitless coordinates written as percentages
// (the parser reads them as user-space pixels otherwise).
std::string CoordinatesAsPercentages(const std::string& element, const std::string& tag,
                                     const std::vector<Attribute>& attributes) {
  std::string out;
  size_t copied = 0;
  for (const Attribute& a : attributes) {
    double value = 0;
    if (!IsGradientCoordinate(element, a.name) ||
        !ReadPlainNumber(tag.substr(a.valueBegin, a.valueEnd - a.valueBegin), &value))
      continue;
    char percent[48];
    std::snprintf(percent, sizeof(percent), "%.9g%%", value * 100.0);
    out.append(tag, copied, a.valueBegin - copied);
    out += percent;
    copied = a.valueEnd;
  }
  out.append(tag, copied, std::string::npos);
  return out;
}

}  // namespace

std::string BoundingBoxGradientsAsPercentages(const std::string& text) {
  // The units of every gradient with an id first (the first of an id counts), as a
  // reference may name a gradient further on.
  std::map<std::string, GradientUnits> byId;
  GradientTag tag;
  for (size_t i = 0; FindGradientTag(text, i, &tag); i = tag.end) {
    const std::string attributes = text.substr(tag.nameEnd, tag.end - tag.nameEnd);
    std::string id;
    GradientUnits units = ReadGradientUnits(attributes, ReadAttributes(attributes), &id);
    if (!id.empty()) byId.emplace(id, units);
  }
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (size_t i = 0; FindGradientTag(text, i, &tag); i = tag.end) {
    const std::string attributes = text.substr(tag.nameEnd, tag.end - tag.nameEnd);
    const std::vector<Attribute> read = ReadAttributes(attributes);
    std::string id;
    if (!InBoundingBox(ReadGradientUnits(attributes, read, &id), byId)) continue;
    out.append(text, copied, tag.nameEnd - copied);
    out += CoordinatesAsPercentages(tag.element, attributes, read);
    copied = tag.end;
  }
  out.append(text, copied, std::string::npos);
  return out;
}

namespace {

// The parser wants a NUL-terminated, writable copy; text without an <svg element is
// no document (the parser would hand back an empty image).
ImagePtr ParseDocument(const unsigned char* data, size_t size) {
  if (!data || size == 0) return nullptr;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find("<svg") == std::string::npos) return nullptr;
  text = BoundingBoxGradientsAsPercentages(text);
  return ImagePtr(nsvgParse(&text[0], "px", 96.0f));
}

// A gradient of fewer than two stops is no gradient: none paints nothing, one paints
// its stop's colour. The rasterizer would read past (or before) the stops.
void SettleThinGradient(NSVGpaint& paint) {
  if (paint.type != NSVG_PAINT_LINEAR_GRADIENT && paint.type != NSVG_PAINT_RADIAL_GRADIENT) return;
  NSVGgradient* gradient = paint.gradient;
  if (gradient && gradient->nstops >= 2) return;
  unsigned color = gradient && gradient->nstops == 1 ? gradient->stops[0].color : 0;
  bool solid = gradient && gradient->nstops == 1;
  std::free(gradient);
  paint.type = solid ? NSVG_PAINT_COLOR : NSVG_PAINT_NONE;
  paint.color = color;
}

void SettleThinGradients(NSVGimage& image) {
  for (NSVGshape* shape = image.shapes; shape; shape = shape->next) {
    SettleThinGradient(shape->fill);
    SettleThinGradient(shape->stroke);
  }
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

// The rasterizer grows its point and edge lists without checking that the growth
// succeeded, so a document whose outlines would need more than this many edges is
// refused before it is drawn.
const double kMaxEdges = 1 << 21;

// An upper bound of the edges the rasterizer makes for the (stretched) image: every
// curve flattened into at most one segment per pixel of its control polygon (at most
// 1024), strokes doubled, with every dash and, for round joins and caps, every point
// of the outline taking a round of its own.
double EdgeEstimate(const NSVGimage& image) {
  double total = 0;
  for (const NSVGshape* shape = image.shapes; shape; shape = shape->next) {
    if (!(shape->flags & NSVG_FLAGS_VISIBLE)) continue;
    const bool fill = shape->fill.type != NSVG_PAINT_NONE;
    const bool stroke = shape->stroke.type != NSVG_PAINT_NONE && shape->strokeWidth > 0;
    if (!fill && !stroke) continue;
    double segments = 0, length = 0;
    for (const NSVGpath* path = shape->paths; path; path = path->next) {
      for (int i = 0; i + 3 < path->npts; i += 3) {
        const float* p = &path->pts[i * 2];
        double polygon = 0;
        for (int k = 0; k < 3; ++k)
          polygon += std::hypot(p[2 * k + 2] - p[2 * k], p[2 * k + 3] - p[2 * k + 1]);
        if (!std::isfinite(polygon)) return INFINITY;
        segments += std::fmin(1024.0, 1.0 + polygon);
        length += polygon;
      }
      segments += 2;
    }
    if (fill) total += segments;
    if (!stroke) continue;
    double period = 0;
    for (int i = 0; i < shape->strokeDashCount; ++i) period += std::fabs(shape->strokeDashArray[i]);
    double dashes = shape->strokeDashCount > 0 && period > 0
                        ? length / period * shape->strokeDashCount + 1
                        : 0;
    double rounds = 0;
    if (shape->strokeLineJoin == NSVG_JOIN_ROUND || shape->strokeLineCap == NSVG_CAP_ROUND) {
      const double radius = shape->strokeWidth * 0.5;
      const double step = std::acos(radius / (radius + 0.25)) * 2.0;
      rounds = step > 0 ? std::ceil(3.14159265358979 / step) + 2 : INFINITY;
    }
    total += 2 * segments + 4 * dashes + (segments + 2 * dashes + 2) * rounds;
    if (!(total <= kMaxEdges)) return INFINITY;
  }
  return total;
}

}  // namespace

bool SvgRenderSize(const unsigned char* data, size_t size, float scale, int* width, int* height) {
  try {
    ImagePtr image = ParseDocument(data, size);
    return image && SizeOf(*image, scale, width, height);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool RenderSvg(const unsigned char* data, size_t size, float scale, std::vector<unsigned char>* rgba,
               int* width, int* height) {
  try {
    ImagePtr image = ParseDocument(data, size);
    int w = 0, h = 0;
    if (!image || !SizeOf(*image, scale, &w, &h) || w <= 0 || h <= 0) return false;
    if (image->width <= 0 || image->height <= 0) return false;
    if (static_cast<double>(w) * h > kMaxImagePixels) return false;
    SettleThinGradients(*image);
    Stretch(*image, w / image->width, h / image->height);
    if (!(EdgeEstimate(*image) <= kMaxEdges)) return false;
    std::unique_ptr<NSVGrasterizer, RasterizerDeleter> rasterizer(nsvgCreateRasterizer());
    if (!rasterizer) return false;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    nsvgRasterize(rasterizer.get(), image.get(), 0, 0, 1.0f, pixels.data(), w, h, w * 4);
    rgba->swap(pixels);
    *width = w;
    *height = h;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
