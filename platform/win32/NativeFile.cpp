// Reading files over g_systemCalls: OpenRegularFile, ReadFile.
#include "NativeFile.h"

#include "Fail.h"
#include "FileHandle.h"
#include "NativePath.h"
#include "SystemCalls.h"

#include <algorithm>

namespace qelsys {

namespace {

HANDLE handleOf(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

bool CNativeFile::OpenForRead(const WCHAR* path) noexcept {
    Close();
    if (path == nullptr || *path == 0) return Fail(ERROR_INVALID_PARAMETER);
    BY_HANDLE_FILE_INFORMATION info{};
    HANDLE file = INVALID_HANDLE_VALUE;
    try {
        file = OpenRegularFile(ToNativePath(path), info);
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    if (file == INVALID_HANDLE_VALUE) return false;
    m_handle = reinterpret_cast<NativeHandle>(file);
    m_size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return true;
}

// Reads until size bytes are in or the file ends, so a count below size means end of file. An
// error gives -1 even when earlier rounds have already filled part of the buffer.
std::ptrdiff_t CNativeFile::Read(void* buffer, std::size_t size) noexcept {
    if (m_handle == kNoNativeHandle) return -1;
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        // ReadFile counts in a DWORD, so one round asks for at most 1 GiB.
        DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD got = 0;
        if (!g_systemCalls.ReadFile(handleOf(m_handle), out + done, want, &got, nullptr)) return -1;
        if (got == 0) break;
        done += got;
    }
    return static_cast<std::ptrdiff_t>(done);
}

// Resetting the handle makes a second call harmless.
void CNativeFile::Close() noexcept {
    if (m_handle != kNoNativeHandle) g_systemCalls.CloseHandle(handleOf(m_handle));
    m_handle = kNoNativeHandle;
    m_size = 0;
}

}  // namespace qelsys
