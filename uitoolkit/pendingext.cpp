// Stand-ins for the skin-extension pieces whose sources are not in the tree yet
// (the build defines UITOOLKIT_PENDING_<piece> for each missing one): no archive,
// bare image names, no images, no outline text.
#include "uiext/imagedescriptor.h"
#include "uiext/outlinetext.h"
#include "uiext/skinimage.h"
#include "uitoolkit/zipreader.h"

#ifdef UITOOLKIT_PENDING_ZIPREADER
HZIP ZipOpenMemory(const void*, unsigned, const char*) { return nullptr; }
HZIP ZipOpenFile(const std::wstring&, const char*) { return nullptr; }
void ZipClose(HZIP) {}
bool ZipFindEntry(HZIP, const std::wstring&, unsigned*) { return false; }
bool ZipReadEntry(HZIP, const std::wstring&, std::vector<unsigned char>*) { return false; }
#endif

#ifdef UITOOLKIT_PENDING_IMAGEDESCRIPTOR
void ImageDescriptor::Parse(const std::wstring& descriptorText, const std::wstring& modifierText,
                            CPaintManagerUI*) {
  descriptor = descriptorText;
  modifier = modifierText;
  name = descriptorText;
}
bool ExistsInResourceZip(const std::wstring&) { return false; }
#endif

#ifdef UITOOLKIT_PENDING_SKINIMAGE
LoadedImage* LoadSkinImage(const wchar_t*, const wchar_t*, DWORD, HINSTANCE) { return nullptr; }
void FreeLoadedImage(LoadedImage* image) {
  if (!image) return;
  if (image->bitmap) ::DeleteObject(image->bitmap);
  delete image;
}
#endif

#ifdef UITOOLKIT_PENDING_OUTLINETEXT
void DrawOutlineText(HDC, CPaintManagerUI*, RECT&, const wchar_t*, int, DWORD, int, UINT) {}
#endif
