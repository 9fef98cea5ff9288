// CQelMSGFileCtrl: file names checked for, and cleaned of, the characters a
// file name may not hold.
#include "CQelMSGFileCtrl.h"

#include <algorithm>
#include <array>

namespace {

// The one table both members use; the colon, the period and control
// characters are allowed.
constexpr std::array<WCHAR, 8> kForbidden = {u'/', u'*', u'\\', u'?', u'"', u'<', u'>', u'|'};

constexpr WCHAR kReplacement = u' ';

bool IsForbidden(WCHAR unit) { return std::find(kForbidden.begin(), kForbidden.end(), unit) != kForbidden.end(); }

}  // namespace

bool CQelMSGFileCtrl::ValidateFileName(const WCHAR* name) {
    CString text(name);
    for (int i = 0; i < text.GetLength(); ++i) {
        if (IsForbidden(text.GetAt(i))) return false;
    }
    return true;
}

CString CQelMSGFileCtrl::GetValidFileName(const WCHAR* name) {
    CString result(name);
    for (int i = 0; i < result.GetLength(); ++i) {
        if (IsForbidden(result.GetAt(i))) result.SetAt(i, kReplacement);
    }
    return result;
}
