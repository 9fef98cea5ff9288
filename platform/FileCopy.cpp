// CopyRegularFile over POSIX: a new file renamed into place, holes kept.
#include "FileCopy.h"

#include "CodePage.h"
#include "NativeFile.h"
#include "NativePath.h"
#include "SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) noexcept : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int Get() const noexcept { return m_fd; }
    // Closes now, so that a failure of the close itself is seen.
    bool Close() noexcept {
        int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Asked of copy_file_range per call (it moves at most about 2 GiB a call).
constexpr std::size_t kKernelChunk = std::size_t{1} << 30;
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

// Copies with copy_file_range until it reports the end or declines the pair
// of files (another file system, a device, a pipe); errors of the data are
// left for the block copy to meet again.
void copyInKernel(int from, int to) {
    for (;;) {
        ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, kKernelChunk, 0);
        if (copied <= 0) return;
    }
}

bool writeAll(int to, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(to, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = EIO;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Up to limit bytes (any number when negative) from each file's position,
// through a buffer; stops early at the source's end.
bool copyInBlocks(int from, int to, off_t limit) {
    std::vector<char> block(kBlockSize);
    while (limit != 0) {
        std::size_t want = limit < 0 ? block.size() : static_cast<std::size_t>(std::min<off_t>(limit, kBlockSize));
        ssize_t got = ::read(from, block.data(), want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!writeAll(to, block.data(), static_cast<std::size_t>(got))) return false;
        if (limit > 0) limit -= got;
    }
    return true;
}

// Everything from the source's position to its end, in order. Files whose
// size the kernel gives as 0 (under /proc) are read to their real end.
bool copySequentially(int from, int to) {
    copyInKernel(from, to);
    return copyInBlocks(from, to, -1);
}

// One stretch of data at the same offset in both files.
bool copyRange(int from, int to, off_t offset, off_t length) {
    off_t in = offset;
    off_t out = offset;
    off_t end = offset + length;
    while (in < end) {
        ssize_t copied = ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(end - in), 0);
        if (copied == 0) return true;  // the source became shorter
        if (copied > 0) continue;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
        // The kernel cannot copy between these two: through a buffer instead.
        return ::lseek(from, in, SEEK_SET) >= 0 && ::lseek(to, out, SEEK_SET) >= 0 && copyInBlocks(from, to, end - in);
    }
    return true;
}

// A sparse source: only its data stretches are copied, the holes stay holes
// and the copy is given the source's length at the end.
bool copyKeepingHoles(int from, int to) {
    off_t position = 0;
    for (;;) {
        off_t data = ::lseek(from, position, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // only a hole up to the end
        if (data < 0) {
            // No hole look-up on this file system: the rest in order.
            return ::lseek(from, position, SEEK_SET) >= 0 && ::lseek(to, position, SEEK_SET) >= 0 &&
                   copySequentially(from, to);
        }
        off_t hole = ::lseek(from, data, SEEK_HOLE);
        if (hole < 0 || !copyRange(from, to, data, hole - data)) return false;
        position = hole;
    }
    off_t end = ::lseek(from, 0, SEEK_END);
    return end >= 0 && ::ftruncate(to, end) == 0;
}

bool copyData(int from, int to, const struct stat& source) {
    // st_blocks counts 512-byte units whatever the file system's block size.
    bool sparse = source.st_blocks * 512 < source.st_size;
    return sparse ? copyKeepingHoles(from, to) : copySequentially(from, to);
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the copy lands: the destination itself, or the file a symbolic link
// destination points to. False for a dangling link or a loop of links.
bool resolveTarget(const std::string& destination, std::string& target) {
    struct stat info {};
    if (::lstat(destination.c_str(), &info) != 0) {
        target = destination;
        if (errno == ENOENT) return true;
        return errno == ENOTDIR ? Fail(ERROR_PATH_NOT_FOUND) : FailFromErrno();
    }
    if (!S_ISLNK(info.st_mode)) {
        target = destination;
        return true;
    }
    char* resolved = ::realpath(destination.c_str(), nullptr);
    if (resolved == nullptr) return Fail(ERROR_CANT_RESOLVE_FILENAME);
    target = resolved;
    std::free(resolved);
    return true;
}

// A FIFO or a device cannot be replaced, so the copy is written into it; if
// the name has meanwhile become a regular file, nothing is written.
bool copyIntoSpecialFile(int from, const std::string& target) {
    Descriptor to(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (to.Get() < 0 || ::fstat(to.Get(), &info) != 0) return FailFromErrno();
    if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return Fail(ERROR_SHARING_VIOLATION);
    return (copySequentially(from, to.Get()) && to.Close()) || FailFromErrno();
}

// True when an existing regular file may be replaced: the caller could open
// it for writing, and it is not the source. Checked on the opened file, so
// a name swapped in between is seen.
bool mayReplace(const std::string& target, const struct stat& source) {
    Descriptor probe(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (probe.Get() < 0 || ::fstat(probe.Get(), &info) != 0) return FailFromErrno();
    // Not a regular file any more: the name was swapped since it was looked at.
    if (!S_ISREG(info.st_mode) || sameFile(info, source)) return Fail(ERROR_SHARING_VIOLATION);
    return true;
}

// A new file with an unguessable name in folder, created with mode (the
// kernel takes the umask off); its name goes to path.
int createTemporary(const std::string& folder, mode_t mode, std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned long long random = 0;
        if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
        char name[32];
        std::snprintf(name, sizeof name, "/.~copy-%016llx", random);
        path = folder + name;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool replaceWithCopy(int from, const struct stat& source, const std::string& target, bool replacing) {
    std::string temporary;
    Descriptor to(createTemporary(folderOf(target), source.st_mode & 0777, temporary));
    if (to.Get() < 0) return errno == ENOENT || errno == ENOTDIR ? Fail(ERROR_PATH_NOT_FOUND) : FailFromErrno();
    // What the destination held is only given up for a copy that is on disk.
    if (copyData(from, to.Get(), source) && (!replacing || ::fdatasync(to.Get()) == 0) && to.Close() &&
        ::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    FailFromErrno();  // errno is still that of the step that failed
    ::unlink(temporary.c_str());
    return false;
}

bool copyNative(const std::string& sourcePath, const std::string& destination) {
    struct stat source {};
    Descriptor from(OpenRegularFile(sourcePath, source));
    // A source in a folder that is not there is a source that does not exist.
    if (from.Get() < 0) return GetLastError() == ERROR_PATH_NOT_FOUND ? Fail(ERROR_FILE_NOT_FOUND) : false;

    std::string target;
    if (!resolveTarget(destination, target)) return false;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) {
        if (errno != ENOENT) return errno == ENOTDIR ? Fail(ERROR_PATH_NOT_FOUND) : FailFromErrno();
        return replaceWithCopy(from.Get(), source, target, false);
    }
    if (S_ISDIR(existing.st_mode)) return Fail(ERROR_DIRECTORY_NOT_SUPPORTED);
    if (!S_ISREG(existing.st_mode)) return copyIntoSpecialFile(from.Get(), target);
    return mayReplace(target, source) && replaceWithCopy(from.Get(), source, target, true);
}

}  // namespace

bool CopyRegularFile(const WCHAR* source, const WCHAR* destination) noexcept {
    if (source == nullptr || destination == nullptr || *source == 0 || *destination == 0)
        return Fail(ERROR_INVALID_PARAMETER);
    try {
        return copyNative(ToNativePath(source), ToNativePath(destination));
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}
