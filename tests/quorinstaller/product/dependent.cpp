// Test product library that imports a library lying beside it, as a product's
// libraries often do; loaded by full path it must find that companion.
extern "C" __declspec(dllimport) int QCompanionValue();
extern "C" __declspec(dllexport) int QDependentValue() { return QCompanionValue() + 1; }
