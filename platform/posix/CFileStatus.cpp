// File status over stat(2), through g_systemCalls.
#include "CFileStatus.h"

#include "NativePath.h"
#include "SystemCalls.h"
#include "SystemError.h"

namespace {

// Trailing slashes are skipped before the name is cut out: "/home/.cfg/" ends at the g, so the
// name is ".cfg" and counts as hidden. The root has no name, and "." and ".." are not hidden.
bool isHiddenName(const std::string& native) {
    std::string::size_type end = native.find_last_not_of('/');
    if (end == std::string::npos) return false;
    std::string::size_type slash = native.rfind('/', end);
    std::string::size_type first = slash == std::string::npos ? 0 : slash + 1;
    std::string name = native.substr(first, end - first + 1);
    return name.size() > 1 && name[0] == '.' && name != "..";
}

}  // namespace

bool CFile::GetStatus(const WCHAR* path, CFileStatus& status) {
    std::string native = qelsys::ToNativePath(path);
    if (native.empty()) return qelsys::Fail(ERROR_PATH_NOT_FOUND);
    struct stat info {};
    // Nothing in status is written before this succeeds, so a failed call leaves it as it was.
    if (g_systemCalls.stat(native.c_str(), &info) != 0) return qelsys::FailFromErrno();
    status.m_ctime = info.st_ctime;
    status.m_mtime = info.st_mtime;
    status.m_atime = info.st_atime;
    status.m_size = S_ISDIR(info.st_mode) ? 0 : static_cast<ULONGLONG>(info.st_size);
    BYTE attributes = 0;
    // Judged from the mode bits alone: one write bit for owner, group or others is enough to clear
    // it, whoever the caller is.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= readOnly;
    if (S_ISDIR(info.st_mode))
        attributes |= directory;
    else
        attributes |= archive;
    if (isHiddenName(native)) attributes |= hidden;
    status.m_attribute = attributes;
    status.m_strFullName = CString(path);
    return true;
}
