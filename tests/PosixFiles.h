// Files only a POSIX system has, for the tests of how the library meets them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

// Special files that exist but are no regular files.
inline void MakeFifo(const std::string& native) { ASSERT_EQ(::mkfifo(native.c_str(), 0644), 0); }

// A socket file: it exists, and open(2) refuses it even for root.
inline void MakeSocketFile(const std::string& native) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(native.size(), sizeof address.sun_path);
    native.copy(address.sun_path, native.size());
    int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);
    ASSERT_EQ(bound, 0);
}

}  // namespace testsupport
