// CQelMSGFileCtrl: file names checked for, and cleaned of, the characters a
// file name may not hold.
#include "CQelMSGFileCtrl.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace {

// The one table both members use; the colon, the period and control
// characters are allowed.
constexpr std::array<WCHAR, 8> kForbidden = {u'/', u'*', u'\\', u'?', u'"', u'<', u'>', u'|'};

constexpr WCHAR kReplacement = u' ';

bool isForbidden(WCHAR unit) { return std::find(kForbidden.begin(), kForbidden.end(), unit) != kForbidden.end(); }

}  // namespace

bool CQelMSGFileCtrl::ValidateFileName(const WCHAR* name) {
    CString text(name);
    for (WCHAR unit : text.View()) {
        if (isForbidden(unit)) return false;
    }
    return true;
}

CString CQelMSGFileCtrl::GetValidFileName(const WCHAR* name) {
    CString result(name);
    std::u16string_view units = result.View();
    for (std::size_t i = 0; i < units.size(); ++i) {
        // SetAt gives result a buffer of its own, so units is looked up again after it.
        if (isForbidden(units[i])) {
            result.SetAt(static_cast<int>(i), kReplacement);
            units = result.View();
        }
    }
    return result;
}
