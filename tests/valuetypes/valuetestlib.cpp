// A library for the call-object tests: undecorated stdcall and cdecl exports (linked
// with --kill-at), many arguments, each result kind, out-parameters, last error.
#include <windows.h>

#include <cstdint>
#include <cstring>

#define EXPORT extern "C" __declspec(dllexport)
#define TEN_WORDS uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5, uint32_t a6, \
                  uint32_t a7, uint32_t a8, uint32_t a9, uint32_t a10

namespace {
int Store(uint32_t* out, TEN_WORDS) {
  const uint32_t words[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10};
  std::memcpy(out, words, sizeof(words));
  return 10;
}
}  // namespace

// Writes its ten words to out[0..9] in parameter order; returns 10.
EXPORT int __stdcall StdStore(uint32_t* out, TEN_WORDS) { return Store(out, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10); }
EXPORT int __cdecl CdeclStore(uint32_t* out, TEN_WORDS) { return Store(out, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10); }

EXPORT uint32_t __stdcall ReturnWord(uint32_t word) { return word; }
EXPORT const char* __stdcall ReturnAnsi() { return "ansi text"; }
EXPORT const wchar_t* __stdcall ReturnWide() { return L"wide text"; }

// Sets the last error and fails.
EXPORT BOOL __stdcall FailWith(DWORD code) {
  SetLastError(code);
  return FALSE;
}

// Out-parameters at odd offsets: int16 -2 at 1, uint32 0xDEADBEEF at 3, int8 -1 at 7.
EXPORT BOOL __stdcall FillRecord(uint8_t* record) {
  int16_t a = -2;
  uint32_t b = 0xDEADBEEF;
  std::memcpy(record + 1, &a, 2);
  std::memcpy(record + 3, &b, 4);
  record[7] = 0xFF;
  return TRUE;
}

// Fills count units with 'x', no terminator.
EXPORT void __cdecl FillAnsi(char* text, int count) { std::memset(text, 'x', count); }
EXPORT void __cdecl FillWide(wchar_t* text, int count) {
  for (int i = 0; i < count; ++i) text[i] = L'x';
}
