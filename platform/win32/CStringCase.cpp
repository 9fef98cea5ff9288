// CString's rules of case on Windows: the system's lower case, invariant of
// any language, and its collation in the thread's locale. Linguistic casing
// is Unicode's simple mapping (U+0130 and the Kelvin sign included), which
// the file system's casing, the default, leaves out.
#include "CString.h"

#include "Utf16.h"

WCHAR CString::foldBeyondAscii(WCHAR ch) noexcept {
    if (qelsys::IsSurrogate(ch)) return ch;
    WCHAR lower = ch;
    int got = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING, &ch, 1, &lower, 1,
                              nullptr, nullptr, 0);
    return got == 1 ? lower : ch;
}

int CString::CollateNoCase(const WCHAR* text) const {
    int c = ::CompareStringW(::GetThreadLocale(), NORM_IGNORECASE, m_pData, -1, text == nullptr ? L"" : text, -1);
    return c == CSTR_LESS_THAN ? -1 : (c == CSTR_GREATER_THAN ? 1 : 0);
}
