#pragma once
// Text crossing between the scripts (UTF-8) and Windows (UTF-16).
#include <string>

// UTF-16 to UTF-8; null gives the empty string. Malformed input becomes U+FFFD.
std::string Utf16ToUtf8(const wchar_t* text);
// UTF-8 to UTF-16; null gives the empty string. Malformed input becomes U+FFFD.
std::wstring Utf8ToUtf16(const char* text);

// UTF-16 to the thread's ANSI code page (CP_THREAD_ACP) and back; characters the
// code page lacks become its default character.
std::string Utf16ToThreadAnsi(const std::wstring& text);
std::wstring ThreadAnsiToUtf16(const char* text);

inline std::string Utf16ToUtf8(const std::wstring& text) { return Utf16ToUtf8(text.c_str()); }
inline std::wstring Utf8ToUtf16(const std::string& text) { return Utf8ToUtf16(text.c_str()); }
