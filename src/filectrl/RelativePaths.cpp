// CQelMSGFileCtrl: relative and absolute paths against the folder of a
// reference path, through the shell's path functions.
#include "CQelMSGFileCtrl.h"
#include "ShellPath.h"
#include "WindowsPath.h"

#include <array>

namespace {

// The reference's text before its last backslash; one without a backslash serves whole.
CString baseFolder(const CString& reference) {
    int start = static_cast<int>(qelsys::LastComponentStart(reference.View()));
    return start == 0 ? reference : reference.Left(start - 1);
}

// Cuts the folder back to its text before its last backslash, or to nothing.
void climbOneFolder(CString& folder) {
    int start = static_cast<int>(qelsys::LastComponentStart(folder.View()));
    folder = start == 0 ? CString() : folder.Left(start - 1);
}

// Where the next parent step starts: the first "../", else the first "..\", else -1.
int findParentStep(const CString& path) {
    int at = path.Find(u"../");
    return at >= 0 ? at : path.Find(u"..\\");
}

constexpr int kParentStepLength = 3;

// The shell writes its answer into a buffer it takes to be MAX_PATH units
// long, and Wine's writes on past it when the answer is longer. So the
// shell gets only texts that fit MAX_PATH, as Windows takes them, and room
// for any answer to those; an answer that does not fit is refused, as the
// system refuses it.
constexpr int kAnswerRoom = 4 * MAX_PATH;
using Answer = std::array<WCHAR, kAnswerRoom>;

bool fitsMaxPath(const CString& text) { return text.GetLength() < MAX_PATH; }

bool takeAnswer(const Answer& answer, CString& result) {
    CString text(answer.data());
    if (!fitsMaxPath(text)) return false;
    result = text;
    return true;
}

}  // namespace

bool CQelMSGFileCtrl::GetAbsoluteToRelativePath(CString reference, CString target, CString& result) {
    CString folder = baseFolder(reference);
    if (!fitsMaxPath(folder) || !fitsMaxPath(target)) return false;
    Answer answer{};
    return PathRelativePathToW(answer.data(), folder, FILE_ATTRIBUTE_DIRECTORY, target, FILE_ATTRIBUTE_NORMAL) &&
           takeAnswer(answer, result);
}

bool CQelMSGFileCtrl::GetRelativeToAbsolutePath(CString reference, CString path, CString& result) {
    if (!PathIsRelativeW(path)) {
        result = path;
        return true;
    }
    CString folder = baseFolder(reference);
    // Each pass drops everything up to and including the next parent step and
    // climbs one folder. For a run of steps at the front, "../" and "..\"
    // alike, that is one folder per step; a step anywhere else also drops the
    // text before it, as the library always did (sub\..\x.txt climbs once).
    for (int step = findParentStep(path); step >= 0; step = findParentStep(path)) {
        climbOneFolder(folder);
        path = path.Mid(step + kParentStepLength);
    }
    CString joined = folder + u"\\" + path;
    if (!fitsMaxPath(joined)) return false;
    Answer answer{};
    return PathCanonicalizeW(answer.data(), joined) && takeAnswer(answer, result);
}
