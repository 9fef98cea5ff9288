// Descriptors over g_systemCalls: the one open for reading, the one read
// loop and the one write loop of the POSIX backend.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct stat;

namespace qelsys {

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

// Reads a whole regular file into bytes, for readers that want it in memory
// (font files): read, not mapped, so a file that shrinks or changes while
// it is in use cannot raise SIGBUS or change under the reader. The same rule
// as CNativeFile: nothing but a regular file is opened. False (bytes
// emptied) for anything else, an empty file, or a read error.
bool ReadWholeFile(const std::string& nativePath, std::vector<unsigned char>& bytes) noexcept;

}  // namespace qelsys
