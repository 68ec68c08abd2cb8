#include "statreport/mirelstatmodule.h"

// Not built yet: there is no statistics library to bind.
bool MirelStatModule::Init(const std::wstring&, const std::wstring&) { return false; }
void MirelStatModule::Uninit() {}
