// Descriptors, reads and writes over g_systemCalls.
#include "FileDescriptor.h"
#include "NativeFile.h"

#include "NativePath.h"
#include "SystemCalls.h"
#include "SystemError.h"

#include <cerrno>

namespace qelsys {

// Opened with O_NONBLOCK, so that a FIFO without a writer returns at once to
// be refused; a regular file ignores the flag.
int OpenRegularFile(const std::string& native, struct stat& info) noexcept {
    // O_CLOEXEC keeps the descriptor out of programs started later; O_NOCTTY stops a terminal from
    // becoming the controlling one.
    int fd = g_systemCalls.open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) {
        FailFromErrno();
        return -1;
    }
    // The status comes from the open descriptor, not the path, so the object checked is the one
    // that will be read.
    bool known = g_systemCalls.fstat(fd, &info) == 0 || FailFromErrno();
    if (known && (S_ISREG(info.st_mode) || Fail(ERROR_NOT_SUPPORTED))) return fd;
    // The error is recorded before this close, which could change errno.
    g_systemCalls.close(fd);
    return -1;
}

// A short read is not taken as the end: of 10 bytes wanted, 4 may come first and 6 next. Only a
// read of zero stops early.
std::ptrdiff_t ReadFully(int fd, void* buffer, std::size_t size) noexcept {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = g_systemCalls.read(fd, out + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::ptrdiff_t>(done);
}

bool WriteFully(int fd, const void* data, std::size_t size) noexcept {
    const auto* in = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = g_systemCalls.write(fd, in, size);
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so one is supplied for the caller, and failing here
        // avoids looping without progress.
        if (written == 0) errno = EIO;
        if (written <= 0) return false;
        in += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

CFileDescriptor::~CFileDescriptor() {
    if (m_fd >= 0) g_systemCalls.close(m_fd);
}

bool CFileDescriptor::Close() noexcept {
    int fd = m_fd;
    // Forgotten before the close, so the destructor cannot close the same number again, even if
    // this close fails.
    m_fd = -1;
    return fd >= 0 && g_systemCalls.close(fd) == 0;
}

bool CNativeFile::OpenForRead(const WCHAR* path) noexcept {
    // Whatever was open goes first, so a failed open leaves the object closed with size 0.
    Close();
    if (path == nullptr || *path == 0) return Fail(ERROR_INVALID_PARAMETER);
    struct stat info {};
    int fd = -1;
    // Converting the path can allocate and throw, which must not leave a noexcept function.
    try {
        fd = OpenRegularFile(ToNativePath(path), info);
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    if (fd < 0) return false;
    m_handle = fd;
    m_size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

std::ptrdiff_t CNativeFile::Read(void* buffer, std::size_t size) noexcept {
    if (m_handle == kNoNativeHandle) return -1;
    std::ptrdiff_t got = ReadFully(static_cast<int>(m_handle), buffer, size);
    if (got < 0) FailFromErrno();
    return got;
}

// A repeated call finds no handle and closes nothing, so OpenForRead can call it unconditionally.
void CNativeFile::Close() noexcept {
    if (m_handle != kNoNativeHandle) g_systemCalls.close(static_cast<int>(m_handle));
    m_handle = kNoNativeHandle;
    m_size = 0;
}

bool ReadWholeFile(const std::string& nativePath, std::vector<unsigned char>& bytes) noexcept {
    bytes.clear();
    if (nativePath.empty()) return false;
    struct stat info {};
    // The wrapper also accepts the -1 of a failed open, which its destructor ignores; a real
    // descriptor is closed on every return below.
    CFileDescriptor file(OpenRegularFile(nativePath, info));
    if (file.Get() < 0 || info.st_size == 0) return false;
    try {
        bytes.resize(static_cast<std::size_t>(info.st_size));
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    // A file that grew since it was opened is read as it was then; one that
    // shrank, as far as it goes.
    std::ptrdiff_t got = ReadFully(file.Get(), bytes.data(), bytes.size());
    // Zero means the file was emptied after its size was taken, and is treated like an empty file.
    if (got <= 0) {
        if (got < 0) FailFromErrno();
        bytes.clear();
        return false;
    }
    // If 100 bytes were expected and 60 came, this cuts off the 40 unused zero bytes.
    bytes.resize(static_cast<std::size_t>(got));
    return true;
}

}  // namespace qelsys
