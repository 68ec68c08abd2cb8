// fileside_bench PAYLOAD.7Z: the file side of an extraction alone. Decodes every
// block of the archive into memory first, then writes its entries in archive order
// through the installer's own EntryWriter (the same Windows calls per file and
// folder) into a new folder under the temporary folder, and prints
// "seconds <writing>" and "folder <path>", for bench/extract-bench.sh.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "7z.h"
#include "7zCrc.h"
#include "tests/harness/harness.h"
#include "utility/quorscriptengine/entrywriter.h"
#include "utility/quorscriptengine/extract7z.h"
#include "utility/quorscriptengine/extractalloc.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: fileside_bench PAYLOAD.7Z\n");
    return 2;
  }
  std::string archive = qtest::ReadFileBytes(argv[1]);
  if (archive.empty()) {
    fprintf(stderr, "fileside_bench: cannot read the payload\n");
    return 2;
  }
  CrcGenerateTable();
  MemoryInStream stream;
  MemoryInStream_Init(&stream, archive.data(), static_cast<UInt32>(archive.size()));
  std::vector<Byte> lookBuffer(1 << 18);
  CLookToRead2 look = {};
  LookToRead2_CreateVTable(&look, False);
  look.realStream = &stream.vt;
  look.buf = lookBuffer.data();
  look.bufSize = lookBuffer.size();
  LookToRead2_INIT(&look);
  CSzArEx db;
  SzArEx_Init(&db);
  if (SzArEx_Open(&db, &look.vt, &kExtractAlloc, &kExtractAlloc) != SZ_OK) {
    fprintf(stderr, "fileside_bench: not an archive\n");
    return 1;
  }
  std::vector<std::vector<Byte>> blocks(db.db.NumFolders);
  for (UInt32 f = 0; f < db.db.NumFolders; ++f) {
    blocks[f].resize(static_cast<size_t>(SzAr_GetFolderUnpackSize(&db.db, f)));
    LookToRead2_INIT(&look);
    if (SzAr_DecodeFolder(&db.db, f, &look.vt, db.dataPos, blocks[f].data(), blocks[f].size(),
                          &kExtractAlloc) != SZ_OK) {
      fprintf(stderr, "fileside_bench: block %u does not decode\n", f);
      return 1;
    }
  }

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"quor-fileside-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  const size_t nameStart = folder.size() + 1;
  std::vector<wchar_t> name;
  std::wstring path;

  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  EntryWriter writer(ExtractError{});
  for (UInt32 i = 0; i < db.NumFiles; ++i) {
    name.resize(SzArEx_GetFileNameUtf16(&db, i, nullptr));
    SzArEx_GetFileNameUtf16(&db, i, reinterpret_cast<UInt16*>(name.data()));
    path.assign(folder).append(L"\\").append(name.data());
    std::replace(path.begin() + nameStart, path.end(), L'/', L'\\');
    if (SzArEx_IsDir(&db, i)) {
      writer.CreateFolder(path, nameStart);
      continue;
    }
    const Byte* bytes = nullptr;
    const UInt32 f = db.FileToFolder[i];
    if (f != static_cast<UInt32>(-1))
      bytes = blocks[f].data() + (db.UnpackPositions[i] - db.UnpackPositions[db.FolderToFile[f]]);
    const size_t size = static_cast<size_t>(SzArEx_GetFileSize(&db, i));
    bool skipped = false;
    if (writer.WriteFile(path, nameStart, bytes, size, EntryFactsOf(db, i), &skipped) != SZ_OK) {
      fprintf(stderr, "fileside_bench: cannot write %ls\n", path.c_str());
      return 1;
    }
  }
  QueryPerformanceCounter(&end);
  SzArEx_Free(&db, &kExtractAlloc);
  printf("seconds %.3f\nfolder %s\n", double(end.QuadPart - start.QuadPart) / frequency.QuadPart,
         qtest::Narrow(folder).c_str());
  return 0;
}
