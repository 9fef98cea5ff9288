// Replacing a file's contents so that a failure leaves no trace: the new
// contents go to a new file beside the one they replace, flushed, and take
// its place only once complete; a replaced file keeps its attributes and
// security (ReplaceFileW). Behind the file copy, the shortcut files and the
// duplicated-string report.
#pragma once

#include "FileHandle.h"
#include "FileWrite.h"
#include "WinTypes.h"

#include <functional>
#include <string>

namespace qelsys {

// Writes the new contents to the new file; false with the last error set.
using FileFiller = std::function<bool(HANDLE file)>;

// Gives destination (a native path) the contents fill writes. Refused,
// with nothing written: a folder (ERROR_DIRECTORY_NOT_SUPPORTED), a
// read-only file (ERROR_ACCESS_DENIED), a link where kind asks for a
// regular file only (ERROR_BAD_FILE_TYPE), and, when source is given, the
// file it describes under any name (ERROR_SHARING_VIOLATION); a link is
// otherwise written through to its target. On failure the last error says
// why (ERROR_PATH_NOT_FOUND: no destination folder, ERROR_DISK_FULL, ...).
bool ReplaceFileContents(const std::wstring& destination, Destination kind, const BY_HANDLE_FILE_INFORMATION* source,
                         const FileFiller& fill);

// Writes every byte; false with the last error set.
bool WriteFully(HANDLE file, const void* data, std::size_t size) noexcept;

}  // namespace qelsys
