// Test library that a product library needs beside it (see dependent.cpp).
extern "C" __declspec(dllexport) int QCompanionValue() { return 41; }
