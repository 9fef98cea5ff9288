// Reading files over g_systemCalls: CreateFileW, GetFileInformationByHandle, ReadFile.
#include "NativeFile.h"

#include "Fail.h"
#include "NativePath.h"
#include "SystemCalls.h"

#include <algorithm>

namespace {

HANDLE handleOf(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// Only a file on disk: a folder, a device or a pipe is refused, as on POSIX.
bool isRegularFile(HANDLE file, const BY_HANDLE_FILE_INFORMATION& info) {
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && ::GetFileType(file) == FILE_TYPE_DISK;
}

}  // namespace

bool CNativeFile::OpenForRead(const WCHAR* path) noexcept {
    Close();
    if (path == nullptr || *path == 0) return Fail(ERROR_INVALID_PARAMETER);
    HANDLE file = INVALID_HANDLE_VALUE;
    try {
        // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, so that it is
        // refused as a folder rather than as a denied access.
        file = g_systemCalls.CreateFileW(ToNativePath(path).c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN,
                                         nullptr);
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info {};
    bool known = g_systemCalls.GetFileInformationByHandle(file, &info);
    DWORD error = known ? ERROR_NOT_SUPPORTED : ::GetLastError();
    if (!known || !isRegularFile(file, info)) {
        g_systemCalls.CloseHandle(file);
        return Fail(error);
    }
    m_handle = reinterpret_cast<NativeHandle>(file);
    m_size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return true;
}

std::ptrdiff_t CNativeFile::Read(void* buffer, std::size_t size) noexcept {
    if (m_handle == kNoNativeHandle) return -1;
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD got = 0;
        if (!g_systemCalls.ReadFile(handleOf(m_handle), out + done, want, &got, nullptr)) return -1;
        if (got == 0) break;
        done += got;
    }
    return static_cast<std::ptrdiff_t>(done);
}

void CNativeFile::Close() noexcept {
    if (m_handle != kNoNativeHandle) g_systemCalls.CloseHandle(handleOf(m_handle));
    m_handle = kNoNativeHandle;
    m_size = 0;
}
