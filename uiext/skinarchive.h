#pragma once
// Where skin files live: the skin archive (kept open in memory, or a file under the
// resource folder opened per use) and the resource folder on disk.
#include <string>
#include <vector>

#include "uiext/zipreader.h"

struct SkinArchive {
  std::wstring resourcePath;  // ends in a backslash when set
  std::wstring zipName;       // archive file under resourcePath; empty: no archive
  std::wstring password;
  bool keptOpen = false;      // opened once and kept (from memory or the file)
  HZIP handle = nullptr;      // the kept-open archive; null when it did not open
};

// The archive handle for one use: the kept-open one, or (not kept open) the archive
// file opened with the password and closed again when this ends.
class SkinArchiveUse {
 public:
  explicit SkinArchiveUse(const SkinArchive& archive);
  ~SkinArchiveUse();
  SkinArchiveUse(const SkinArchiveUse&) = delete;
  SkinArchiveUse& operator=(const SkinArchiveUse&) = delete;
  HZIP handle() const { return handle_; }

 private:
  HZIP handle_ = nullptr;
  bool owned_ = false;
};

// Backslashes of a skin file name turned into forward slashes.
std::wstring ArchiveEntryName(const std::wstring& name);

// True when the archive holds the entry (letter case ignored) with a non-zero size.
bool ExistsInSkinArchive(const SkinArchive& archive, const std::wstring& name);
// The entry's bytes; false when missing, empty or not unpacked whole.
bool ReadFromSkinArchive(const SkinArchive& archive, const std::wstring& name,
                         std::vector<unsigned char>* bytes);

// The bytes of a skin file (layout, font list, image): from the archive when there is
// one, else from the resource folder; then the name itself as a path. False when none
// gives bytes (an empty file gives none).
bool ReadSkinFile(const SkinArchive& archive, const std::wstring& name,
                  std::vector<unsigned char>* bytes);

// The whole file; false when it does not open, is empty or is not read whole.
bool ReadWholeFile(const std::wstring& path, std::vector<unsigned char>* bytes);
