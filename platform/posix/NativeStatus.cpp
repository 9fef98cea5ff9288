// Link target facts over statx(2), the current folder over getcwd(3).
#include "NativeStatus.h"

#include "FileApi.h"
#include "NativePath.h"
#include "SystemCalls.h"
#include "SystemError.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <sys/sysmacros.h>

namespace qelsys {

namespace {

// Counts 100-nanosecond steps from 1601 instead of seconds from 1970. For tv_sec 1 and tv_nsec 250
// the sum is 11644473601 seconds, giving 116444736010000002. A time before 1601 would be negative
// and gives 0.
std::uint64_t fileTime(const statx_timestamp& at) {
    constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
    std::int64_t seconds = at.tv_sec + kSecondsFrom1601To1970;
    if (seconds < 0) return 0;
    return static_cast<std::uint64_t>(seconds) * 10000000u + at.tv_nsec / 100u;
}

}  // namespace

LinkTargetFacts GetLinkTargetFacts(const CString& rootedPath) {
    LinkTargetFacts facts;
    struct statx info {};
    std::string native = ToNativePath(rootedPath);
    // With flags 0 statx follows a symbolic link, so the facts are those of the file it leads to.
    if (g_systemCalls.statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) return facts;
    DWORD attributes = GetFileAttributesW(rootedPath);
    facts.attributes = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes;
    // Not every file system records a birth time; the returned mask says whether stx_btime was
    // filled in.
    if ((info.stx_mask & STATX_BTIME) != 0) facts.creationTime = fileTime(info.stx_btime);
    facts.accessTime = fileTime(info.stx_atime);
    facts.writeTime = fileTime(info.stx_mtime);
    // The field keeps the low 32 bits: a file of 5 GiB is stored as 1 GiB.
    facts.size = S_ISDIR(info.stx_mode) ? 0 : static_cast<DWORD>(info.stx_size);
    facts.volumeSerial = static_cast<DWORD>(::makedev(info.stx_dev_major, info.stx_dev_minor));
    return facts;
}

bool GetCurrentFolder(CString& folder) {
    std::string native(4096, '\0');
    if (g_systemCalls.getcwd(native.data(), native.size()) == nullptr) {
        // A current folder that was removed has no path any more.
        return errno == ENOENT ? Fail(ERROR_PATH_NOT_FOUND) : FailFromErrno();
    }
    // getcwd fills only the front of the 4096 bytes, so the string is cut at the first NUL.
    native.resize(std::char_traits<char>::length(native.c_str()));
    folder = CString::FromNativeName(native);
    folder.Replace(u'/', u'\\');
    return true;
}

}  // namespace qelsys
