// Fuzzes the code-page conversions of CQelMSGFunction in a UTF-8 and a
// Korean EUC-KR thread locale: valid text round-trips, an unrepresentable
// character becomes '?', and nothing fails or crashes on invalid input.
#include "CQelMSGFunction.h"
#include "FuzzSupport.h"

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <locale.h>
#include <string>
#include <string_view>

using fuzzsupport::IsWellFormedUtf8;
using fuzzsupport::Require;
using fuzzsupport::RequireSame;
using fuzzsupport::WithLoneSurrogatesReplaced;

namespace {

std::u16string ToWide(const std::string& bytes) {
    const WCHAR* wide = CQelMSGFunction::ConvertA2W(bytes.c_str());
    Require(wide != nullptr, "ConvertA2W converts every text");
    return std::u16string(wide);
}

std::string ToNarrow(const std::u16string& units) {
    const char* narrow = CQelMSGFunction::ConvertW2A(units.c_str());
    Require(narrow != nullptr, "ConvertW2A converts every text");
    return std::string(narrow);
}

void CheckUtf8Locale(const std::string& bytes, const std::u16string& units) {
    std::u16string wide = ToWide(bytes);
    if (IsWellFormedUtf8(bytes)) {
        RequireSame(CString::FromUtf8(bytes).View(), wide, "well-formed UTF-8 converts to its units");
        Require(ToNarrow(wide) == bytes, "UTF-8 round-trips");
    } else {
        Require(wide.find(u'\uFFFD') != std::u16string::npos, "an invalid sequence becomes U+FFFD");
    }
    std::string narrow = ToNarrow(units);
    Require(IsWellFormedUtf8(narrow), "ConvertW2A gives well-formed UTF-8");
    RequireSame(WithLoneSurrogatesReplaced(units, u'?'), ToWide(narrow),
                "UTF-16 round-trips through UTF-8, a lone surrogate as '?'");
}

void CheckKoreanLocale(const std::string& bytes, const std::u16string& units) {
    std::u16string wide = ToWide(bytes);
    if (wide.find(u'\uFFFD') == std::u16string::npos) Require(ToNarrow(wide) == bytes, "EUC-KR round-trips");
    // Some characters share a code (U+20A9 and U+FFE6 both become A3 DC), so
    // it is the narrow form that must come back, not the units.
    std::string narrow = ToNarrow(units);
    Require(ToNarrow(ToWide(narrow)) == narrow, "EUC-KR text from units round-trips");
}

locale_t Locale(const char* name) { return newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const locale_t utf8 = Locale("C.UTF-8");
    static const locale_t korean = Locale("ko_KR.EUC-KR");
    if (size < 1 || utf8 == nullptr) return 0;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    bytes = bytes.substr(0, bytes.find('\0'));
    std::u16string units = fuzzsupport::Units(data + 1, size - 1);
    units = units.substr(0, units.find(u'\0'));

    bool useKorean = (data[0] & 1) != 0 && korean != nullptr;
    uselocale(useKorean ? korean : utf8);
    if (useKorean) {
        CheckKoreanLocale(bytes, units);
    } else {
        CheckUtf8Locale(bytes, units);
    }
    uselocale(LC_GLOBAL_LOCALE);
    return 0;
}
