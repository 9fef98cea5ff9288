// The one place where a library path becomes a path for kernel32's wide
// calls: '/' becomes '\', and a path past MAX_PATH takes the \\?\ form
// (\\?\UNC\ for a share), which lifts the limit; a relative one is made
// full first, as that form must be.
#pragma once

#include "WinTypes.h"

#include <string>

namespace qelsys {

std::wstring ToNativePath(const WCHAR* path);  // null gives ""
// path made full by GetFullPathNameW (a relative or drive-relative one
// against the current folders); as it is when that fails.
std::wstring FullNativePath(const std::wstring& path);

}  // namespace qelsys
