// The calling thread's last error: why the last call that failed failed, as
// the file operations and conversions of the library leave it (the
// ERROR_... codes of WinTypes.h).
#pragma once

#include "QelExport.h"
#include "WinTypes.h"

QEL_MSG_API DWORD GetLastError() noexcept;
QEL_MSG_API void SetLastError(DWORD error) noexcept;
