#pragma once
// Process-wide tables of the resource sets: key text to image descriptor text and
// key text to colour, and the current set number (0 at first). Controls with key
// lists look their keys up here when switched to a set.
#include <windows.h>

#include <map>
#include <string>

class CResourceManager {
 public:
  static CResourceManager& GetInstance();

  void AddImage(const std::wstring& key, const std::wstring& descriptor);
  void AddColor(const std::wstring& key, DWORD color);
  // The empty text / colour 0 for a missing key.
  std::wstring GetImage(const std::wstring& key) const;
  DWORD GetColor(const std::wstring& key) const;
  unsigned GetCurrentSet() const { return m_currentSet; }
  void SetCurrentSet(unsigned set) { m_currentSet = set; }
  void Clear();

 private:
  CResourceManager() = default;
  std::map<std::wstring, std::wstring> m_images;
  std::map<std::wstring, DWORD> m_colors;
  unsigned m_currentSet = 0;
};
