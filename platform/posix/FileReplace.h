// Replacing a file's contents so that a failure leaves no trace: the new
// contents go to a new file beside the one they replace and are renamed
// over it only once complete, with what the old file carried (owner, group,
// mode, extended attributes). Behind the file copy, the shortcut files and
// the duplicated-string report.
#pragma once

#include "FileWrite.h"

#include <functional>
#include <string>
#include <sys/types.h>

struct stat;

namespace qelsys {

// Writes the new contents to the descriptor, from its start; sequential
// when the descriptor cannot seek (a device or a pipe), so nothing may be
// skipped as a hole. False with errno on failure.
using FileFiller = std::function<bool(int fd, bool sequential)>;

// Gives destination the contents fill writes. A new file gets mode less the
// umask. A replaced file keeps its owner and group (where the caller may set
// them), its mode and its extended attributes; one with other hard links is
// written through in place, as cp does, so every name sees the new contents.
// Where the file system allows, the new file has no name until complete.
// Refused, with nothing written: a folder, a dangling link, a block device, a
// socket, a FIFO no program reads, a file the caller may not write, and (when
// source is given) the file source describes under any name or link. On
// failure the last error says why: ERROR_DIRECTORY_NOT_SUPPORTED,
// ERROR_CANT_RESOLVE_FILENAME, ERROR_SHARING_VIOLATION (the source itself),
// ERROR_BAD_FILE_TYPE (a special file, or a link where only a regular file
// may stand), ERROR_PIPE_NOT_CONNECTED,
// ERROR_BUSY (a running program or a mount point), ERROR_PATH_NOT_FOUND (no
// destination folder), ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ERROR_IO_DEVICE, ...
bool ReplaceFile(const std::string& destination, Destination kind, mode_t mode, const struct stat* source,
                 const FileFiller& fill);

}  // namespace qelsys
