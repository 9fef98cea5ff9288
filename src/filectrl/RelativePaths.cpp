// CQelMSGFileCtrl: relative and absolute paths against the folder of a
// reference path, through the shell's path functions.
#include "CQelMSGFileCtrl.h"
#include "ShellPath.h"
#include "WindowsPath.h"

namespace {

// The reference's text before its last backslash; one without a backslash serves whole.
CString BaseFolder(const CString& reference) {
    int start = static_cast<int>(LastComponentStart(reference.View()));
    return start == 0 ? reference : reference.Left(start - 1);
}

// Cuts the folder back to its text before its last backslash, or to nothing.
void ClimbOneFolder(CString& folder) {
    int start = static_cast<int>(LastComponentStart(folder.View()));
    folder = start == 0 ? CString() : folder.Left(start - 1);
}

// Where the next parent step starts: the first "../", else the first "..\", else -1.
int FindParentStep(const CString& path) {
    int at = path.Find(u"../");
    return at >= 0 ? at : path.Find(u"..\\");
}

constexpr int kParentStepLength = 3;

}  // namespace

bool CQelMSGFileCtrl::GetAbsoluteToRelativePath(CString reference, CString target, CString& result) {
    WCHAR buffer[MAX_PATH];
    if (!PathRelativePathToW(buffer, BaseFolder(reference), FILE_ATTRIBUTE_DIRECTORY, target, FILE_ATTRIBUTE_NORMAL))
        return false;
    result = buffer;
    return true;
}

bool CQelMSGFileCtrl::GetRelativeToAbsolutePath(CString reference, CString path, CString& result) {
    if (!PathIsRelativeW(path)) {
        result = path;
        return true;
    }
    CString folder = BaseFolder(reference);
    // Each pass drops everything up to and including the next parent step and
    // climbs one folder. For a run of steps at the front, "../" and "..\"
    // alike, that is one folder per step; a step anywhere else also drops the
    // text before it, as the library always did (sub\..\x.txt climbs once).
    for (int step = FindParentStep(path); step >= 0; step = FindParentStep(path)) {
        ClimbOneFolder(folder);
        path = path.Mid(step + kParentStepLength);
    }
    WCHAR buffer[MAX_PATH];
    if (!PathCanonicalizeW(buffer, folder + u"\\" + path)) return false;
    result = buffer;
    return true;
}
