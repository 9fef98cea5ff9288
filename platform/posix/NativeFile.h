// Reading and writing files named by native paths, over g_systemCalls: the
// one open for reading, the one read loop and the one write loop of the
// library. CNativeFile reads what the library's readers read (text checks,
// message files) and ReadWholeFile reads font files. Only regular files are
// opened for reading, so a folder, a FIFO or a device never blocks or fails
// half-way.
#pragma once

#include "WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stat;

// A read-only descriptor on the native path when it names a regular file,
// with its status in info; else -1 and the last error says why
// (ERROR_NOT_SUPPORTED: a folder or special file). Never blocks on a FIFO.
int OpenRegularFile(const std::string& native, struct stat& info) noexcept;

// Reads until size bytes or the end of the file, again after a signal; the
// count read, or -1 with errno on a read error.
std::ptrdiff_t ReadFully(int fd, void* buffer, std::size_t size) noexcept;
// Writes every byte, again after a signal or a short write; false with errno.
bool WriteFully(int fd, const void* data, std::size_t size) noexcept;

// Owns a descriptor; closes it when it goes.
class CFileDescriptor {
public:
    explicit CFileDescriptor(int fd = -1) noexcept : m_fd(fd) {}
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    ~CFileDescriptor();
    int Get() const noexcept { return m_fd; }
    // Closes now, so that a failure of the close itself is seen.
    bool Close() noexcept;

private:
    int m_fd;
};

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
    bool OpenForRead(const std::string& native) noexcept;
    bool IsOpen() const noexcept { return m_fd >= 0; }
    // Fills buffer as far as the file allows; the count read (less than size
    // only at the end of the file), or -1 on a read error with the last
    // error set.
    std::ptrdiff_t Read(void* buffer, std::size_t size) noexcept;
    // The file's size when it was opened.
    std::uint64_t GetSize() const noexcept { return m_size; }
    void Close() noexcept;

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

// Reads a whole regular file into bytes, for readers that want it in memory
// (font files): read, not mapped, so a file that shrinks or changes while
// it is in use cannot raise SIGBUS or change under the reader. The same rule
// as CNativeFile: nothing but a regular file is opened. False (bytes
// emptied) for anything else, an empty file, or a read error.
bool ReadWholeFile(const std::string& nativePath, std::vector<unsigned char>& bytes) noexcept;
