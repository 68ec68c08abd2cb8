/*
 * Looks up and reads single entries of the skin's zip, each call through its own SkinArchiveUse,
 * which holds the handle until the call ends.
 */
#include "uiext/skinarchive.h"

#include "utility/base/textconv.h"

SkinArchiveUse::SkinArchiveUse(const SkinArchive& archive) {
  if (archive.handle) {
    handle_ = archive.handle;
  } else if (!archive.zipName.empty()) {
    handle_ = ZipOpenFile(archive.resourcePath + archive.zipName, Utf16ToThreadAnsi(archive.password).c_str());
    // Only a handle opened here is closed by the destructor; a borrowed one stays open for its
    // owner.
    owned_ = handle_ != nullptr;
  }
}

SkinArchiveUse::~SkinArchiveUse() {
  if (owned_) ZipClose(handle_);
}

std::wstring ArchiveEntryName(const std::wstring& name) {
  std::wstring entry = name;
  for (wchar_t& c : entry)
    if (c == L'\\') c = L'/';
  return entry;
}

bool ExistsInSkinArchive(const SkinArchive& archive, const std::wstring& name) {
  SkinArchiveUse use(archive);
  unsigned size = 0;
  // An entry of size 0 counts as absent.
  return use.handle() && ZipFindEntry(use.handle(), ArchiveEntryName(name), &size) && size != 0;
}

bool ReadFromSkinArchive(const SkinArchive& archive, const std::wstring& name,
                         std::vector<unsigned char>* bytes) {
  SkinArchiveUse use(archive);
  return use.handle() && ZipReadEntry(use.handle(), ArchiveEntryName(name), bytes);
}
