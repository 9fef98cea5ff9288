// The shell's light-weight path functions the library calls: pure text
// functions over backslash paths that never touch the file system.
//
// Every output buffer holds MAX_PATH units. A result that would not fit, its
// NUL included, gives FALSE and leaves the empty text in the buffer; nothing
// is ever written past MAX_PATH units.
#pragma once

#include "WinTypes.h"

// The relative path from `from` to `to`, found by their common prefix of
// whole components compared without regard to case. An attribute holding
// FILE_ATTRIBUTE_DIRECTORY says the path names a folder, otherwise a file:
//   c:\a\b\path (folder), c:\a\x\y\file (file) => ..\..\x\y\file
//   c:\a (folder), c:\a\x.txt (file)           => .\x.txt
// FALSE when they share no prefix (other drive, other UNC share, or only a
// leading backslash in common).
BOOL PathRelativePathToW(LPWSTR buffer, LPCWSTR from, DWORD fromAttributes, LPCWSTR to, DWORD toAttributes);

// FALSE for a path that starts with a backslash or a drive letter and colon.
BOOL PathIsRelativeW(LPCWSTR path);

// The path with its "." and ".." components resolved; ".." never removes the
// root (C:\, \, \\server\share\):
//   A:\name_1\.\name_2\..\name_3 => A:\name_1\name_3
//   C:\..                        => C:\ (the root stays)
BOOL PathCanonicalizeW(LPWSTR buffer, LPCWSTR path);
