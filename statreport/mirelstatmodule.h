#pragma once
// The statistics module: binds the maker's statistics library and reports actions.
#include <string>

#include "statreport/csinglet.h"

class MirelStatModule : public CSingleT<MirelStatModule> {
 public:
  // False when the library is missing or failing; the install goes on without it.
  bool Init(const std::wstring& productKey, const std::wstring& dispatchHost);
  // Lets the running job end, drops the rest, shuts the library down.
  void Uninit();

 private:
  friend class CSingleT<MirelStatModule>;
  MirelStatModule() = default;
};
