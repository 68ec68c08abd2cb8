#pragma once
// Text crossing between the scripts (UTF-8) and Windows (UTF-16).
#include <string>

// UTF-16 to UTF-8; null gives the empty string. Malformed input becomes U+FFFD.
std::string Utf16ToUtf8(const wchar_t* text);
// UTF-8 to UTF-16; null gives the empty string. Malformed input becomes U+FFFD.
std::wstring Utf8ToUtf16(const char* text);

inline std::string Utf16ToUtf8(const std::wstring& text) { return Utf16ToUtf8(text.c_str()); }
inline std::wstring Utf8ToUtf16(const std::string& text) { return Utf8ToUtf16(text.c_str()); }

// Text in the thread's ANSI code page (CP_THREAD_ACP); characters it lacks become its
// default character.
std::string WideToThreadAnsi(const std::wstring& text);
std::wstring ThreadAnsiToWide(const char* text);
