// Driver of bench/skinimage-bench.sh (not a test). Arguments: the skin archive, the
// scale in percent, an SVG file, rounds. Each round empties a window manager's caches
// (as a DPI change does) and takes every image descriptor of the skin's layout (and
// the archive's other base images as bare names) through them, the archive kept open
// in memory: the parses, then each distinct image loaded once, as a window's first
// paint at that scale does. Then the SVG renders at 100 % alone and through the whole
// loader. Prints milliseconds per round (best and median).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "uiext/imagedescriptor.h"
#include "uiext/skinimage.h"
#include "uiext/svgrender.h"
#include "uitoolkit/uimanager.h"
#include "utility/base/textconv.h"

namespace {

std::vector<unsigned char> ReadFileBytes(const std::wstring& path) {
  std::vector<unsigned char> bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  DWORD size = GetFileSize(file, nullptr), read = 0;
  bytes.resize(size);
  if (!ReadFile(file, bytes.data(), size, &read, nullptr) || read != size) bytes.clear();
  CloseHandle(file);
  return bytes;
}

// The values of every attribute whose name ends in "image".
std::vector<std::wstring> LayoutDescriptors(const std::wstring& xml) {
  std::set<std::wstring> found;
  const std::wstring key = L"image=\"";
  for (size_t pos = xml.find(key); pos != std::wstring::npos; pos = xml.find(key, pos + 1)) {
    size_t start = pos + key.size(), end = xml.find(L'"', start);
    if (end == std::wstring::npos) break;
    if (end > start) found.insert(xml.substr(start, end - start));
  }
  return std::vector<std::wstring>(found.begin(), found.end());
}

struct Clock {
  LARGE_INTEGER start, freq;
  Clock() {
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&start);
  }
  double Ms() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * (now.QuadPart - start.QuadPart) / freq.QuadPart;
  }
};

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%s %.3f %.3f\n", what, ms.front(), ms[ms.size() / 2]);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: skinimage_bench skin.zip scale doc.svg rounds\n");
    return 2;
  }
  const int scale = _wtoi(argv[2]);
  const int rounds = std::max(1, _wtoi(argv[4]));
  std::vector<unsigned char> zip = ReadFileBytes(argv[1]);
  CPaintManagerUI::SetResourceZip(zip.data(), static_cast<unsigned>(zip.size()), nullptr);
  HZIP handle = CPaintManagerUI::GetResourceZipHandle();
  std::vector<unsigned char> layout;
  if (!handle || !ZipReadEntry(handle, L"Layout/Layout.xml", &layout)) {
    std::fprintf(stderr, "no skin archive with Layout/Layout.xml\n");
    return 1;
  }
  std::vector<std::wstring> descriptors =
      LayoutDescriptors(Utf8ToUtf16(std::string(layout.begin(), layout.end())));
  // Base images the layout names only through switching attributes, as bare names.
  std::vector<std::wstring> entries;
  ZipListEntries(handle, &entries);
  for (const std::wstring& entry : entries) {
    if (entry.compare(0, 6, L"Image/") != 0 || entry.find(L'@') != std::wstring::npos) continue;
    bool named = false;
    for (const std::wstring& d : descriptors) named = named || d.find(entry) != std::wstring::npos;
    if (!named) descriptors.push_back(entry);
  }

  CPaintManagerUI pm;
  pm.SetDPI(MulDiv(scale, 96, 100));
  std::vector<double> parseMs, loadMs;
  size_t images = 0, pixels = 0, names = 0;
  for (int r = 0; r < rounds; ++r) {
    pm.RemoveAllImageDescriptors();
    pm.RemoveAllImages();
    std::vector<const ImageDescriptor*> parsed;
    Clock parse;
    for (const std::wstring& d : descriptors) parsed.push_back(pm.GetImageDescriptor(d, L""));
    parseMs.push_back(parse.Ms());

    std::set<const LoadedImage*> loaded;
    std::set<std::wstring> distinct;
    Clock load;
    for (const ImageDescriptor* d : parsed) {
      distinct.insert(d->name);
      if (const LoadedImage* image = pm.GetImageEx(d->name, d->resourceType, d->mask)) loaded.insert(image);
    }
    loadMs.push_back(load.Ms());
    names = distinct.size();
    images = loaded.size();
    pixels = 0;
    for (const LoadedImage* image : loaded) pixels += static_cast<size_t>(image->width) * image->height;
  }
  if (images != names) std::fprintf(stderr, "%u of %u images did not load\n", unsigned(names - images), unsigned(names));
  std::printf("descriptors %u images %u pixels %u\n", unsigned(descriptors.size()), unsigned(images),
              unsigned(pixels));
  Report("parse_ms", parseMs);
  Report("load_ms", loadMs);

  std::vector<unsigned char> svg = ReadFileBytes(argv[3]);
  std::vector<double> renderMs, svgLoadMs;
  int w = 0, h = 0;
  for (int r = 0; r < rounds; ++r) {
    std::vector<unsigned char> rgba;
    Clock render;
    if (!RenderSvg(svg.data(), svg.size(), 1.0f, &rgba, &w, &h)) {
      std::fprintf(stderr, "the SVG does not render\n");
      return 1;
    }
    renderMs.push_back(render.Ms());
    Clock whole;
    LoadedImage* image = DecodeSkinImage(svg, true, 1.0f, 0);
    svgLoadMs.push_back(whole.Ms());
    FreeLoadedImage(image);
  }
  std::printf("svg %dx%d\n", w, h);
  Report("svg_render_ms", renderMs);
  Report("svg_load_ms", svgLoadMs);
  CPaintManagerUI::Term();
  return 0;
}
