// Folders over FindFirstFileExW/FindNextFileW, GetFileAttributesExW and
// CreateDirectoryW, with the \\?\ form past MAX_PATH.
#include "NativeFolder.h"

#include "Fail.h"
#include "NativePath.h"
#include "SystemCalls.h"

namespace qelsys {

bool ReadFolderNames(const CString& folder, std::vector<CString>& names) {
    names.clear();
    CString pattern = folder.IsEmpty() ? CString(u".") : folder;
    WCHAR last = pattern.GetAt(pattern.GetLength() - 1);
    pattern += last == u'\\' || last == u'/' ? u"*" : u"\\*";
    WIN32_FIND_DATAW found{};
    HANDLE find = g_systemCalls.FindFirstFileExW(ToNativePath(pattern).c_str(), FindExInfoBasic, &found,
                                                 FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return false;
    DWORD before = ::GetLastError();
    do {
        names.emplace_back(found.cFileName);
    } while (g_systemCalls.FindNextFileW(find, &found));
    DWORD error = ::GetLastError();
    g_systemCalls.FindClose(find);
    if (error == ERROR_NO_MORE_FILES) {
        // The end of the listing is no failure.
        ::SetLastError(before);
        return true;
    }
    names.clear();
    return Fail(error);
}

DWORD ReadAttributes(const CString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!g_systemCalls.GetFileAttributesExW(ToNativePath(path).c_str(), GetFileExInfoStandard, &data))
        return INVALID_FILE_ATTRIBUTES;
    return data.dwFileAttributes;
}

bool CreateFolder(const CString& path) {
    return g_systemCalls.CreateDirectoryW(ToNativePath(path).c_str(), nullptr) != FALSE;
}

}  // namespace qelsys
