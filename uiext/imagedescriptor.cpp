#include "uiext/imagedescriptor.h"

#include <cwchar>
#include <map>

#include "uiext/uiparse.h"

namespace {

// Iteration runs in key order, and ParseWith depends on it: "dest" comes before "dest150" and
// "file" before "res", so within one text the later of the two wins.
typedef std::map<std::wstring, std::wstring> Pairs;

std::wstring ScaleKey(const wchar_t* base, int scale) {
  wchar_t key[32];
  std::swprintf(key, 32, L"%ls%d", base, scale);
  return key;
}

// Whether the variant file of the name is there to be used.
bool VariantTaken(const std::wstring& variant, const ImageParseContext& context) {
  // An .svg name counts as taken without a lookup. Otherwise one store is asked, archive or disk,
  // and an unset test function means not taken.
  if (context.archiveKeptOpen)
    return variant.find(L".svg") != std::wstring::npos ||
           (context.inArchive && context.inArchive(variant));
  std::wstring path = context.resourcePath + variant;
  return path.find(L".svg") != std::wstring::npos ||
         (context.fileExists && context.fileExists(path));
}

}  // namespace

RECT ScaleSkinRect(const RECT& rc, int scale) {
  RECT out;
  out.left = ::MulDiv(rc.left, scale, 100);
  out.top = ::MulDiv(rc.top, scale, 100);
  out.right = out.left + ::MulDiv(rc.right - rc.left, scale, 100);
  out.bottom = out.top + ::MulDiv(rc.bottom - rc.top, scale, 100);
  return out;
}

std::wstring ScaledVariantName(const std::wstring& name, int scale) {
  size_t dot = name.find(L'.');
  if (dot == std::wstring::npos) return name;
  wchar_t mark[32];
  std::swprintf(mark, 32, L"@%d.", scale);
  return name.substr(0, dot) + mark + name.substr(dot + 1);
}

void ImageDescriptor::Parse(const std::wstring& descriptorText, const std::wstring& modifierText,
                            const ImageParseContext& context) {
  *this = ImageDescriptor();
  descriptor = descriptorText;
  modifier = modifierText;
  name = descriptorText;

  const Pairs texts[2] = {ParseAttributeList(descriptorText),
                          ParseAttributeList(modifierText)};
  for (const Pairs& pairs : texts) {
    for (const auto& pair : pairs) {
      if (pair.first == L"file" || pair.first == L"res") name = pair.second;
    }
  }

  bool variant = false;
  if (context.manager && context.scale != 100) {
    std::wstring candidate = ScaledVariantName(name, context.scale);
    if (VariantTaken(candidate, context)) {
      name = candidate;
      variant = true;
    }
  }
  scaledVariant = variant;

  // Without a manager no key matches the per-scale names.
  const std::wstring destKey = context.manager ? ScaleKey(L"dest", context.scale) : L"";
  const std::wstring sourceKey = context.manager ? ScaleKey(L"source", context.scale) : L"";
  const bool scaleSource = context.manager && variant;
  for (const Pairs& pairs : texts) {
    for (const auto& pair : pairs) {
      const std::wstring& key = pair.first;
      const std::wstring& value = pair.second;
      if (key == L"restype") {
        resourceType = value;
      } else if (key == L"dest") {
        dest = ParseRect(value);
        if (context.manager) dest = ScaleSkinRect(dest, context.scale);
      } else if (!destKey.empty() && key == destKey) {
        dest = ParseRect(value);
      } else if (key == L"source") {
        source = ParseRect(value);
        if (scaleSource) source = ScaleSkinRect(source, context.scale);
      } else if (!sourceKey.empty() && key == sourceKey) {
        source = ParseRect(value);
      } else if (key == L"corner") {
        corner = ParseRect(value);
        if (scaleSource) corner = ScaleSkinRect(corner, context.scale);
      } else if (key == L"mask") {
        mask = ParseColor(value);
      } else if (key == L"fade") {
        fade = static_cast<BYTE>(ParseInt(value) & 0xFF);
      } else if (key == L"hole") {
        hole = ParseBool(value);
      } else if (key == L"xtiled") {
        xtiled = ParseBool(value);
      } else if (key == L"ytiled") {
        ytiled = ParseBool(value);
      } else if (key == L"hsl") {
        hsl = ParseBool(value);
      } else if (key == L"iconsize") {
        iconSize = ParseSize(value);
      } else if (key == L"iconalign") {
        iconAlign = value;
      }
    }
  }
}
