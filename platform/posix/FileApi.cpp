// Path splitting, attributes and folder creation (mkdir(2)).
#include "FileApi.h"

#include "CFileStatus.h"
#include "NativePath.h"
#include "SystemCalls.h"
#include "SystemError.h"
#include "WinBool.h"
#include "WindowsPath.h"

#include <cerrno>
#include <string>

namespace {

// Copies part into buffer when it fits with its terminator.
bool putPart(std::u16string_view part, WCHAR* buffer, std::size_t size) {
    // A skipped part counts as stored, so the chain of calls in _wsplitpath_s goes on to the next
    // part.
    if (buffer == nullptr) return true;
    // The terminator needs room too: "C:" fits a size of 3 but not 2.
    if (part.size() + 1 > size) return false;
    part.copy(buffer, part.size());
    buffer[part.size()] = 0;
    return true;
}

void clearPart(WCHAR* buffer, std::size_t size) {
    if (buffer != nullptr && size > 0) buffer[0] = 0;
}

}  // namespace

int _wsplitpath_s(const WCHAR* path, WCHAR* drive, std::size_t driveSize, WCHAR* dir, std::size_t dirSize, WCHAR* fname,
                  std::size_t fnameSize, WCHAR* ext, std::size_t extSize) {
    // Cleared before the arguments are checked, so that an EINVAL return also leaves the given
    // buffers empty.
    clearPart(drive, driveSize);
    clearPart(dir, dirSize);
    clearPart(fname, fnameSize);
    clearPart(ext, extSize);
    bool badBuffer = (drive == nullptr && driveSize != 0) || (dir == nullptr && dirSize != 0) ||
                     (fname == nullptr && fnameSize != 0) || (ext == nullptr && extSize != 0);
    if (path == nullptr || badBuffer) return EINVAL;

    std::u16string_view rest(path);
    std::u16string_view drivePart;
    // Whatever unit stands before a colon is the drive, as the C runtime has it.
    if (rest.size() >= 2 && rest[1] == u':') {
        drivePart = rest.substr(0, 2);
        rest.remove_prefix(2);
    }
    std::size_t nameStart = qelsys::LastComponentStart(rest, true);
    std::u16string_view dirPart = rest.substr(0, nameStart);
    std::u16string_view leaf = rest.substr(nameStart);
    // Searching only the leaf keeps a dot in a folder name from starting an extension. The last
    // dot decides: c.tar.gz gives c.tar and .gz, while .profile gives an empty name and the
    // extension .profile.
    std::size_t dot = leaf.rfind(u'.');
    std::u16string_view namePart = dot == std::u16string_view::npos ? leaf : leaf.substr(0, dot);
    std::u16string_view extPart = dot == std::u16string_view::npos ? std::u16string_view() : leaf.substr(dot);

    if (putPart(drivePart, drive, driveSize) && putPart(dirPart, dir, dirSize) && putPart(namePart, fname, fnameSize) &&
        putPart(extPart, ext, extSize)) {
        return 0;
    }
    // Parts ahead of the one that did not fit are already written, so all of them are emptied
    // again.
    clearPart(drive, driveSize);
    clearPart(dir, dirSize);
    clearPart(fname, fnameSize);
    clearPart(ext, extSize);
    return ERANGE;
}

DWORD GetFileAttributesW(const WCHAR* path) {
    CFileStatus status;
    // A null result cannot stand for failure here, as the caller needs a value distinct from any
    // set of attribute bits.
    if (!CFile::GetStatus(path, status)) return INVALID_FILE_ATTRIBUTES;
    return status.m_attribute;
}

BOOL CreateDirectoryW(const WCHAR* path, const void* securityAttributes) {
    std::string native = qelsys::ToNativePath(path);
    if (securityAttributes != nullptr) return qelsys::Fail(ERROR_INVALID_PARAMETER);
    if (native.empty()) return qelsys::Fail(ERROR_PATH_NOT_FOUND);
    // The process's umask narrows 0777. FailCreating runs only when mkdir has failed, and its
    // result then decides what is returned.
    return g_systemCalls.mkdir(native.c_str(), 0777) == 0 || qelsys::FailCreating() ? TRUE : FALSE;
}
