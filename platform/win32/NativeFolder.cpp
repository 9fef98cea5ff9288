// Folder listing over FindFirstFileExW/FindNextFileW.
#include "NativeFolder.h"

#include "Fail.h"
#include "NativePath.h"
#include "SystemCalls.h"

bool ReadFolderNames(const CString& folder, std::vector<CString>& names) {
    names.clear();
    CString pattern = folder.IsEmpty() ? CString(u".") : folder;
    WCHAR last = pattern.GetAt(pattern.GetLength() - 1);
    pattern += last == u'\\' || last == u'/' ? u"*" : u"\\*";
    WIN32_FIND_DATAW found {};
    HANDLE find = g_systemCalls.FindFirstFileExW(ToNativePath(pattern).c_str(), FindExInfoBasic, &found,
                                                 FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return false;
    do {
        names.emplace_back(found.cFileName);
    } while (g_systemCalls.FindNextFileW(find, &found));
    DWORD error = ::GetLastError();
    g_systemCalls.FindClose(find);
    if (error == ERROR_NO_MORE_FILES) return true;
    names.clear();
    return Fail(error);
}
