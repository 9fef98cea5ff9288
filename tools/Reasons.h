// Why a library call failed, in words: the last error it left, as the
// command says it on standard error.
#pragma once

#include "WinTypes.h"

#include <string>

namespace ilanguage {

// One reason per code, for a failure about one named file or folder.
std::string ReasonFor(DWORD code);
// Why CopyFileW failed: of its source or of its destination.
std::string CopyReason(DWORD code);

}  // namespace ilanguage
