// Reading a file named by a library path: the one reader of the text checks
// and the message files. Only regular files are opened, so a folder, a FIFO
// or a device never blocks or fails half-way. Each system backend implements
// it over its own calls.
#pragma once

#include "WinTypes.h"

#include <cstddef>
#include <cstdint>

namespace qelsys {

// A file as the system names it: a descriptor or a handle; -1 for none.
using NativeHandle = std::intptr_t;
constexpr NativeHandle kNoNativeHandle = -1;

class CNativeFile {
public:
    CNativeFile() noexcept = default;
    CNativeFile(const CNativeFile&) = delete;
    CNativeFile& operator=(const CNativeFile&) = delete;
    ~CNativeFile() { Close(); }

    // Opens path for reading when it names a regular file; false otherwise
    // (missing, not regular, no permission, null path), with the last error
    // saying which (ERROR_NOT_SUPPORTED: a folder or special file).
    bool OpenForRead(const WCHAR* path) noexcept;
    bool IsOpen() const noexcept { return m_handle != kNoNativeHandle; }
    // Fills buffer as far as the file allows; the count read (less than size
    // only at the end of the file), or -1 on a read error with the last
    // error set.
    std::ptrdiff_t Read(void* buffer, std::size_t size) noexcept;
    // The file's size when it was opened.
    std::uint64_t GetSize() const noexcept { return m_size; }
    void Close() noexcept;

private:
    NativeHandle m_handle = kNoNativeHandle;
    std::uint64_t m_size = 0;
};

}  // namespace qelsys
