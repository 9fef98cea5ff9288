// Handles over g_systemCalls: the one open for reading and the one open for
// asking about a file of the Windows backend, as FileDescriptor.h is POSIX's.
#pragma once

#include "WinTypes.h"

#include <string>

namespace qelsys {

// Owns a handle; closes it through g_systemCalls when it goes.
class CFileHandle {
public:
    explicit CFileHandle(HANDLE handle = INVALID_HANDLE_VALUE) noexcept : m_handle(handle) {}
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    ~CFileHandle() { Close(); }
    HANDLE Get() const noexcept { return m_handle; }
    bool IsOpen() const noexcept { return m_handle != INVALID_HANDLE_VALUE; }
    // Lets the handle go to its new owner, who closes it.
    HANDLE Release() noexcept;
    // Closes now, so that a failure of the close itself is seen.
    bool Close() noexcept;

private:
    HANDLE m_handle;
};

// A handle for reading the native path when it names a file on disk, with
// its facts in info; else INVALID_HANDLE_VALUE and the last error says why
// (ERROR_NOT_SUPPORTED: a folder, a device or a pipe).
HANDLE OpenRegularFile(const std::wstring& native, BY_HANDLE_FILE_INFORMATION& info) noexcept;

// A handle that reads nothing, for asking what the path names (a folder
// too); INVALID_HANDLE_VALUE with the last error when there is nothing.
HANDLE OpenForQuery(const std::wstring& native) noexcept;

}  // namespace qelsys
