#pragma once
// Makes a link to a folder for the tests: a junction where the platform makes one,
// else (Wine) a symbolic link made on the host, which Wine shows as a reparse point.
#include <string>

namespace qtest {
// True when link now exists and carries FILE_ATTRIBUTE_REPARSE_POINT.
bool MakeFolderLink(const std::wstring& link, const std::wstring& target);
}
