#include "quorinstaller/appinstance.h"

// Not built yet: every instance runs as the first one.
std::wstring MakeObjectName(const std::wstring& baseName, int number) {
  return number ? baseName + std::to_wstring(number) : baseName;
}

HANDLE CreateAppInstance(const std::wstring&, int) { return nullptr; }
