#include "uitoolkit/skinextensions.h"

#include <shlwapi.h>

#include <cwchar>

#include "uiext/outlinetext.h"
#include "uitoolkit/renderengine.h"
#include "uitoolkit/uimanager.h"

SkinArchive CurrentSkinArchive() {
  SkinArchive archive;
  archive.resourcePath = CPaintManagerUI::GetResourcePath();
  archive.zipName = CPaintManagerUI::GetResourceZip();
  archive.password = CPaintManagerUI::GetResourceZipPassword();
  archive.keptOpen = CPaintManagerUI::IsCachedResourceZip();
  if (archive.keptOpen) archive.handle = CPaintManagerUI::GetResourceZipHandle();
  return archive;
}

bool ExistsInResourceZip(const std::wstring& name) {
  return ExistsInSkinArchive(CurrentSkinArchive(), name);
}

ImageParseContext ImageParseContextOf(const CPaintManagerUI* manager) {
  ImageParseContext context;
  context.manager = manager != nullptr;
  if (manager) context.scale = manager->GetDPIScale();
  context.archiveKeptOpen = CPaintManagerUI::IsCachedResourceZip();
  context.resourcePath = CPaintManagerUI::GetResourcePath();
  context.inArchive = ExistsInResourceZip;
  context.fileExists = [](const std::wstring& path) { return PathFileExistsW(path.c_str()) != FALSE; };
  return context;
}

LoadedImage* LoadSkinImage(const wchar_t* reference, const wchar_t* resourceType, DWORD mask,
                           HINSTANCE module) {
  if (!module) module = CPaintManagerUI::GetResourceInstance();
  return LoadSkinImageFrom(CurrentSkinArchive(), module, reference, resourceType, mask);
}

void DrawOutlineText(HDC dc, CPaintManagerUI* manager, RECT& rect, const wchar_t* text, int length,
                     DWORD color, int font, UINT style) {
  if (!manager || !text) return;
  if (length < 0) length = static_cast<int>(std::wcslen(text));
  if (length == 0) return;
  OutlineTextFont outlineFont;
  outlineFont.handle = manager->GetFont(font);
  if (auto* info = manager->GetFontInfo(font)) {
    outlineFont.faceName = info->sFontName;
    outlineFont.bold = info->bBold;
  }
  OutlineTextMeasure measure = [&](const std::wstring& candidate, RECT& measuring) {
    CRenderEngine::DrawText(CPaintSurface(dc), manager, measuring, candidate, color, font,
                            style | DT_CALCRECT);
  };
  DrawOutlineTextWith(dc, rect, std::wstring(text, length), color, outlineFont, style, measure);
}
