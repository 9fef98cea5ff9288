// The forms of a message file other than UTF-16 in the machine's order,
// decoded into UTF-16 units: for Load's reader and the text stream alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelmsg {

// Where decoding put U+FFFD, for a reader whose lines are observed: as
// positions counted from the first unit the reader still holds or has held.
// At most kMaxNoted are kept at a time, so that a file of nothing but bad
// bytes costs no more memory than its text.
struct Replacements {
    static constexpr std::size_t kMaxNoted = std::size_t{1} << 20;
    std::vector<std::uint64_t> at;
    std::uint64_t base = 0;  // the position of units[0]
    const char16_t* units = nullptr;

    void Note(const char16_t* out) {
        if (at.size() < kMaxNoted) at.push_back(base + static_cast<std::uint64_t>(out - units));
    }
};

// Turns units of the other byte order around.
void SwapUnits(char16_t* p, std::size_t n) noexcept;
// Decodes UTF-8 with the platform's rule (each broken sequence becomes one
// U+FFFD). Unless final, a sequence cut by the end of the bytes is left for
// the next call. Returns the bytes consumed; out gets at most one unit a byte.
std::size_t DecodeUtf8(const unsigned char* p, std::size_t n, bool final, char16_t*& out, Replacements* noted);
// Decodes whole UTF-32 big-endian units; returns the bytes consumed. out
// gets at most two units for four bytes.
std::size_t DecodeUtf32BE(const unsigned char* p, std::size_t n, char16_t*& out, Replacements* noted);

}  // namespace qelmsg
