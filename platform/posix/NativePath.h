// The one place where a library path becomes an operating-system path.
//
// Library paths keep the Windows rules (backslash separators, UTF-16). The
// native form is UTF-8 with each backslash turned into '/', so
// \tmp\lang\ko.txt and /tmp/lang/ko.txt name the same file. The conversion
// is CString::ToNativeName, so a name read from the system as bytes that are
// not UTF-8 (CString::FromNativeName) names the same file again.
#pragma once

#include "WinTypes.h"

#include <string>

namespace qelsys {

std::string ToNativePath(const WCHAR* path);  // null gives ""

}  // namespace qelsys
