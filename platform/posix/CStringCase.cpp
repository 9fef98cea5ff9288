// CString's rules of case on POSIX: utf8proc's simple lower case and the C
// library's collation in the thread's locale.
#include "CString.h"

#include "Utf16.h"

#include <utf8proc.h>

#include <cwchar>
#include <string>

namespace {

// Unicode's simple lower-case mapping (utf8proc), independent of the process
// locale; ASCII without a call.
char32_t foldCase(char32_t ch) noexcept {
    if (ch < 0x80) return (ch >= U'A' && ch <= U'Z') ? ch + 32 : ch;
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(ch)));
}

}  // namespace

WCHAR CString::foldBeyondAscii(WCHAR ch) noexcept { return static_cast<WCHAR>(foldCase(ch)); }

namespace {

// Whole code points, lower-cased, for the C library's collation.
std::wstring toFoldedWide(std::u16string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (qelsys::IsPairAt(text, i)) {
            c = qelsys::CodePointOfPair(text[i], text[i + 1]);
            ++i;
        }
        out.push_back(static_cast<wchar_t>(foldCase(c)));
    }
    return out;
}

}  // namespace

int CString::CollateNoCase(const WCHAR* text) const {
    std::wstring a = toFoldedWide(View());
    std::wstring b = toFoldedWide(text == nullptr ? std::u16string_view() : std::u16string_view(AsUnits(text)));
    int c = std::wcscoll(a.c_str(), b.c_str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
