// CopyFileW: a byte-for-byte copy that reports every failure and never
// truncates its own source.
#include "CQelMSGFileCtrl.h"

#include "FileApi.h"

#include <cstdio>

static bool copyInto(std::FILE* source, const WCHAR* destination) {
    std::FILE* target = _wfopen(destination, u"wb");
    if (target == nullptr) return false;
    bool copied = CopyFileData(source, target);
    bool closed = std::fclose(target) == 0;
    return copied && closed;
}

bool CQelMSGFileCtrl::CopyFileW(const WCHAR* source, const WCHAR* destination) {
    std::FILE* from = _wfopen(source, u"rb");
    if (from == nullptr) return false;
    // Checked before the destination is opened for writing, which would
    // truncate the source when both name the same file.
    bool copied = IsCopyableSource(from, destination) && copyInto(from, destination);
    bool closed = std::fclose(from) == 0;
    return copied && closed;
}
