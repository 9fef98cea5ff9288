// The file copy behind CopyFileW: the source is never written, and a failed
// copy leaves the destination as it was. Internal to the library.
#pragma once

#include "WinTypes.h"

namespace qelsys {

// Copies the regular file source to destination, replacing what is there
// by the backend's replacement rules (its FileReplace.h): the copy has no
// name until it is complete and then takes the place of the old file, which
// keeps what it carried (on POSIX owner, group, mode and extended
// attributes, and a new file gets the source's permission bits less the
// umask; on Windows attributes and security, by ReplaceFileW). On POSIX
// holes are kept, except in a device or a pipe, which is written in order.
// Refused, with nothing written: a source that is not a regular file, and
// what the replacement refuses. On failure the last error says why:
// ERROR_FILE_NOT_FOUND (no source), ERROR_NOT_SUPPORTED (the source is a
// folder or special file), ERROR_BAD_FILE_TYPE (the destination is a
// special file that cannot take a copy), ERROR_SHARING_VIOLATION (the
// destination is the source), ERROR_BUSY (in use: a running program
// written through a link, or a mount point), ERROR_PIPE_NOT_CONNECTED (a
// FIFO no program reads), ERROR_DIRECTORY_NOT_SUPPORTED (the destination
// is a folder), ERROR_CANT_RESOLVE_FILENAME (a dangling link),
// ERROR_PATH_NOT_FOUND (no destination folder), ERROR_ACCESS_DENIED,
// ERROR_WRITE_PROTECT, ERROR_DISK_FULL, ERROR_FILE_TOO_LARGE,
// ERROR_IO_DEVICE, ERROR_INVALID_PARAMETER (a null or empty path).
bool CopyRegularFile(const WCHAR* source, const WCHAR* destination) noexcept;

}  // namespace qelsys
