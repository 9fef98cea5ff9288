// Text file checks of CQelMSGFileCtrl: existence, read-only, byte order mark
// and line count.
#include "CQelMSGFileCtrl.h"

#include "ByteOrderMark.h"
#include "NativeFile.h"
#include "Scans.h"

#include <memory>

bool CQelMSGFileCtrl::FileExists(const WCHAR* path) {
    CFileStatus status;
    return CFile::GetStatus(path, status);
}

bool CQelMSGFileCtrl::IsReadOnlyFile(const WCHAR* path) {
    if (path == nullptr) return false;
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) return false;
    return (status.m_attribute & CFile::readOnly) != 0;
}

bool CQelMSGFileCtrl::GetTextFileEncodingInfo(const WCHAR* path, TEXT_ENCODING& encoding) {
    encoding = TEXT_ENCODING_NONE;
    qelsys::CNativeFile file;
    return file.OpenForRead(path) && ReadByteOrderMark(file, encoding);
}

bool CQelMSGFileCtrl::IsUnicodeFile(const WCHAR* path) {
    TEXT_ENCODING encoding = TEXT_ENCODING_NONE;
    return GetTextFileEncodingInfo(path, encoding) && encoding > 1;
}

std::uint64_t CQelMSGFileCtrl::GetNumberOfFileLines(const WCHAR* path) {
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) return 0;
    qelsys::CNativeFile file;
    if (!file.OpenForRead(path)) return 0;
    // Big reads into a buffer that stays in the core's cache while it is counted.
    constexpr std::size_t kBlock = 256 * 1024;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kBlock]);
    if (!buffer) return 0;
    std::uint64_t lines = 0;
    unsigned char last = '\n';
    for (;;) {
        std::ptrdiff_t got = file.Read(buffer.get(), kBlock);
        if (got <= 0) break;
        lines += CountByte(buffer.get(), static_cast<std::size_t>(got), '\n');
        last = buffer[static_cast<std::size_t>(got) - 1];
        if (static_cast<std::size_t>(got) < kBlock) break;
    }
    // Bytes after the last line feed make one more line.
    return last == '\n' ? lines : lines + 1;
}
