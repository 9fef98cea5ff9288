// FindFolder and MakeDirectory: listing the folders inside a folder, and
// creating one folder.
#include "CQelMSGFileCtrl.h"

#include "CFileFind.h"
#include "CodePage.h"
#include "Fail.h"
#include "NativeFolder.h"
#include "WinBool.h"

namespace {

bool isFolder(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// False when what path is could not be asked, for another reason than that
// the name is gone.
bool appendIfFolder(const CString& path, CStringArray& names) {
    CString name = CQelMSGFileCtrl::GetLastPathItem(path);
    if (path.IsEmpty() || name.CompareNoCase(u".") == 0 || name.CompareNoCase(u"..") == 0) return true;
    DWORD attributes = qelsys::ReadAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD why = GetLastError();
        return why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND;
    }
    if (isFolder(attributes)) names.SetAtGrow(names.GetSize(), name);
    return true;
}

}  // namespace

int CQelMSGFileCtrl::FindFolder(const CString& folder, CStringArray& names) {
    if (folder.IsEmpty()) return 0;
    // Doubled separators collapse, so that a trailing one is not doubled;
    // the pair that starts a share, a \\?\ or a \\.\ path stays.
    CString pattern = folder + u"\\*.*";
    bool leadingPair = pattern.Left(2) == u"\\\\";
    pattern.Replace(u"\\\\", u"\\");
    if (leadingPair) pattern = u"\\" + pattern;
    // A name gone before it was asked about is no failure: a listing that
    // ran whole leaves the last error as it was; one that could not ask
    // about a name leaves why.
    DWORD before = GetLastError();
    CFileFind finder;
    if (!finder.FindFile(pattern)) return names.GetSize();
    bool whole = true;
    bool more = true;
    while (more) {
        more = finder.FindNextFileW() != FALSE;
        whole = appendIfFolder(finder.GetFilePath(), names) && whole;
    }
    if (whole) SetLastError(before);
    return names.GetSize();
}

bool CQelMSGFileCtrl::MakeDirectory(const WCHAR* path) {
    CString folder(path);
    if (folder.IsEmpty()) return qelsys::Fail(ERROR_INVALID_NAME);
    // The questions asked on the way fail for a folder not made yet; a
    // success leaves the last error as it was.
    DWORD before = GetLastError();
    auto succeeded = [before] {
        SetLastError(before);
        return true;
    };
    if (isFolder(qelsys::ReadAttributes(folder))) return succeeded();
    if (qelsys::CreateFolder(folder)) return succeeded();
    DWORD why = GetLastError();                                        // ERROR_ALREADY_EXISTS for a file of that name
    if (isFolder(qelsys::ReadAttributes(folder))) return succeeded();  // made meanwhile by another
    return qelsys::Fail(why);
}
