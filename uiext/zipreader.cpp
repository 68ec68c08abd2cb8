#include "uiext/zipreader.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "ioapi.h"
#include "iowin32.h"
#include "unzip.h"
#include "utility/base/envhelper.h"
#include "utility/base/textconv.h"

namespace {

// An open archive: the minizip handle, the password for its entries and, for an
// archive in memory, the caller's bytes.
struct ZipArchive {
  unzFile file = nullptr;
  std::string password;
  const unsigned char* data = nullptr;
  ZPOS64_T size = 0;
};

struct MemoryStream {
  const ZipArchive* archive;
  ZPOS64_T pos;
};

voidpf ZCALLBACK MemOpen(voidpf opaque, const void*, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  return new MemoryStream{static_cast<const ZipArchive*>(opaque), 0};
}

uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* s = static_cast<MemoryStream*>(stream);
  ZPOS64_T left = s->pos < s->archive->size ? s->archive->size - s->pos : 0;
  uLong n = left < size ? static_cast<uLong>(left) : size;
  if (n) std::memcpy(buf, s->archive->data + s->pos, n);
  s->pos += n;
  return n;
}

uLong ZCALLBACK MemWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->pos; }

long ZCALLBACK MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<MemoryStream*>(stream);
  ZPOS64_T base;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = s->pos; break;
    case ZLIB_FILEFUNC_SEEK_END: base = s->archive->size; break;
    default: return -1;
  }
  // minizip passes negative offsets from the end as wrapped unsigned values.
  ZPOS64_T target = base + offset;
  if (target > s->archive->size) return -1;
  s->pos = target;
  return 0;
}

int ZCALLBACK MemClose(voidpf, voidpf stream) {
  delete static_cast<MemoryStream*>(stream);
  return 0;
}

int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

ZipArchive* AsArchive(HZIP zip) { return static_cast<ZipArchive*>(zip); }

// Makes the entry current, ignoring letter case. Names are tried as UTF-8 (how
// current packers store them) and, when not plain ASCII, in the ANSI code page.
bool Locate(unzFile file, const std::wstring& name) {
  if (name.empty()) return false;
  const int kIgnoreCase = 2;
  if (unzLocateFile(file, Utf16ToUtf8(name).c_str(), kIgnoreCase) == UNZ_OK) return true;
  for (wchar_t c : name) {
    if (c > 0x7F) return unzLocateFile(file, Utf16ToThreadAnsi(name).c_str(), kIgnoreCase) == UNZ_OK;
  }
  return false;
}

bool CurrentSize(unzFile file, unsigned* size) {
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return false;
  if (info.uncompressed_size > 0xFFFFFFFFu) return false;
  *size = static_cast<unsigned>(info.uncompressed_size);
  return true;
}

HZIP Adopt(ZipArchive* archive, unzFile file) {
  if (!file) {
    delete archive;
    return nullptr;
  }
  archive->file = file;
  return archive;
}

}  // namespace

HZIP ZipOpenMemory(const void* data, unsigned size, const wchar_t* password) {
  if (!data || size == 0) return nullptr;
  auto* archive = new ZipArchive;
  archive->data = static_cast<const unsigned char*>(data);
  archive->size = size;
  archive->password = WideToAnsi(password);
  zlib_filefunc64_def funcs;
  funcs.zopen64_file = MemOpen;
  funcs.zread_file = MemRead;
  funcs.zwrite_file = MemWrite;
  funcs.ztell64_file = MemTell;
  funcs.zseek64_file = MemSeek;
  funcs.zclose_file = MemClose;
  funcs.zerror_file = MemError;
  funcs.opaque = archive;
  return Adopt(archive, unzOpen2_64("membuffer", &funcs));
}

HZIP ZipOpenFile(const std::wstring& path, const wchar_t* password) {
  if (path.empty()) return nullptr;
  auto* archive = new ZipArchive;
  archive->password = WideToAnsi(password);
  zlib_filefunc64_def funcs;
  fill_win32_filefunc64W(&funcs);
  return Adopt(archive, unzOpen2_64(path.c_str(), &funcs));
}

void ZipClose(HZIP zip) {
  ZipArchive* archive = AsArchive(zip);
  if (!archive) return;
  unzClose(archive->file);
  delete archive;
}

bool ZipFindEntry(HZIP zip, const std::wstring& name, unsigned* size) {
  ZipArchive* archive = AsArchive(zip);
  unsigned found = 0;
  if (!archive || !Locate(archive->file, name) || !CurrentSize(archive->file, &found)) return false;
  if (size) *size = found;
  return true;
}

bool ZipReadEntry(HZIP zip, const std::wstring& name, std::vector<unsigned char>* data) {
  ZipArchive* archive = AsArchive(zip);
  unsigned size = 0;
  if (!data || !archive || !Locate(archive->file, name) || !CurrentSize(archive->file, &size) ||
      size == 0)
    return false;
  unzFile file = archive->file;
  int opened = archive->password.empty()
                   ? unzOpenCurrentFile(file)
                   : unzOpenCurrentFilePassword(file, archive->password.c_str());
  if (opened != UNZ_OK) return false;
  // The stored size is only a claim: the buffer grows with what really unpacks, so an
  // entry that claims gigabytes costs what it holds, and memory that runs out fails
  // the read instead of throwing.
  std::vector<unsigned char> bytes;
  unsigned done = 0;
  bool whole = true;
  try {
    const unsigned kStep = 1u << 20;
    while (done < size) {
      unsigned want = std::min(size - done, kStep);
      bytes.resize(done + want);
      int n = unzReadCurrentFile(file, bytes.data() + done, want);
      if (n <= 0) break;
      done += static_cast<unsigned>(n);
    }
  } catch (const std::bad_alloc&) {
    whole = false;
  }
  // Closing after a whole read checks the CRC: a damaged entry (or a wrong
  // password) fails here.
  int closed = unzCloseCurrentFile(file);
  if (!whole || done != size || closed != UNZ_OK) return false;
  data->swap(bytes);
  return true;
}

bool ZipListEntries(HZIP zip, std::vector<std::wstring>* names) {
  ZipArchive* archive = AsArchive(zip);
  if (!archive || !names) return false;
  names->clear();
  const uLong kUtf8Flag = 1u << 11;
  for (int result = unzGoToFirstFile(archive->file); result == UNZ_OK;
       result = unzGoToNextFile(archive->file)) {
    unz_file_info64 info;
    char name[1024];
    if (unzGetCurrentFileInfo64(archive->file, &info, name, sizeof(name), nullptr, 0, nullptr, 0) !=
        UNZ_OK)
      return false;
    name[sizeof(name) - 1] = '\0';  // a longer name comes cut and unterminated
    names->push_back((info.flag & kUtf8Flag) ? Utf8ToUtf16(name) : ThreadAnsiToUtf16(name));
  }
  return true;
}
