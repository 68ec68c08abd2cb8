// Every SVG image of the shipped skin, and every test document, rendered by the skin's own
// loader at 100 % and 150 %, against rsvg-convert's rendering of the same file. Each
// comparison leaves a picture in the test output: the loader's image, rsvg's, and their
// difference (x4).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "skinfixtures.h"
#include "tests/uitoolkit/screenshot.h"
#include "uiext/imagecodecs.h"
#include "uiext/skinimage.h"
#include "uiext/zipreader.h"

namespace {

struct ImageDeleter {
  void operator()(LoadedImage* image) const { FreeLoadedImage(image); }
};

// Premultiplied 0xAARRGGBB, as the skin's bitmaps hold them.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

bool ReadReference(const std::wstring& path, Picture* out) {
  std::vector<unsigned char> png = skintest::ReadBytes(path);
  unsigned char* rgba = DecodeRgba(png.data(), png.size(), &out->width, &out->height);
  if (!rgba) return false;
  out->pixels.resize(static_cast<size_t>(out->width) * out->height);
  for (size_t i = 0; i < out->pixels.size(); ++i) {
    const unsigned char* p = rgba + i * 4;
    uint32_t a = p[3];
    out->pixels[i] = (a << 24) | (p[0] * a / 255 << 16) | (p[1] * a / 255 << 8) | (p[2] * a / 255);
  }
  FreeRgba(rgba);
  return true;
}

bool Render(const SkinArchive& skin, const std::wstring& name, Picture* out) {
  std::unique_ptr<LoadedImage, ImageDeleter> image(LoadSkinImageFrom(skin, nullptr, name.c_str(), nullptr, 0));
  if (!image) return false;
  DIBSECTION dib;
  if (GetObjectW(image->bitmap, sizeof(dib), &dib) != sizeof(dib)) return false;
  out->width = image->width;
  out->height = image->height;
  const uint32_t* bits = static_cast<const uint32_t*>(dib.dsBm.bmBits);
  out->pixels.assign(bits, bits + static_cast<size_t>(image->width) * image->height);
  return true;
}

int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

int Difference(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8) worst = std::max(worst, std::abs(Channel(a, shift) - Channel(b, shift)));
  return worst;
}

// Whether the picture's 3 x 3 block around x, y (inside the picture) varies by at most
// 8 in every channel.
bool IsFlatAround(const Picture& picture, int x, int y) {
  const uint32_t centre = picture.pixels[static_cast<size_t>(y) * picture.width + x];
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= picture.width || ny >= picture.height) continue;
      if (Difference(centre, picture.pixels[static_cast<size_t>(ny) * picture.width + nx]) > 8) return false;
    }
  }
  return true;
}

// The two pictures and their difference, stacked, on an opaque grey ground.
void SaveSheet(const std::string& name, const Picture& ours, const Picture& theirs) {
  const int w = ours.width, h = ours.height, gap = 4;
  std::vector<uint32_t> sheet(static_cast<size_t>(w) * (3 * h + 2 * gap), 0xFF808080);
  auto over = [](uint32_t p) {  // premultiplied p over the grey ground
    uint32_t inv = 255 - (p >> 24), out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8)
      out |= static_cast<uint32_t>(std::min(255u, ((p >> shift) & 0xFF) + 0x80 * inv / 255)) << shift;
    return out;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      size_t i = static_cast<size_t>(y) * w + x;
      sheet[static_cast<size_t>(y) * w + x] = over(ours.pixels[i]);
      sheet[static_cast<size_t>(y + h + gap) * w + x] = over(theirs.pixels[i]);
      uint32_t d = static_cast<uint32_t>(std::min(255, Difference(ours.pixels[i], theirs.pixels[i]) * 4));
      sheet[static_cast<size_t>(y + 2 * (h + gap)) * w + x] = 0xFF000000 | d << 16 | d << 8 | d;
    }
  }
  qtest::SaveScreenshot(name, sheet.data(), w, 3 * h + 2 * gap);
}

