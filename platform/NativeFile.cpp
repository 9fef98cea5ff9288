// CNativeFile over open(2)/read(2).
#include "NativeFile.h"

#include "NativePath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool CNativeFile::OpenForRead(const WCHAR* path) noexcept {
    Close();
    if (path == nullptr || *path == 0) return false;
    std::string native;
    try {
        native = ToNativePath(path);
    } catch (...) {
        return false;
    }
    // O_NONBLOCK so that opening a FIFO without a writer returns at once; it
    // is refused right after, and regular files ignore the flag.
    int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

std::ptrdiff_t CNativeFile::Read(void* buffer, std::size_t size) noexcept {
    if (m_fd < 0) return -1;
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = ::read(m_fd, out + done, size - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::ptrdiff_t>(done);
}

void CNativeFile::Close() noexcept {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}
