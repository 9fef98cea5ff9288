// ReplaceFile over g_systemCalls: a new file in the destination's folder,
// unnamed (O_TMPFILE) where the file system allows it, else under an
// unguessable name; filled, flushed, given the old file's attributes, then
// renamed into place.
#include "FileReplace.h"

#include "FileDescriptor.h"
#include "NativePath.h"
#include "SystemCalls.h"
#include "SystemError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qelsys {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the contents land: the destination itself, or the file a symbolic
// link destination points to. False for a dangling link or a loop of links,
// and for any link when only a regular file may stand there.
bool resolveTarget(const std::string& destination, Destination kind, std::string& target) {
    struct stat info {};
    if (g_systemCalls.lstat(destination.c_str(), &info) != 0) {
        target = destination;
        return errno == ENOENT || FailFromErrno();
    }
    if (!S_ISLNK(info.st_mode)) {
        target = destination;
        return true;
    }
    if (kind == Destination::kRegularFileOnly) return Fail(ERROR_BAD_FILE_TYPE);
    char* resolved = g_systemCalls.realpath(destination.c_str(), nullptr);
    if (resolved == nullptr) return Fail(ERROR_CANT_RESOLVE_FILENAME);
    target = resolved;
    std::free(resolved);
    return true;
}

// A character device, or a FIFO that a program reads, cannot be replaced,
// so the contents are written into it in order. Opened without waiting: a
// FIFO nobody reads is refused at once instead of blocking for ever.
bool fillSpecialFile(const std::string& target, const FileFiller& fill) {
    CFileDescriptor to(g_systemCalls.open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0));
    if (to.Get() < 0) return errno == ENXIO ? Fail(ERROR_PIPE_NOT_CONNECTED) : FailFromErrno();
    struct stat info {};
    if (g_systemCalls.fstat(to.Get(), &info) != 0) return FailFromErrno();
    // The name was swapped since it was looked at.
    if (!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) return Fail(ERROR_SHARING_VIOLATION);
    int flags = g_systemCalls.fcntl(to.Get(), F_GETFL, 0);
    if (flags < 0 || g_systemCalls.fcntl(to.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return FailFromErrno();
    return (fill(to.Get(), true) && to.Close()) || FailFromErrno();
}

// The existing regular file, as it is when the replacement starts: refused
// when it is the source or the caller may not write it. Looked at through a
// descriptor that asks for no access, so a running program or a file the
// caller may not read is not refused by the look itself.
bool examineExisting(const std::string& target, const struct stat* source, struct stat& existing) {
    CFileDescriptor look(g_systemCalls.open(target.c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW, 0));
    if (look.Get() < 0 || g_systemCalls.fstat(look.Get(), &existing) != 0) return FailFromErrno();
    // Not a regular file any more: the name was swapped since it was looked at.
    if (!S_ISREG(existing.st_mode) || (source != nullptr && sameFile(existing, *source)))
        return Fail(ERROR_SHARING_VIOLATION);
    if (g_systemCalls.faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return FailFromErrno();
    return true;
}

// Other names of the same file keep seeing it: the new contents are written
// into it, from an emptied start, as cp writes through a hard link.
bool fillInPlace(const std::string& target, const struct stat& existing, const FileFiller& fill) {
    CFileDescriptor to(g_systemCalls.open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0));
    struct stat info {};
    if (to.Get() < 0 || g_systemCalls.fstat(to.Get(), &info) != 0) return FailFromErrno();
    if (!sameFile(info, existing)) return Fail(ERROR_SHARING_VIOLATION);
    return (g_systemCalls.ftruncate(to.Get(), 0) == 0 && fill(to.Get(), false) &&
            g_systemCalls.fdatasync(to.Get()) == 0 && to.Close()) ||
           FailFromErrno();
}

// A name not yet used in folder, for the new file.
bool temporaryName(const std::string& folder, std::string& path) {
    unsigned long long random = 0;
    if (g_systemCalls.getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return false;
    char name[32];
    std::snprintf(name, sizeof name, "/.~copy-%016llx", random);
    path = folder + name;
    return true;
}

// The new file, created with mode (the kernel takes the umask off): unnamed
// where the file system can, else under a temporary name given in path.
int createNew(const std::string& folder, mode_t mode, std::string& path) {
    path.clear();
    int fd = g_systemCalls.open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    // Not supported by this file system (or kernel): a named file instead.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!temporaryName(folder, path)) return -1;
        fd = g_systemCalls.open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Gives an unnamed file a temporary name, now that it is complete.
bool nameUnnamed(int fd, const std::string& folder, std::string& path) {
    char procPath[64];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!temporaryName(folder, path)) return false;
        if (g_systemCalls.linkat(AT_FDCWD, procPath, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        // Without /proc, the descriptor itself (allowed to root).
        if (errno == ENOENT && g_systemCalls.linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != EEXIST) break;
    }
    path.clear();
    return false;
}

// Extended attributes the caller may not set (security.* of another label,
// trusted.*) or the file system does not keep are left off.
bool isUnsettable(int error) { return error == EPERM || error == EACCES || error == ENOTSUP || error == EINVAL; }

// Every extended attribute of the old file, POSIX ACLs among them, onto fd.
bool copyAttributes(const std::string& from, int fd) {
    ssize_t size = g_systemCalls.llistxattr(from.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::vector<char> names(static_cast<std::size_t>(size));
    size = g_systemCalls.llistxattr(from.c_str(), names.data(), names.size());
    if (size < 0) return false;
    for (std::size_t at = 0; at < static_cast<std::size_t>(size);
         at += std::char_traits<char>::length(&names[at]) + 1) {
        const char* name = &names[at];
        ssize_t length = g_systemCalls.lgetxattr(from.c_str(), name, nullptr, 0);
        std::vector<char> value(length > 0 ? static_cast<std::size_t>(length) : 0);
        if (length > 0) length = g_systemCalls.lgetxattr(from.c_str(), name, value.data(), value.size());
        if (length < 0) {
            if (errno == ENODATA) continue;  // removed meanwhile
            return false;
        }
        if (g_systemCalls.fsetxattr(fd, name, value.data(), static_cast<std::size_t>(length), 0) != 0 &&
            !isUnsettable(errno))
            return false;
    }
    return true;
}

// The replacement takes the old file's owner and group where the caller
// may give them (root, or a group the caller is in), its mode bits (set-id
// bits only with the old owner), and its extended attributes.
bool takeAttributes(const std::string& old, const struct stat& existing, int fd) {
    if (g_systemCalls.fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        if (errno != EPERM) return false;
        if (g_systemCalls.fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0 && errno != EPERM) return false;
    }
    struct stat now {};
    if (g_systemCalls.fstat(fd, &now) != 0) return false;
    bool sameOwner = now.st_uid == existing.st_uid && now.st_gid == existing.st_gid;
    mode_t mode = existing.st_mode & (sameOwner ? 07777 : 01777);
    return g_systemCalls.fchmod(fd, mode) == 0 && copyAttributes(old, fd);
}

bool replaceByRename(const std::string& target, mode_t mode, const struct stat* existing, const FileFiller& fill) {
    std::string folder = folderOf(target);
    std::string temporary;
    CFileDescriptor to(createNew(folder, mode, temporary));
    if (to.Get() < 0) return FailCreating();
    // What the destination held is only given up for contents that are on disk.
    bool done = false;
    try {
        done = fill(to.Get(), false) && (existing == nullptr || takeAttributes(target, *existing, to.Get())) &&
               (existing == nullptr || g_systemCalls.fdatasync(to.Get()) == 0) &&
               (!temporary.empty() || nameUnnamed(to.Get(), folder, temporary)) && to.Close() &&
               g_systemCalls.rename(temporary.c_str(), target.c_str()) == 0;
    } catch (...) {
        // Out of memory for the attributes: no named part is left behind either.
        if (!temporary.empty()) g_systemCalls.unlink(temporary.c_str());
        throw;
    }
    if (done) return true;
    FailFromErrno();  // errno is still that of the step that failed
    if (!temporary.empty()) g_systemCalls.unlink(temporary.c_str());
    return false;
}

}  // namespace

bool WriteWholeFile(const char16_t* path, const std::string& bytes, Destination kind) noexcept {
    try {
        std::string native = ToNativePath(path);
        if (native.empty()) return Fail(ERROR_PATH_NOT_FOUND);
        return ReplaceFile(native, kind, 0666, nullptr,
                           [&](int fd, bool) { return WriteFully(fd, bytes.data(), bytes.size()); });
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

bool ReplaceFile(const std::string& destination, Destination kind, mode_t mode, const struct stat* source,
                 const FileFiller& fill) {
    std::string target;
    if (!resolveTarget(destination, kind, target)) return false;
    struct stat existing {};
    if (g_systemCalls.stat(target.c_str(), &existing) != 0) {
        if (errno != ENOENT) return FailFromErrno();
        return replaceByRename(target, mode, nullptr, fill);
    }
    if (S_ISDIR(existing.st_mode)) return Fail(ERROR_DIRECTORY_NOT_SUPPORTED);
    if (!S_ISREG(existing.st_mode)) {
        bool writable = S_ISCHR(existing.st_mode) || S_ISFIFO(existing.st_mode);
        if (kind == Destination::kRegularFileOnly || !writable) return Fail(ERROR_BAD_FILE_TYPE);
        return fillSpecialFile(target, fill);
    }
    if (!examineExisting(target, source, existing)) return false;
    if (existing.st_nlink > 1) return fillInPlace(target, existing, fill);
    return replaceByRename(target, mode, &existing, fill);
}

}  // namespace qelsys
