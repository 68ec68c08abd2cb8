#pragma once
// A skin image descriptor ("file='a.png' source='0,0,14,14' dest='0,1,14,15'") parsed
// for one window manager: per-DPI variant file, per-scale rectangles, DPI scaling.
#include <windows.h>

#include <functional>
#include <string>

// What a parse needs to know of its window manager and the skin's storage.
struct ImageParseContext {
  bool manager = false;       // a window manager is given: variants, per-scale keys, scaling
  int scale = 100;            // the manager's DPI scale in percent
  bool archiveKeptOpen = false;
  std::wstring resourcePath;  // folder on disk, ends in a backslash when set
  // Existence tests of a variant: in the kept-open archive, and on disk (full path).
  std::function<bool(const std::wstring& name)> inArchive;
  std::function<bool(const std::wstring& path)> fileExists;
};

struct ImageDescriptor {
  std::wstring descriptor;    // first text given to Parse
  std::wstring modifier;      // second text given to Parse
  std::wstring name;          // image name (after "file"/"res" and the DPI variant)
  std::wstring resourceType;  // "restype"; empty: not a Windows resource
  RECT dest = {0, 0, 0, 0};
  RECT source = {0, 0, 0, 0};
  RECT corner = {0, 0, 0, 0};
  DWORD mask = 0;
  BYTE fade = 255;
  bool hole = false;
  bool xtiled = false;
  bool ytiled = false;
  bool hsl = false;
  bool scaledVariant = false;  // the scale's variant file was taken: source and corner are its pixels
  SIZE iconSize = {0, 0};
  std::wstring iconAlign;

  // Fills the descriptor from the two texts (either may be empty). Without a manager
  // (context.manager false) no variant, per-scale key or scaling applies. Never fails.
  void Parse(const std::wstring& descriptorText, const std::wstring& modifierText,
             const ImageParseContext& context);
};

// A skin rectangle (100 % units) at scale percent: left and top as positions, width
// and height as sizes, each rounded by MulDiv. The one scaling of skin rectangles, the
// window manager's too.
RECT ScaleSkinRect(const RECT& rc, int scale);

// The image name with its first "." replaced by "@<scale>." (a name without "." is
// returned unchanged).
std::wstring ScaledVariantName(const std::wstring& name, int scale);
