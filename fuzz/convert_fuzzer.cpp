// Fuzzes the UTF-8 conversions of CString: valid text round-trips exactly,
// anything else converts to well-formed text without a crash; names from the
// system round-trip whatever their bytes.
#include "CString.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using fuzzsupport::IsWellFormedUtf8;
using fuzzsupport::Require;
using fuzzsupport::RequireSame;
using fuzzsupport::WithLoneSurrogatesReplaced;

namespace {

// Runs the same fuzz input through three independent checks of CString: as UTF-8 bytes, as UTF-16
// units and as a native file name. Each converts there and back and compares the result with the
// input or with a separately computed expectation, and a broken invariant aborts the run.
void CheckBytesAsUtf8(std::string_view bytes) {
    CString text = CString::FromUtf8(bytes);
    Require(static_cast<std::size_t>(text.GetLength()) <= bytes.size(), "FromUtf8 gives at most one unit a byte");
    std::string back = text.ToUtf8();
    std::size_t units = 0;
    Require(IsWellFormedUtf8(back, units), "ToUtf8 gives well-formed UTF-8");
    Require(units == static_cast<std::size_t>(text.GetLength()), "ToUtf8 keeps every unit of well-formed text");
    // This call overwrites units with the count for the input. After a failure it holds only a
    // partial count, so it is compared in this branch alone.
    if (IsWellFormedUtf8(bytes, units)) {
        Require(back == bytes, "well-formed UTF-8 round-trips");
        Require(units == static_cast<std::size_t>(text.GetLength()),
                "FromUtf8 of well-formed text gives the units it needs");
    } else {
        Require(text.View().find(u'\uFFFD') != std::u16string_view::npos, "an invalid sequence becomes U+FFFD");
    }
    RequireSame(text.View(), CString::FromUtf8(back).View(), "converting again changes nothing");
}

void CheckBytesAsUtf16(const std::uint8_t* data, std::size_t size) {
    std::u16string units = fuzzsupport::Units(data, size);
    // Braces are needed: with parentheses this line would declare a function taking a parameter
    // named units.
    CString text{std::u16string_view(units)};
    std::string utf8 = text.ToUtf8();
    std::size_t count = 0;
    Require(IsWellFormedUtf8(utf8, count), "ToUtf8 of any units is well-formed");
    // The expectation is built from the units directly, so D800 followed by 0041 must come back as
    // FFFD 0041, while D83D DE00 stays a pair.
    RequireSame(WithLoneSurrogatesReplaced(units, u'\uFFFD'), CString::FromUtf8(utf8).View(),
                "UTF-16 round-trips, lone surrogates as U+FFFD");
}

// Any bytes are a name the system may give: they come back exactly, valid
// UTF-8 reads as FromUtf8 reads it, and each other byte is one lone surrogate.
void CheckBytesAsName(std::string_view bytes) {
    CString name = CString::FromNativeName(bytes);
    Require(name.ToNativeName() == bytes, "a native name round-trips byte for byte");
    std::size_t units = 0;
    if (IsWellFormedUtf8(bytes, units))
        RequireSame(CString::FromUtf8(bytes).View(), name.View(), "UTF-8 names read as text");
    std::u16string_view view = name.View();
    for (std::size_t i = 0; i < view.size(); ++i) {
        bool pair = view[i] >= 0xD800 && view[i] <= 0xDBFF && i + 1 < view.size() && view[i + 1] >= 0xDC00 &&
                    view[i + 1] <= 0xDFFF;
        // A proper pair is one character, so its low half is skipped too; otherwise the check
        // below would take it for a lone surrogate.
        if (pair) {
            ++i;
            continue;
        }
        // Ordinary units pass by the first two tests. A lone high surrogate fails, as does a lone
        // low one outside the escape range.
        Require(view[i] < 0xD800 || view[i] > 0xDFFF || (view[i] >= 0xDC80 && view[i] <= 0xDCFF),
                "a lone surrogate is an escaped byte, U+DC80 to U+DCFF");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckBytesAsUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckBytesAsUtf16(data, size);
    CheckBytesAsName(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
