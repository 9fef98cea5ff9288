// New file beside, flushed, then renamed over the old one, over g_systemCalls.
#include "FileReplace.h"

#include "Fail.h"
#include "NativePath.h"
#include "SystemCalls.h"

#include <algorithm>
#include <random>

namespace qelsys {

namespace {

// The file index is unique only within one volume, so the volume's serial number must agree as
// well as both halves of the index.
bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

// Keeps the slash so that a file name can be appended directly: "C:\a\b.txt" gives "C:\a\". A bare
// "b.txt" gives an empty string, which places the new file in the current folder.
std::wstring folderOf(const std::wstring& path) {
    std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// The file the link at path leads to, as a native path.
bool resolveLink(const std::wstring& path, std::wstring& target) {
    CFileHandle file(OpenForQuery(path));
    if (!file.IsOpen()) return ::GetLastError() == ERROR_FILE_NOT_FOUND ? Fail(ERROR_CANT_RESOLVE_FILENAME) : false;
    DWORD size = g_systemCalls.GetFinalPathNameByHandleW(file.Get(), nullptr, 0, FILE_NAME_NORMALIZED);
    if (size == 0) return false;
    target.assign(size, L'\0');
    DWORD got = g_systemCalls.GetFinalPathNameByHandleW(file.Get(), target.data(), size, FILE_NAME_NORMALIZED);
    if (got == 0 || got >= size) return Fail(ERROR_CANT_RESOLVE_FILENAME);
    target.resize(got);
    return true;
}

// What stands at path, asked once: false when it cannot be asked; exists
// false when nothing is there.
bool readDestination(const std::wstring& path, WIN32_FILE_ATTRIBUTE_DATA& info, bool& exists) {
    exists = g_systemCalls.GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info);
    if (exists) return true;
    DWORD error = ::GetLastError();
    // Only a missing file counts as a free place. A missing folder reports a different error and
    // fails here, before a temporary file is tried.
    return error == ERROR_FILE_NOT_FOUND || Fail(error);
}

// Whether the new file may take the place of the file at path.
bool mayReplace(const std::wstring& path, const WIN32_FILE_ATTRIBUTE_DATA& info,
                const BY_HANDLE_FILE_INFORMATION* source) {
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(ERROR_DIRECTORY_NOT_SUPPORTED);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return Fail(ERROR_ACCESS_DENIED);
    if (source == nullptr) return true;
    CFileHandle file(OpenForQuery(path));
    BY_HANDLE_FILE_INFORMATION existing{};
    if (!file.IsOpen() || !g_systemCalls.GetFileInformationByHandle(file.Get(), &existing)) return false;
    return !sameFile(existing, *source) || Fail(ERROR_SHARING_VIOLATION);
}

// A new file with a name nobody holds, in folder.
HANDLE createNew(const std::wstring& folder, std::wstring& name) {
    std::random_device random;
    for (int tries = 0; tries < 100; ++tries) {
        name = folder + L"~ilanguage-" + std::to_wstring(random()) + L".tmp";
        // CREATE_NEW tests for the name and takes it in one step, so two writers cannot get the
        // same file. Only a name already taken is worth another try; other errors return at once
        // with the last error intact.
        HANDLE file = g_systemCalls.CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

bool WriteFully(HANDLE file, const void* data, std::size_t size) noexcept {
    const auto* in = static_cast<const char*>(data);
    while (size > 0) {
        // WriteFile counts in a DWORD, so a larger size goes out in pieces of at most 1 GiB: 2.5
        // GiB takes at least three calls.
        DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!g_systemCalls.WriteFile(file, in, want, &written, nullptr)) return false;
        // A success that wrote nothing would otherwise keep this loop running for ever.
        if (written == 0) return Fail(ERROR_WRITE_FAULT);
        in += written;
        size -= written;
    }
    return true;
}

bool ReplaceFileContents(const std::wstring& destination, Destination kind, const BY_HANDLE_FILE_INFORMATION* source,
                         const FileFiller& fill) {
    // Full first, as kernel32's own copy makes it, so that the new file goes
    // into the destination's folder: a drive-relative D:name is in D:'s
    // current folder, not the process's.
    std::wstring target = FullNativePath(destination);
    WIN32_FILE_ATTRIBUTE_DATA info{};
    bool exists = false;
    if (!readDestination(target, info, exists)) return false;
    if (exists && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        if (kind == Destination::kRegularFileOnly) return Fail(ERROR_BAD_FILE_TYPE);
        if (!resolveLink(destination, target) || !readDestination(target, info, exists)) return false;
    }
    if (exists && !mayReplace(target, info, source)) return false;
    std::wstring temporary;
    CFileHandle file(createNew(folderOf(target), temporary));
    if (!file.IsOpen()) return false;
    bool written = fill(file.Get()) && g_systemCalls.FlushFileBuffers(file.Get());
    written = file.Close() && written;
    // ReplaceFileW keeps the old file's attributes and security.
    bool placed =
        written && (exists ? g_systemCalls.ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                           : g_systemCalls.MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH));
    if (placed) return true;
    // The first failure's reason survives the clean-up.
    DWORD error = ::GetLastError();
    g_systemCalls.DeleteFileW(temporary.c_str());
    return Fail(error);
}

bool WriteWholeFile(const WCHAR* path, const std::string& bytes, Destination kind) noexcept {
    try {
        std::wstring native = ToNativePath(path);
        // A null or empty path arrives here as an empty string.
        if (native.empty()) return Fail(ERROR_PATH_NOT_FOUND);
        return ReplaceFileContents(native, kind, nullptr,
                                   [&](HANDLE file) { return WriteFully(file, bytes.data(), bytes.size()); });
    } catch (...) {
        // The function is noexcept, so whatever is thrown while paths and names are built ends
        // here as a memory error.
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

}  // namespace qelsys
