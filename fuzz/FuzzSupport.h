// Helpers shared by the fuzz targets: invariant checks that stop the run with
// a readable message, and ways to read fuzz bytes as UTF-16 text.
#pragma once

#include "CString.h"
#include "Printable.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzsupport {

using testsupport::Printable;

// Aborts, so libFuzzer keeps the input, when an invariant does not hold.
inline void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// The same, printing the text the invariant is about.
inline void Require(bool holds, const char* what, std::u16string_view about) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n  for \"%s\"\n", what, Printable(about).c_str());
    std::abort();
}

inline void RequireSame(std::u16string_view expected, std::u16string_view actual, const char* what) {
    if (expected == actual) return;
    std::fprintf(stderr, "invariant broken: %s\n  expected \"%s\"\n    actual \"%s\"\n", what,
                 Printable(expected).c_str(), Printable(actual).c_str());
    std::abort();
}

// Each pair of bytes is one unit, low byte first; an odd last byte is dropped.
inline std::u16string Units(const std::uint8_t* data, std::size_t size) {
    std::u16string out;
    out.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2) out.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return out;
}

// An independent check of well-formed UTF-8 (shortest forms, no surrogates,
// nothing above U+10FFFF); counts the UTF-16 units it needs.
inline bool IsWellFormedUtf8(std::string_view bytes, std::size_t& units) {
    units = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        unsigned b = p[i];
        std::size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + len > n) return false;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        units += c >= 0x10000 ? 2 : 1;
        i += len;
    }
    return true;
}

inline bool IsWellFormedUtf8(std::string_view bytes) {
    std::size_t units = 0;
    return IsWellFormedUtf8(bytes, units);
}

// The units with every unpaired surrogate replaced.
inline std::u16string WithLoneSurrogatesReplaced(std::u16string_view units, char16_t replacement) {
    std::u16string out(units);
    for (std::size_t i = 0; i < out.size(); ++i) {
        bool high = out[i] >= 0xD800 && out[i] <= 0xDBFF;
        bool low = out[i] >= 0xDC00 && out[i] <= 0xDFFF;
        if (high && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
            ++i;
        } else if (high || low) {
            out[i] = replacement;
        }
    }
    return out;
}

}  // namespace fuzzsupport
