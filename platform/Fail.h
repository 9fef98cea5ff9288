// The one way a failing check reports why: the calling thread's last error.
#pragma once

#include "LastError.h"
#include "WinTypes.h"

namespace qelsys {

// Sets the calling thread's last error to code and returns false, so that
// a failing check reads "return Fail(ERROR_...)".
inline bool Fail(DWORD code) noexcept {
    SetLastError(code);
    return false;
}

}  // namespace qelsys
