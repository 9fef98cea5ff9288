// The system's own calls behind g_systemCalls. open takes a fixed third
// argument here, so that every entry has one plain signature.
#include "SystemCalls.h"

#include <cstdio>
#include <cstdlib>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

int openPath(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int fcntlInt(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }

}  // namespace

constexpr SystemCallTable g_defaultSystemCalls = {
    .open = openPath,
    .close = ::close,
    .read = ::read,
    .write = ::write,
    .lseek = ::lseek,
    .copy_file_range = ::copy_file_range,
    .ftruncate = ::ftruncate,
    .fdatasync = ::fdatasync,
    .fcntl = fcntlInt,
    .fstat = ::fstat,
    .fchown = ::fchown,
    .fchmod = ::fchmod,
    .faccessat = ::faccessat,
    .stat = ::stat,
    .lstat = ::lstat,
    .statx = ::statx,
    .realpath = ::realpath,
    .getcwd = ::getcwd,
    .linkat = ::linkat,
    .rename = ::rename,
    .unlink = ::unlink,
    .mkdir = ::mkdir,
    .opendir = ::opendir,
    .readdir = ::readdir,
    .closedir = ::closedir,
    .llistxattr = ::llistxattr,
    .lgetxattr = ::lgetxattr,
    .fsetxattr = ::fsetxattr,
    .getrandom = ::getrandom,
};

// Constant-initialised, so that it is ready before any other static object
// of the library can need it.
constinit SystemCallTable g_systemCalls = g_defaultSystemCalls;
