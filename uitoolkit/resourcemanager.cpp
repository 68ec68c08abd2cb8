#include "uitoolkit/resourcemanager.h"

CResourceManager& CResourceManager::GetInstance() {
  static CResourceManager instance;
  return instance;
}

void CResourceManager::AddImage(const std::wstring& key, const std::wstring& descriptor) {
  m_images[key] = descriptor;
}

void CResourceManager::AddColor(const std::wstring& key, DWORD color) { m_colors[key] = color; }

std::wstring CResourceManager::GetImage(const std::wstring& key) const {
  auto it = m_images.find(key);
  return it == m_images.end() ? std::wstring() : it->second;
}

DWORD CResourceManager::GetColor(const std::wstring& key) const {
  auto it = m_colors.find(key);
  return it == m_colors.end() ? 0 : it->second;
}

void CResourceManager::Clear() {
  m_images.clear();
  m_colors.clear();
  m_currentSet = 0;
}
