// UTF-16 text as legible ASCII for failure messages, shared by the tests and
// the fuzz targets (so it needs nothing but the standard library).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace testsupport {

// U+XXXX for everything outside printable ASCII, so failures are legible.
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

}  // namespace testsupport
