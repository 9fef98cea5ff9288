// Replacing a file's contents so that a failure leaves no trace: the new
// contents go to a new file beside the one they replace and are renamed
// over it only once complete. Behind the file copy and the shortcut files.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

struct stat;

// Writes the new contents to the descriptor; false with errno on failure.
using FileFiller = std::function<bool(int fd)>;

// Gives destination (for a symbolic link, the file it points to) the
// contents fill writes. A new file gets mode less the umask. A destination
// that is a FIFO or a device is written into, as it cannot be replaced.
// Refused, with nothing written: a folder, a dangling link, a file the
// caller may not write, and (when source is given) the file source
// describes under any name or link. On failure the last error says why:
// ERROR_DIRECTORY_NOT_SUPPORTED, ERROR_CANT_RESOLVE_FILENAME,
// ERROR_SHARING_VIOLATION, ERROR_PATH_NOT_FOUND (no destination folder),
// ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ERROR_IO_DEVICE, ...
bool ReplaceFile(const std::string& destination, mode_t mode, const struct stat* source, const FileFiller& fill);

// ReplaceFile with these bytes, for a library path; a new file is readable
// and writable by all, less the umask.
bool WriteWholeFile(const char16_t* path, const std::string& bytes) noexcept;
