#pragma once
// The skin archive reader: a zip archive in memory or in a file, entries found
// ignoring letter case.
#include <string>
#include <vector>

typedef void* HZIP;

// The memory stays the caller's and must outlive the archive. Null on failure.
// password: null or empty for none; its entries are read with it in the ANSI code
// page (WideToAnsi).
HZIP ZipOpenMemory(const void* data, unsigned size, const wchar_t* password);
HZIP ZipOpenFile(const std::wstring& path, const wchar_t* password);
void ZipClose(HZIP zip);

// Entry names use forward slashes (callers turn backslashes into slashes).
// True when the entry exists; its unpacked size goes to *size.
bool ZipFindEntry(HZIP zip, const std::wstring& name, unsigned* size);
// True when the entry exists, is not empty and unpacks whole (or the reader
// reports more data) into *data.
bool ZipReadEntry(HZIP zip, const std::wstring& name, std::vector<unsigned char>* data);
// The names of every entry, in archive order (names stored as UTF-8 or, without the
// UTF-8 flag, in the ANSI code page).
bool ZipListEntries(HZIP zip, std::vector<std::wstring>* names);
