// Writing a whole file so that a failure leaves no trace: the new contents
// go to a new file beside the one they replace and take its place only once
// complete. Behind the shortcut files and the duplicated-string report; each
// system backend implements it over its own calls.
#pragma once

#include "WinTypes.h"

#include <string>

namespace qelsys {

// What may stand at the destination.
enum class Destination {
    // A symbolic link is followed; a character device, or a FIFO a program
    // reads, is written in order, as it cannot be replaced.
    kAnyFile,
    // Only a regular file or nothing: a link or a special file is refused.
    kRegularFileOnly,
};

// Gives the file at path these bytes; a replaced file keeps what it carried
// (the backend's FileReplace.h says what). A new file is readable and
// writable by all less the umask on POSIX, and has the folder's default
// security on Windows. False with the last error set when nothing was written.
bool WriteWholeFile(const WCHAR* path, const std::string& bytes, Destination kind = Destination::kAnyFile) noexcept;

}  // namespace qelsys
