// Folders named by library paths: listed, asked about and created. Each
// system backend implements them over its own calls.
#pragma once

#include "CString.h"

#include <vector>

namespace qelsys {

// Every name in the folder the library can name, "." and ".." included, in
// the system's order. False when the folder cannot be opened or read to its
// end; names then holds nothing.
bool ReadFolderNames(const CString& folder, std::vector<CString>& names);

// The attributes (FILE_ATTRIBUTE_...) of what the path names, or
// INVALID_FILE_ATTRIBUTES with the last error set.
DWORD ReadAttributes(const CString& path);
// Creates one folder; false with the last error set, ERROR_ALREADY_EXISTS
// when anything of that name is there.
bool CreateFolder(const CString& path);

}  // namespace qelsys
