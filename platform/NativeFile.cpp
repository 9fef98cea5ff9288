// CNativeFile over open(2)/read(2), CMappedFile over mmap(2).
#include "NativeFile.h"

#include "NativePath.h"
#include "SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Opened with O_NONBLOCK, so that a FIFO without a writer returns at once to
// be refused; regular files ignore the flag.
int OpenRegularFile(const std::string& native, struct stat& info) noexcept {
    // O_NOCTTY keeps a terminal opened by this name from becoming the controlling one. The type is
    // then checked on the descriptor, so renaming the path in between cannot change the answer.
    int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOTDIR) Fail(ERROR_PATH_NOT_FOUND);
        else FailFromErrno();
        return -1;
    }
    bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!regular) {
        Fail(ERROR_NOT_SUPPORTED);
        ::close(fd);
        return -1;
    }
    return fd;
}

bool CNativeFile::OpenForRead(const WCHAR* path) noexcept {
    // Closing first means that a failed open leaves the object closed with size 0, not still
    // holding the earlier file.
    Close();
    if (path == nullptr || *path == 0) return Fail(ERROR_INVALID_PARAMETER);
    std::string native;
    try {
        native = ToNativePath(path);
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    struct stat info {};
    m_fd = OpenRegularFile(native, info);
    if (m_fd < 0) return false;
    m_size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

std::ptrdiff_t CNativeFile::Read(void* buffer, std::size_t size) noexcept {
    if (m_fd < 0) return -1;
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    // read may return fewer bytes than asked, so the loop goes on until the buffer is full or the
    // file ends. A count below size therefore means the end was reached.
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

CMappedFile::~CMappedFile() {
    if (m_pData != nullptr) ::munmap(m_pData, m_size);
}

bool CMappedFile::Open(const std::string& nativePath) noexcept {
    // A second Open is refused, as overwriting m_pData would lose the only pointer to the earlier
    // mapping.
    if (m_pData != nullptr || nativePath.empty()) return false;
    struct stat info {};
    int fd = OpenRegularFile(nativePath, info);
    if (fd < 0) return false;
    // mmap rejects a length of 0, so an empty file is reported as a failure. The mapping outlives
    // the descriptor, which can be closed at once.
    void* data = info.st_size > 0 ? ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0)
                                  : MAP_FAILED;
    ::close(fd);
    if (data == MAP_FAILED) return false;
    m_pData = data;
    m_size = static_cast<std::size_t>(info.st_size);
    return true;
}
