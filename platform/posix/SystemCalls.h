// Every call the library makes into the kernel goes through g_systemCalls,
// one table of plain function pointers in the manner of a C runtime's
// system-call layer. Nothing outside platform/posix/ calls the system
// directly, so a test can swap an entry to make one call fail with a chosen
// errno. The Windows backend has its own table of kernel32's calls.
// Internal to the library; the table is not thread-safe to change, so it is
// changed only by single-threaded tests.
#pragma once

#include <cstddef>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

struct SystemCallTable {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void* buffer, std::size_t size);
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    off_t (*lseek)(int fd, off_t offset, int whence);
    ssize_t (*copy_file_range)(int from, off_t* fromOffset, int to, off_t* toOffset, std::size_t size, unsigned flags);
    int (*ftruncate)(int fd, off_t length);
    int (*fdatasync)(int fd);
    int (*fcntl)(int fd, int command, int argument);
    int (*fstat)(int fd, struct stat* info);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    int (*faccessat)(int folderFd, const char* path, int mode, int flags);
    int (*stat)(const char* path, struct stat* info);
    int (*lstat)(const char* path, struct stat* info);
    int (*statx)(int folderFd, const char* path, int flags, unsigned mask, struct statx* info);
    char* (*realpath)(const char* path, char* resolved);
    char* (*getcwd)(char* buffer, std::size_t size);
    int (*linkat)(int fromFolderFd, const char* from, int toFolderFd, const char* to, int flags);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*mkdir)(const char* path, mode_t mode);
    DIR* (*opendir)(const char* path);
    dirent* (*readdir)(DIR* folder);
    int (*closedir)(DIR* folder);
    ssize_t (*llistxattr)(const char* path, char* names, std::size_t size);
    ssize_t (*lgetxattr)(const char* path, const char* name, void* value, std::size_t size);
    int (*fsetxattr)(int fd, const char* name, const void* value, std::size_t size, int flags);
    ssize_t (*getrandom)(void* buffer, std::size_t size, unsigned flags);
};

// The calls in use; starts as the system's own.
extern SystemCallTable g_systemCalls;
// The system's own calls, for putting an entry back.
extern const SystemCallTable g_defaultSystemCalls;
