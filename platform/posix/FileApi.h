// The C runtime's and the kernel's file calls the library makes: path
// splitting, attributes and folder creation.
#pragma once

#include "WinTypes.h"

#include <cerrno>
#include <cstddef>

// The splitter's part sizes, each with its terminator.
constexpr std::size_t _MAX_DRIVE = 3;
constexpr std::size_t _MAX_DIR = 256;
constexpr std::size_t _MAX_FNAME = 256;
constexpr std::size_t _MAX_EXT = 256;

// The C runtime's sized splitter: splits a path into drive ("C:", an ASCII
// letter and a colon), folder (with its leading and trailing separators, '\'
// or '/'), file name and extension (with its dot):
//   C:\Links\app.lnk => C: + \Links\ + app + .lnk
// A part may be skipped with a null buffer and size 0. Returns 0, or ERANGE
// when a part does not fit its buffer (EINVAL for a null path, or a null
// buffer with a size); on failure every given buffer is left empty.
int _wsplitpath_s(const WCHAR* path, WCHAR* drive, std::size_t driveSize, WCHAR* dir, std::size_t dirSize, WCHAR* fname,
                  std::size_t fnameSize, WCHAR* ext, std::size_t extSize);

// FILE_ATTRIBUTE_* bits of the file or folder, or INVALID_FILE_ATTRIBUTES
// when it cannot be examined (the last error says why). Read-only: no write permission bit; hidden:
// the name starts with a period; a folder carries DIRECTORY, a file ARCHIVE.
DWORD GetFileAttributesW(const WCHAR* path);
// Creates one folder; the parent must exist. securityAttributes must be null.
// On failure the last error is ERROR_ALREADY_EXISTS, ERROR_PATH_NOT_FOUND (no
// parent), ERROR_ACCESS_DENIED, ...
BOOL CreateDirectoryW(const WCHAR* path, const void* securityAttributes);
