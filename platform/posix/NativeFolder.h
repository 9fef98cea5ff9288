// Folders over g_systemCalls: listing the names in one, making one.
#pragma once

#include <string>
#include <vector>

// Every name in the folder, "." and ".." included, in the system's order.
// False when the folder cannot be opened or read to its end; names then
// holds nothing.
bool ReadFolderNames(const std::string& native, std::vector<std::string>& names);
// Makes one folder; the parent must exist. False with the last error set:
// ERROR_ALREADY_EXISTS, ERROR_PATH_NOT_FOUND (no parent), ERROR_ACCESS_DENIED, ...
bool MakeFolder(const std::string& native) noexcept;
