// mingw-w64's GDI+ C++ wrappers keep StringFormat::GenericDefault() and
// GenericTypographic() in two variables that the program must define once.
extern "C" {
void* _GdipStringFormatCachedGenericDefault = nullptr;
void* _GdipStringFormatCachedGenericTypographic = nullptr;
}
