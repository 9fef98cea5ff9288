// Helpers shared by the fuzz targets: invariant checks that stop the run with
// a readable message, and ways to read fuzz bytes as UTF-16 text.
#pragma once

#include "CString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzsupport {

// U+XXXX for everything outside printable ASCII.
inline std::string Printable(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[16];
            std::snprintf(buf, sizeof buf, "<U+%04X>", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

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

}  // namespace fuzzsupport
