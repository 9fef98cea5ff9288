// Listing a folder named by a library path. Each system backend implements
// it over its own calls.
#pragma once

#include "CString.h"

#include <vector>

// Every name in the folder the library can name, "." and ".." included, in
// the system's order. False when the folder cannot be opened or read to its
// end; names then holds nothing.
bool ReadFolderNames(const CString& folder, std::vector<CString>& names);
