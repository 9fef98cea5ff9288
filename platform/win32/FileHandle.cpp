// Handles over g_systemCalls.
#include "FileHandle.h"

#include "Fail.h"
#include "SystemCalls.h"

namespace qelsys {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

HANDLE CFileHandle::Release() noexcept {
    HANDLE handle = m_handle;
    m_handle = INVALID_HANDLE_VALUE;
    return handle;
}

bool CFileHandle::Close() noexcept {
    HANDLE handle = Release();
    return handle == INVALID_HANDLE_VALUE || g_systemCalls.CloseHandle(handle);
}

HANDLE OpenRegularFile(const std::wstring& native, BY_HANDLE_FILE_INFORMATION& info) noexcept {
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, so that it is refused
    // as a folder rather than as a denied access.
    CFileHandle file(g_systemCalls.CreateFileW(native.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.IsOpen()) return INVALID_HANDLE_VALUE;
    // A device or a pipe is refused before it is asked for file facts it
    // does not have (NUL answers that with "invalid parameter").
    DWORD type = g_systemCalls.GetFileType(file.Get());
    if (type != FILE_TYPE_DISK) {
        // FILE_TYPE_UNKNOWN with an error: the question failed, and says why.
        if (type != FILE_TYPE_UNKNOWN || ::GetLastError() == NO_ERROR) Fail(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    if (!g_systemCalls.GetFileInformationByHandle(file.Get(), &info)) return INVALID_HANDLE_VALUE;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Fail(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    return file.Release();
}

HANDLE OpenForQuery(const std::wstring& native) noexcept {
    return g_systemCalls.CreateFileW(native.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                     nullptr);
}

}  // namespace qelsys
