// File calls over POSIX: open, identity checks, kernel copy, attributes, mkdir.
#include "FileApi.h"

#include "CFileStatus.h"
#include "CString.h"
#include "NativePath.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool isSeparator(WCHAR c) {
    return c == u'\\' || c == u'/';
}

// Copies part into buffer when it fits with its terminator.
bool putPart(std::u16string_view part, WCHAR* buffer, std::size_t size) {
    if (buffer == nullptr) return true;
    if (part.size() + 1 > size) return false;
    part.copy(buffer, part.size());
    buffer[part.size()] = 0;
    return true;
}

void clearPart(WCHAR* buffer, std::size_t size) {
    if (buffer != nullptr && size > 0) buffer[0] = 0;
}

// Asked of copy_file_range per call (it moves at most about 2 GiB a call);
// the block copy finishes whatever it leaves.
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
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool copyInBlocks(int from, int to) {
    std::vector<char> block(kBlockSize);
    for (;;) {
        ssize_t got = ::read(from, block.data(), block.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!writeAll(to, block.data(), static_cast<std::size_t>(got))) return false;
    }
}

}  // namespace

int _wsplitpath(const WCHAR* path, WCHAR* drive, std::size_t driveSize, WCHAR* dir, std::size_t dirSize,
                WCHAR* fname, std::size_t fnameSize, WCHAR* ext, std::size_t extSize) {
    clearPart(drive, driveSize);
    clearPart(dir, dirSize);
    clearPart(fname, fnameSize);
    clearPart(ext, extSize);
    bool badBuffer = (drive == nullptr && driveSize != 0) || (dir == nullptr && dirSize != 0) ||
                     (fname == nullptr && fnameSize != 0) || (ext == nullptr && extSize != 0);
    if (path == nullptr || badBuffer) return EINVAL;

    std::u16string_view rest(path);
    std::u16string_view drivePart;
    if (rest.size() >= 2 && rest[1] == u':') {
        drivePart = rest.substr(0, 2);
        rest.remove_prefix(2);
    }
    std::size_t lastSeparator = std::u16string_view::npos;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (isSeparator(rest[i])) lastSeparator = i;
    }
    std::size_t nameStart = lastSeparator == std::u16string_view::npos ? 0 : lastSeparator + 1;
    std::u16string_view dirPart = rest.substr(0, nameStart);
    std::u16string_view leaf = rest.substr(nameStart);
    std::size_t dot = leaf.rfind(u'.');
    std::u16string_view namePart = dot == std::u16string_view::npos ? leaf : leaf.substr(0, dot);
    std::u16string_view extPart = dot == std::u16string_view::npos ? std::u16string_view() : leaf.substr(dot);

    if (putPart(drivePart, drive, driveSize) && putPart(dirPart, dir, dirSize) &&
        putPart(namePart, fname, fnameSize) && putPart(extPart, ext, extSize)) {
        return 0;
    }
    clearPart(drive, driveSize);
    clearPart(dir, dirSize);
    clearPart(fname, fnameSize);
    clearPart(ext, extSize);
    return ERANGE;
}

// Opening a FIFO for reading waits for a writer, so a reader opens without
// waiting and then reads as usual; what it opened is checked by the caller.
static std::FILE* openForReading(const std::string& native, const std::string& mode) {
    int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    int flags = ::fcntl(fd, F_GETFL);
    std::FILE* file = nullptr;
    if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) file = ::fdopen(fd, mode.c_str());
    if (file == nullptr) ::close(fd);
    return file;
}

std::FILE* _wfopen(const WCHAR* path, const WCHAR* mode) {
    std::string native = ToNativePath(path);
    std::string narrowMode = CString(mode).ToUtf8();
    if (native.empty() || narrowMode.empty()) return nullptr;
    if (narrowMode == "r" || narrowMode == "rb") return openForReading(native, narrowMode);
    return std::fopen(native.c_str(), narrowMode.c_str());
}

bool IsCopyableSource(std::FILE* source, const WCHAR* path) {
    struct stat from {};
    if (::fstat(::fileno(source), &from) != 0 || !S_ISREG(from.st_mode)) return false;
    struct stat to {};
    if (::stat(ToNativePath(path).c_str(), &to) != 0) return true;  // nothing there yet
    return from.st_dev != to.st_dev || from.st_ino != to.st_ino;
}

bool CopyFileData(std::FILE* source, std::FILE* destination) {
    // Nothing goes through the streams' buffers, so the descriptors are exact.
    int from = ::fileno(source);
    int to = ::fileno(destination);
    copyInKernel(from, to);
    return copyInBlocks(from, to);
}

DWORD GetFileAttributesW(const WCHAR* path) {
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) return INVALID_FILE_ATTRIBUTES;
    return status.m_attribute;
}

BOOL CreateDirectoryW(const WCHAR* path, const void* securityAttributes) {
    std::string native = ToNativePath(path);
    if (securityAttributes != nullptr || native.empty()) return FALSE;
    return ::mkdir(native.c_str(), 0777) == 0 ? TRUE : FALSE;
}
