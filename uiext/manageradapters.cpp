// The entry points the toolkit calls: each reads what it needs from the window manager
// and hands over to the manager-free code of this library.
#include <shlwapi.h>

#include <cwchar>

#include "uiext/imagedescriptor.h"
#include "uiext/outlinetext.h"
#include "uiext/skinarchive.h"
#include "uiext/skinimage.h"
#include "uitoolkit/renderengine.h"
#include "uitoolkit/uimanager.h"

namespace {

// Two overloads let the getters return either a string object or a pointer, and a null pointer
// becomes an empty string. The one that no call picks would otherwise draw an unused warning.
[[maybe_unused]] std::wstring Text(const std::wstring& text) { return text; }
[[maybe_unused]] std::wstring Text(const wchar_t* text) { return text ? text : L""; }

}  // namespace

SkinArchive CurrentSkinArchive() {
  SkinArchive archive;
  archive.resourcePath = Text(CPaintManagerUI::GetResourcePath());
  archive.zipName = Text(CPaintManagerUI::GetResourceZip());
  archive.password = Text(CPaintManagerUI::GetResourceZipPassword());
  // The handle is passed on only while the toolkit keeps the archive open; SkinArchiveUse then
  // borrows it and does not close it.
  if (CPaintManagerUI::IsCachedResourceZip()) archive.handle = CPaintManagerUI::GetResourceZipHandle();
  return archive;
}

bool ExistsInResourceZip(const std::wstring& name) {
  return ExistsInSkinArchive(CurrentSkinArchive(), name);
}

void ImageDescriptor::Parse(const std::wstring& descriptorText, const std::wstring& modifierText,
                            CPaintManagerUI* manager) {
  ImageParseContext context;
  context.manager = manager != nullptr;
  if (manager) context.scale = manager->GetDPIScale();
  // This decides which of the two existence tests below ParseWith asks.
  context.archiveKeptOpen = CPaintManagerUI::IsCachedResourceZip();
  context.resourcePath = Text(CPaintManagerUI::GetResourcePath());
  context.inArchive = ExistsInResourceZip;
  context.fileExists = [](const std::wstring& path) { return PathFileExistsW(path.c_str()) != FALSE; };
  ParseWith(descriptorText, modifierText, context);
}

LoadedImage* LoadSkinImage(const wchar_t* reference, const wchar_t* resourceType, DWORD mask,
                           HINSTANCE module) {
  // A null module means the toolkit's own resource instance.
  if (!module) module = CPaintManagerUI::GetResourceInstance();
  return LoadSkinImageFrom(CurrentSkinArchive(), module, reference, resourceType, mask);
}

void DrawOutlineText(HDC dc, CPaintManagerUI* manager, RECT& rect, const wchar_t* text, int length,
                     DWORD color, int font, UINT style) {
  if (!manager || !text) return;
  // A negative length means the text runs to its terminating null.
  if (length < 0) length = static_cast<int>(std::wcslen(text));
  if (length == 0) return;
  OutlineTextFont outlineFont;
  outlineFont.handle = manager->GetFont(font);
  if (auto* info = manager->GetFontInfo(font)) {
    outlineFont.faceName = Text(info->sFontName);
    outlineFont.bold = info->bBold;
  }
  // Capturing by reference is enough, because the measure is called only before
  // DrawOutlineTextWith returns. DT_CALCRECT makes the toolkit measure instead of draw, and since
  // such calls are not handed to DrawOutlineText, measuring does not lead back here.
  OutlineTextMeasure measure = [&](const std::wstring& candidate, RECT& measuring) {
    CRenderEngine::DrawText(dc, manager, measuring, candidate, color, font, style | DT_CALCRECT);
  };
  DrawOutlineTextWith(dc, rect, std::wstring(text, length), color, outlineFont, style, measure);
}
