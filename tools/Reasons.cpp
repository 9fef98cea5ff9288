// The words for each last-error code the file operations leave.
#include "Reasons.h"

namespace ilanguage {

// Turns a last-error code into a short phrase, without capital or full stop, to stand inside a
// longer message. ReasonFor speaks of one file as "it". A copy involves two files, so CopyReason
// first picks out the codes for which it can say whether the source or the destination is meant,
// and passes the others on to ReasonFor. Both work from the code they are given and do not read
// the last error themselves.
std::string ReasonFor(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND: return "it does not exist";
        case ERROR_BAD_FORMAT: return "it has no byte order mark";  // the one format check a file meets
        case ERROR_PATH_NOT_FOUND: return "its folder does not exist";
        case ERROR_ACCESS_DENIED: return "permission denied";
        case ERROR_NOT_SUPPORTED: return "it is a folder or a special file";
        case ERROR_DIRECTORY_NOT_SUPPORTED: return "it is a folder";
        case ERROR_ALREADY_EXISTS: return "a file of that name exists";
        case ERROR_INVALID_NAME: return "the name is empty";
        case ERROR_DISK_FULL: return "no space left on the device";
        case ERROR_WRITE_PROTECT: return "the file system is read-only";
        case ERROR_FILE_TOO_LARGE: return "the file is too large for the file system";
        case ERROR_FILENAME_EXCED_RANGE: return "a name in the path is too long";
        case ERROR_CANT_RESOLVE_FILENAME: return "a symbolic link leads nowhere or in a loop";
        case ERROR_SHARING_VIOLATION: return "it is in use, or changed while it was used";
        case ERROR_BUSY: return "it is in use (a running program or a mount point)";
        case ERROR_BAD_FILE_TYPE: return "it is a special file that cannot be written";
        case ERROR_PIPE_NOT_CONNECTED: return "it is a pipe that no program reads";
        case ERROR_IO_DEVICE: return "an input or output error";
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return "out of memory";
        case ERROR_INVALID_PARAMETER: return "an empty or invalid argument";
        // A code without words keeps its number, so the result is never empty: 1234 gives "system
        // error 1234".
        default: return "system error " + std::to_string(code);
    }
}

std::string CopyReason(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND: return "the source does not exist";
        case ERROR_NOT_SUPPORTED: return "the source is a folder or a special file";
        case ERROR_BAD_FILE_TYPE: return "the destination is a special file that cannot take a copy";
        // The same code means "in use" in ReasonFor; the cases here come first, so their wording
        // wins for a copy.
        case ERROR_SHARING_VIOLATION: return "the destination is the source itself";
        case ERROR_PATH_NOT_FOUND: return "the destination's folder does not exist";
        case ERROR_DIRECTORY_NOT_SUPPORTED: return "the destination is a folder";
        case ERROR_CANT_RESOLVE_FILENAME: return "the destination is a symbolic link that leads nowhere";
        // These phrases do not say which of the two files is meant: a denied access reads just
        // "permission denied".
        default: return ReasonFor(code);
    }
}

}  // namespace ilanguage
