#pragma once
// The small rules of an interactive install run, apart from the window.
#include <windows.h>

#include <string>

// The folder an install-path text names, read as Windows reads it: its environment
// variables expanded as the script functions expand paths (empty when that does not fit
// in 259 characters), forward slashes turned into backslashes, trailing backslashes
// removed (a drive root keeps its own).
std::wstring InstallFolderOfText(const std::wstring& text);

// True when folder has the form X:\name[\name...]: a drive letter, a colon and a
// backslash, then names (at least one; a drive root alone does not do) that are not
// empty, hold no character below 32 nor any of < > : " / | ? *, and end in neither a
// blank nor a dot.
bool IsPlainFolderPath(const std::wstring& folder);

// The lengths of the payload's names that bound the install folder's own: its longest
// entry name and its longest folder path (both below the install folder).
struct PayloadNameLengths {
  size_t longestEntry = 0;
  size_t longestFolder = 0;
};

// The running executable's payload's, read from the archive header; zeros when there
// is no payload or its header cannot be read.
PayloadNameLengths PayloadNameLengthsOfModule();

// True when every file of the payload fits below folder in 259 characters and every
// folder it makes in 247 (what CreateDirectoryW takes without the long-path form).
bool PayloadFitsBelow(const std::wstring& folder, const PayloadNameLengths& lengths);

// True when the install may take folder as its own: not a folder Windows names, and
// either not there yet, or an empty folder, or one holding an earlier install of this
// product (its Uninst.dar1, the mark the uninstall goes by).
bool IsFolderTheInstallMayOwn(const std::wstring& folder);

// True when an install can go into folder: a plain path (IsPlainFolderPath) below
// which the payload fits (PayloadFitsBelow), one the install may own when ownable
// (IsFolderTheInstallMayOwn), that can be made with its missing parents and in which a
// probe file can be created. The checks that need no file system come first; the
// folders made for the check are removed again whatever its outcome, so that nothing
// is left behind until the install itself makes the folder.
bool CheckInstallFolder(const std::wstring& folder, const PayloadNameLengths& lengths, bool ownable);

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
