// The copy behind CopyFileW: the source read through its handle, written by
// ReplaceFileContents' rules, so a failed copy leaves the destination as it was.
#include "FileCopy.h"

#include "Fail.h"
#include "FileReplace.h"
#include "NativePath.h"
#include "SystemCalls.h"

#include <vector>

namespace qelsys {

namespace {

constexpr DWORD kBlock = 1u << 20;

bool copyContents(HANDLE from, HANDLE to) {
    std::vector<char> block(kBlock);
    for (;;) {
        DWORD got = 0;
        if (!g_systemCalls.ReadFile(from, block.data(), kBlock, &got, nullptr)) return false;
        if (got == 0) return true;
        if (!WriteFully(to, block.data(), got)) return false;
    }
}

}  // namespace

bool CopyRegularFile(const WCHAR* source, const WCHAR* destination) noexcept {
    if (source == nullptr || *source == 0 || destination == nullptr || *destination == 0) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    try {
        BY_HANDLE_FILE_INFORMATION info{};
        CFileHandle from(OpenRegularFile(ToNativePath(source), info));
        if (!from.IsOpen()) return false;
        return ReplaceFileContents(ToNativePath(destination), Destination::kAnyFile, &info,
                                   [&](HANDLE to) { return copyContents(from.Get(), to); });
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

}  // namespace qelsys
