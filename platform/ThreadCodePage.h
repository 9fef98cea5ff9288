// UTF-16 text into the calling thread's code page in two passes (the size
// first, then the text), for the library's own callers. Internal.
#pragma once

#include "WinTypes.h"

#include <string>

namespace qelsys {

// Fills narrow with count units of text (-1: up to and including its NUL)
// in the thread's code page, '?' for what it cannot hold. False when the
// conversion fails or memory runs out, with the last error saying which.
bool ToThreadCodePage(const WCHAR* text, int count, std::string& narrow) noexcept;

}  // namespace qelsys
