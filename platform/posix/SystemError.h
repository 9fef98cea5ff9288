// The system's error numbers as the platform's last-error codes, for the
// file operations that report why they failed. Internal to the library.
#pragma once

#include "Fail.h"
#include "WinTypes.h"

namespace qelsys {

// The code for an errno value: ENOENT gives ERROR_FILE_NOT_FOUND, ENOSPC
// ERROR_DISK_FULL, and so on; one without a closer code ERROR_GEN_FAILURE.
DWORD ErrorFromErrno(int error) noexcept;

// Fail with the code for the current errno.
bool FailFromErrno() noexcept;
// The same for a call that makes a name: ENOENT there means that a folder
// of the path is missing, as the platform says it, not the name itself.
bool FailCreating() noexcept;

}  // namespace qelsys
