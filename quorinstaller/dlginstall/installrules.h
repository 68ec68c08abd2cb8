#pragma once
// The small rules of an interactive install run, apart from the window.
#include <windows.h>

#include <string>

// The folder an install-path text names: its environment variables expanded as the
// script functions expand paths (empty when that does not fit in 259 characters), then
// one trailing backslash removed (WithoutTrailingBackslash).
std::wstring InstallFolderOfText(const std::wstring& text);

// True when folder has the form X:\name[\name...]: a drive letter, a colon and a
// backslash, then names (at least one; a drive root alone does not do) that are not
// empty, hold no character below 32 nor any of < > : " / | ? *, and end in neither a
// blank nor a dot.
bool IsPlainFolderPath(const std::wstring& folder);

// True when an install can go into folder, whose payload's longest entry name has
// longestEntry characters: folder is a plain path (IsPlainFolderPath), folder\entry
// keeps to 259 characters, folder names no file, it exists afterwards (made with its
// missing parents) and a probe file can be created in it and removed. The checks that
// need no file system come first; the folders made for a check that fails are removed
// again, those of a check that passes stay.
bool PrepareInstallFolder(const std::wstring& folder, size_t longestEntry);

// The length of the longest entry name in the running executable's payload, read from
// the archive header; 0 when there is no payload or its header cannot be read.
size_t PayloadLongestEntryName();

// path without one trailing backslash; a drive root such as D:\ keeps its own.
std::wstring WithoutTrailingBackslash(const std::wstring& path);

// Total free bytes of the drive named by the first two characters of path; 0 when
// they can not be read.
ULONGLONG FreeBytesOfDrive(const std::wstring& path);

// The needed size read from the start of text as an unsigned 64-bit decimal ("%I64u");
// 0 when text does not start with a number.
ULONGLONG ParseNeededBytes(const std::wstring& text);

// The text of the not-enough-space box for need bytes, in MB with two decimals.
std::wstring NotEnoughSpaceText(ULONGLONG need);

// The progress text for a progress value: "安装中...  (75％)".
std::wstring ProgressLabelText(int value);

// The script's progress pace for a payload of size bytes.
unsigned ProgressElapse(DWORD payloadSize);
