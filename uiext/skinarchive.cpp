#include "uiext/skinarchive.h"

#include <windows.h>

SkinArchiveUse::SkinArchiveUse(const SkinArchive& archive) {
  if (archive.handle) {
    handle_ = archive.handle;
  } else if (!archive.keptOpen && !archive.zipName.empty()) {
    handle_ = ZipOpenFile(archive.resourcePath + archive.zipName, archive.password.c_str());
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

bool ReadSkinFile(const SkinArchive& archive, const std::wstring& name,
                  std::vector<unsigned char>* bytes) {
  bytes->clear();
  if (name.empty()) return false;
  bool found = archive.zipName.empty() ? ReadWholeFile(archive.resourcePath + name, bytes)
                                       : ReadFromSkinArchive(archive, name, bytes);
  return found || ReadWholeFile(name, bytes);
}

bool ReadWholeFile(const std::wstring& path, std::vector<unsigned char>* bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  DWORD size = GetFileSize(file, nullptr);
  if (size != INVALID_FILE_SIZE && size != 0) {
    std::vector<unsigned char> data(size);
    DWORD read = 0;
    if (ReadFile(file, data.data(), size, &read, nullptr) && read == size) {
      bytes->swap(data);
      ok = true;
    }
  }
  CloseHandle(file);
  return ok;
}
