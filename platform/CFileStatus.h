// CFile::GetStatus and CFileStatus, answered by the system (stat(2) on POSIX).
#pragma once

#include "CString.h"
#include "QelExport.h"
#include "WinTypes.h"

#include <ctime>

struct QEL_MSG_API CFileStatus {
    std::time_t m_ctime = 0;  // status change time (POSIX has no creation time)
    std::time_t m_mtime = 0;
    std::time_t m_atime = 0;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;   // CFile::Attribute bits
    CString m_strFullName;  // the path as it was queried
};

class QEL_MSG_API CFile {
public:
// The class library's own names: clang's -Wshadow takes the member
// "system" for a shadow of the C library's system().
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wshadow"
#endif
    enum Attribute : BYTE {
        normal = 0x00,
        readOnly = 0x01,  // no write permission bit is set
        hidden = 0x02,    // the name starts with a period
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20,
    };
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

    // True when the path names an existing file or folder; fills status.
    // A null or empty path gives false.
    static bool GetStatus(const WCHAR* path, CFileStatus& status);
};
