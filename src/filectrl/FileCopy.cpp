// CopyFileW: a byte-for-byte copy that reports every failure, never writes
// its own source and leaves the destination as it was when it fails.
#include "CQelMSGFileCtrl.h"

#include "FileCopy.h"

bool CQelMSGFileCtrl::CopyFileW(const WCHAR* source, const WCHAR* destination) {
    return qelsys::CopyRegularFile(source, destination);
}
