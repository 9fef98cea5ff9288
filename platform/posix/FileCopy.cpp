// CopyRegularFile over g_systemCalls: the copy fills a replacement file
// (FileReplace), in the kernel where it can, keeping holes.
#include "FileCopy.h"

#include "CodePage.h"
#include "FileReplace.h"
#include "FileDescriptor.h"
#include "NativePath.h"
#include "SystemCalls.h"
#include "SystemError.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace qelsys {

namespace {

// Asked of copy_file_range per call (it moves at most about 2 GiB a call).
constexpr std::size_t kKernelChunk = std::size_t{1} << 30;
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

// Copies with copy_file_range until it reports the end or declines the pair
// of files (another file system, a device, a pipe); errors of the data are
// left for the block copy to meet again.
void copyInKernel(int from, int to) {
    for (;;) {
        ssize_t copied = g_systemCalls.copy_file_range(from, nullptr, to, nullptr, kKernelChunk, 0);
        if (copied <= 0) return;
    }
}

// Up to limit bytes (any number when negative) from each file's position,
// through a buffer; stops early at the source's end.
bool copyInBlocks(int from, int to, off_t limit) {
    std::vector<char> block(kBlockSize);
    while (limit != 0) {
        std::size_t want = limit < 0 ? block.size() : static_cast<std::size_t>(std::min<off_t>(limit, kBlockSize));
        std::ptrdiff_t got = ReadFully(from, block.data(), want);
        if (got < 0) return false;
        if (got == 0) return true;
        if (!WriteFully(to, block.data(), static_cast<std::size_t>(got))) return false;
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
        ssize_t copied = g_systemCalls.copy_file_range(from, &in, to, &out, static_cast<std::size_t>(end - in), 0);
        if (copied == 0) return true;  // the source became shorter
        if (copied > 0) continue;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
        // The kernel cannot copy between these two: through a buffer instead.
        return g_systemCalls.lseek(from, in, SEEK_SET) >= 0 && g_systemCalls.lseek(to, out, SEEK_SET) >= 0 &&
               copyInBlocks(from, to, end - in);
    }
    return true;
}

// A sparse source: only its data stretches are copied, the holes stay holes
// and the copy is given the source's length at the end.
bool copyKeepingHoles(int from, int to) {
    off_t position = 0;
    for (;;) {
        off_t data = g_systemCalls.lseek(from, position, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // only a hole up to the end
        if (data < 0) {
            // No hole look-up on this file system: the rest in order.
            return g_systemCalls.lseek(from, position, SEEK_SET) >= 0 &&
                   g_systemCalls.lseek(to, position, SEEK_SET) >= 0 && copySequentially(from, to);
        }
        off_t hole = g_systemCalls.lseek(from, data, SEEK_HOLE);
        if (hole < 0 || !copyRange(from, to, data, hole - data)) return false;
        position = hole;
    }
    off_t end = g_systemCalls.lseek(from, 0, SEEK_END);
    return end >= 0 && g_systemCalls.ftruncate(to, end) == 0;
}

bool copyNative(const std::string& sourcePath, const std::string& destination) {
    struct stat source {};
    CFileDescriptor from(OpenRegularFile(sourcePath, source));
    // A source in a folder that is not there is a source that does not exist.
    if (from.Get() < 0) return GetLastError() == ERROR_PATH_NOT_FOUND ? Fail(ERROR_FILE_NOT_FOUND) : false;
    // st_blocks counts 512-byte units whatever the file system's block size.
    bool sparse = source.st_blocks * 512 < source.st_size;
    return ReplaceFile(
        destination, Destination::kAnyFile, source.st_mode & 0777, &source, [&](int to, bool sequential) {
            return sparse && !sequential ? copyKeepingHoles(from.Get(), to) : copySequentially(from.Get(), to);
        });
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

}  // namespace qelsys
