// errno to last-error codes.
#include "SystemError.h"

#include "CodePage.h"

#include <cerrno>

namespace qelsys {

// Several errno values can share one code, so the result cannot be turned back: EACCES and EPERM
// both give ERROR_ACCESS_DENIED.
DWORD ErrorFromErrno(int error) noexcept {
    switch (error) {
        case 0: return ERROR_SUCCESS;
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM: return ERROR_ACCESS_DENIED;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EROFS: return ERROR_WRITE_PROTECT;
        case ETXTBSY:
        case EBUSY: return ERROR_BUSY;
        case EEXIST: return ERROR_ALREADY_EXISTS;
        case EISDIR: return ERROR_DIRECTORY_NOT_SUPPORTED;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case ENAMETOOLONG:
        case ERANGE: return ERROR_FILENAME_EXCED_RANGE;  // getcwd: a folder deeper than the path limit
        case EFBIG: return ERROR_FILE_TOO_LARGE;
        case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
        case EIO: return ERROR_IO_DEVICE;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case ENXIO:
        case ENODEV: return ERROR_NOT_SUPPORTED;
        default: return ERROR_GEN_FAILURE;
    }
}

bool FailFromErrno() noexcept { return Fail(ErrorFromErrno(errno)); }

bool FailCreating() noexcept { return errno == ENOENT ? Fail(ERROR_PATH_NOT_FOUND) : FailFromErrno(); }

}  // namespace qelsys
