// The file copy behind CopyFileW: the source is never written, and a failed
// copy leaves the destination as it was. Internal to the library.
#pragma once

#include "WinTypes.h"

// Copies the regular file source to destination, replacing what is there.
// The copy is written to a new file beside the file it replaces (for a
// destination that is a symbolic link, the file it points to) and renamed
// over it only once complete, so a failure leaves no trace. Refused, with
// nothing written: a source that is not a regular file; a destination that
// is the source under any name or link, a folder, a dangling link, or a
// file the caller may not write. A destination that is a FIFO or a device
// is written into, as it cannot be replaced. The copy gets the source's
// permission bits less the umask, and keeps its holes. On failure the last
// error says why: ERROR_FILE_NOT_FOUND (no source), ERROR_NOT_SUPPORTED (the
// source is a folder or special file), ERROR_SHARING_VIOLATION (the
// destination is the source), ERROR_DIRECTORY_NOT_SUPPORTED (the destination
// is a folder), ERROR_CANT_RESOLVE_FILENAME (a dangling link),
// ERROR_PATH_NOT_FOUND (no destination folder), ERROR_ACCESS_DENIED,
// ERROR_WRITE_PROTECT, ERROR_DISK_FULL, ERROR_FILE_TOO_LARGE, ERROR_IO_DEVICE,
// ERROR_INVALID_PARAMETER (a null or empty path).
bool CopyRegularFile(const WCHAR* source, const WCHAR* destination) noexcept;
