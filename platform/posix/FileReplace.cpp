// ReplaceFile over g_systemCalls: a new file with an unguessable name in the
// destination's folder, flushed, then renamed into place.
#include "FileReplace.h"

#include "NativeFile.h"
#include "NativePath.h"
#include "SystemCalls.h"
#include "SystemError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the contents land: the destination itself, or the file a symbolic
// link destination points to. False for a dangling link or a loop of links.
bool resolveTarget(const std::string& destination, std::string& target) {
    struct stat info {};
    if (g_systemCalls.lstat(destination.c_str(), &info) != 0) {
        target = destination;
        return errno == ENOENT || FailFromErrno();
    }
    if (!S_ISLNK(info.st_mode)) {
        target = destination;
        return true;
    }
    char* resolved = g_systemCalls.realpath(destination.c_str(), nullptr);
    if (resolved == nullptr) return Fail(ERROR_CANT_RESOLVE_FILENAME);
    target = resolved;
    std::free(resolved);
    return true;
}

// A FIFO or a device cannot be replaced, so the contents are written into
// it; if the name has meanwhile become a regular file, nothing is written.
bool fillSpecialFile(const std::string& target, const FileFiller& fill) {
    CFileDescriptor to(g_systemCalls.open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY, 0));
    struct stat info {};
    if (to.Get() < 0 || g_systemCalls.fstat(to.Get(), &info) != 0) return FailFromErrno();
    if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return Fail(ERROR_SHARING_VIOLATION);
    return (fill(to.Get()) && to.Close()) || FailFromErrno();
}

// True when an existing regular file may be replaced: the caller could open
// it for writing, and it is not the source. Checked on the opened file, so
// a name swapped in between is seen.
bool mayReplace(const std::string& target, const struct stat* source) {
    CFileDescriptor probe(g_systemCalls.open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0));
    struct stat info {};
    if (probe.Get() < 0 || g_systemCalls.fstat(probe.Get(), &info) != 0) return FailFromErrno();
    // Not a regular file any more: the name was swapped since it was looked at.
    if (!S_ISREG(info.st_mode) || (source != nullptr && sameFile(info, *source))) return Fail(ERROR_SHARING_VIOLATION);
    return true;
}

// A new file with an unguessable name in folder, created with mode (the
// kernel takes the umask off); its name goes to path.
int createTemporary(const std::string& folder, mode_t mode, std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned long long random = 0;
        if (g_systemCalls.getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
        char name[32];
        std::snprintf(name, sizeof name, "/.~copy-%016llx", random);
        path = folder + name;
        int fd = g_systemCalls.open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool replaceByRename(const std::string& target, mode_t mode, const FileFiller& fill, bool replacing) {
    std::string temporary;
    CFileDescriptor to(createTemporary(folderOf(target), mode, temporary));
    if (to.Get() < 0) return FailCreating();
    // What the destination held is only given up for contents that are on disk.
    if (fill(to.Get()) && (!replacing || g_systemCalls.fdatasync(to.Get()) == 0) && to.Close() &&
        g_systemCalls.rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    FailFromErrno();  // errno is still that of the step that failed
    g_systemCalls.unlink(temporary.c_str());
    return false;
}

}  // namespace

bool WriteWholeFile(const char16_t* path, const std::string& bytes) noexcept {
    try {
        std::string native = ToNativePath(path);
        if (native.empty()) return Fail(ERROR_PATH_NOT_FOUND);
        return ReplaceFile(native, 0666, nullptr, [&](int fd) { return WriteFully(fd, bytes.data(), bytes.size()); });
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

bool ReplaceFile(const std::string& destination, mode_t mode, const struct stat* source, const FileFiller& fill) {
    std::string target;
    if (!resolveTarget(destination, target)) return false;
    struct stat existing {};
    if (g_systemCalls.stat(target.c_str(), &existing) != 0) {
        if (errno != ENOENT) return FailFromErrno();
        return replaceByRename(target, mode, fill, false);
    }
    if (S_ISDIR(existing.st_mode)) return Fail(ERROR_DIRECTORY_NOT_SUPPORTED);
    if (!S_ISREG(existing.st_mode)) return fillSpecialFile(target, fill);
    return mayReplace(target, source) && replaceByRename(target, mode, fill, true);
}