// The document NAME.svg of the images (the entry's folder name, if any, dropped) at 100 %
// and 150 % against rsvg's NAME@100.png and NAME@150.png in the references folder; the
// sheet is saved as PREFIX-NAME@SCALE.png.
void ExpectRendersAsRsvg(const SkinArchive& images, const std::wstring& entry, const std::wstring& references,
                         const std::string& prefix) {
  const std::wstring base = entry.substr(entry.rfind(L'/') + 1, entry.size() - 4 - entry.rfind(L'/') - 1);
  for (int scale : {100, 150}) {
    const std::wstring mark = L"@" + std::to_wstring(scale);
    SCOPED_TRACE(testing::PrintToString(entry + mark));
    Picture ours, theirs;
    ASSERT_TRUE(ReadReference(references + L"\\" + base + mark + L".png", &theirs)) << "no reference rendering";
    const std::wstring name = scale == 100 ? entry : entry.substr(0, entry.size() - 4) + mark + L".svg";
    ASSERT_TRUE(Render(images, name, &ours));
    ASSERT_EQ(theirs.width, ours.width);
    ASSERT_EQ(theirs.height, ours.height);
    SaveSheet(prefix + "-" + std::string(base.begin(), base.end()) + "@" + std::to_string(scale) + ".png", ours,
              theirs);
    // Edges are smoothed differently by the two renderers: where rsvg's picture is
    // flat around a pixel (a fill's inside, a gradient's slow change) the colours must
    // agree closely; at edges only on the whole.
    double sum = 0;
    int worstInside = 0;
    size_t inside = 0;
    for (int y = 0; y < ours.height; ++y) {
      for (int x = 0; x < ours.width; ++x) {
        const size_t i = static_cast<size_t>(y) * ours.width + x;
        const int d = Difference(ours.pixels[i], theirs.pixels[i]);
        sum += d;
        if (IsFlatAround(theirs, x, y)) {
          ++inside;
          worstInside = std::max(worstInside, d);
        }
      }
    }
    const double mean = sum / ours.pixels.size();
    EXPECT_LE(worstInside, 6);
    EXPECT_LT(mean, 3.0);
    std::printf("%ls%ls: %zu flat pixels at most %d apart, mean difference %.3f\n", entry.c_str(), mark.c_str(),
                inside, worstInside, mean);
  }
}

TEST(ShippedSkinSvg, EveryDocumentRendersAsRsvgDoesAt100And150Percent) {
  const wchar_t* zipPath = _wgetenv(L"QUOR_SKIN_ZIP");
  ASSERT_NE(nullptr, zipPath);
  std::vector<unsigned char> zip = skintest::ReadBytes(zipPath);
  ASSERT_FALSE(zip.empty());
  SkinArchive skin;
  skin.zipName = L"membuffer";
  skin.handle = ZipOpenMemory(zip.data(), static_cast<unsigned>(zip.size()), nullptr);
  ASSERT_NE(nullptr, skin.handle);
  std::vector<std::wstring> entries;
  ASSERT_TRUE(ZipListEntries(skin.handle, &entries));
  int documents = 0;
  for (const std::wstring& entry : entries) {
    if (entry.size() < 4 || entry.compare(entry.size() - 4, 4, L".svg") != 0) continue;
    ++documents;
    ExpectRendersAsRsvg(skin, entry, std::wstring(QUOR_SVG_REFERENCES) + L"\\skin", "skin-svg");
  }
  EXPECT_GT(documents, 0);
  ZipClose(skin.handle);
}

// Documents written for cases the shipped skin does not hold, read from their folder.
TEST(TestSvgDocuments, EveryDocumentRendersAsRsvgDoesAt100And150Percent) {
  const std::wstring references = std::wstring(QUOR_SVG_REFERENCES) + L"\\documents";
  std::vector<unsigned char> list = skintest::ReadBytes(references + L"\\list.txt");
  ASSERT_FALSE(list.empty());
  SkinArchive folder;
  folder.resourcePath = std::wstring(QUOR_SVG_DOCUMENTS) + L"\\";
  std::wstring name;
  for (unsigned char c : list) {
    if (c != '\n') {
      name += static_cast<wchar_t>(c);
      continue;
    }
    ExpectRendersAsRsvg(folder, name + L".svg", references, "svg-document");
    name.clear();
  }
}

}  // namespace
