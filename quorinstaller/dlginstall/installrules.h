#pragma once
// The small rules of an interactive install run, apart from the window.
#include <windows.h>

#include <string>

// True when path has a drive letter and the folder exists afterwards (created with its
// missing parents when needed).
bool IsUsableInstallFolder(const std::wstring& path);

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
