// OpenRegularFile and CNativeFile: reading a file named by a library path, for the library's own
// readers (text checks, message files); CMappedFile for font files. Only regular files are opened, so a
// folder, a FIFO or a device never blocks or fails half-way.
#pragma once

#include "WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct stat;

// A read-only descriptor on the native path when it names a regular file,
// with its status in info; else -1 and the last error says why
// (ERROR_NOT_SUPPORTED: a folder or special file). Never blocks on a FIFO.
int OpenRegularFile(const std::string& native, struct stat& info) noexcept;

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
    bool IsOpen() const noexcept { return m_fd >= 0; }
    // Fills buffer as far as the file allows; the count read (less than size
    // only at the end of the file), or -1 on a read error.
    std::ptrdiff_t Read(void* buffer, std::size_t size) noexcept;
    // The file's size when it was opened.
    std::uint64_t GetSize() const noexcept { return m_size; }
    void Close() noexcept;

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

// A whole regular file mapped read-only, for readers that want it in memory
// (font files); the same rule as CNativeFile: nothing else is opened.
class CMappedFile {
public:
    CMappedFile() noexcept = default;
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;
    ~CMappedFile();

    // False when nativePath names no regular file, an empty one, or one that
    // cannot be mapped.
    bool Open(const std::string& nativePath) noexcept;
    const unsigned char* GetData() const noexcept { return static_cast<const unsigned char*>(m_pData); }
    std::size_t GetSize() const noexcept { return m_size; }

private:
    void* m_pData = nullptr;
    std::size_t m_size = 0;
};
