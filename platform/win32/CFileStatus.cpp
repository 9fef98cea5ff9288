// File status over GetFileAttributesExW, through g_systemCalls.
#include "CFileStatus.h"

#include "Fail.h"
#include "NativePath.h"
#include "SystemCalls.h"

namespace {

// FILETIME counts 100 ns since 1601; time_t seconds since 1970.
std::time_t timeOf(const FILETIME& time) {
    constexpr ULONGLONG kTicksPerSecond = 10'000'000;
    constexpr ULONGLONG k1601To1970 = 11'644'473'600ULL * kTicksPerSecond;
    ULONGLONG ticks = (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // The subtraction below is unsigned, so a time before 1970 would wrap to a huge value; it is
    // given as 0 instead.
    if (ticks < k1601To1970) return 0;
    // The division drops the fraction: 15,000,000 ticks past 1970 give 1.
    return static_cast<std::time_t>((ticks - k1601To1970) / kTicksPerSecond);
}

}  // namespace

bool CFile::GetStatus(const WCHAR* path, CFileStatus& status) {
    if (path == nullptr || *path == 0) return qelsys::Fail(ERROR_PATH_NOT_FOUND);
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!g_systemCalls.GetFileAttributesExW(qelsys::ToNativePath(path).c_str(), GetFileExInfoStandard, &info))
        return false;
    status.m_ctime = timeOf(info.ftCreationTime);
    status.m_mtime = timeOf(info.ftLastWriteTime);
    status.m_atime = timeOf(info.ftLastAccessTime);
    bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    status.m_size = folder ? 0 : (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    constexpr DWORD kKept = readOnly | hidden | system | directory | archive;
    status.m_attribute = static_cast<BYTE>(info.dwFileAttributes & kKept);
    status.m_strFullName = CString(path);
    return true;
}
