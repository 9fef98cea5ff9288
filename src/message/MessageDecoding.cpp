// MessageDecoding: UTF-16 BE, UTF-8 and UTF-32 BE into UTF-16 units.
#include "MessageDecoding.h"

#include "Utf16.h"

namespace qelmsg {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

char16_t* putReplacement(char16_t* out, Replacements* noted) {
    // Note subtracts units from out, so units must already point into the buffer being written;
    // noted is null when places are not wanted.
    if (noted) noted->Note(out);
    *out = kReplacement;
    return out + 1;
}

char16_t* putCodePoint(char16_t* out, char32_t c, Replacements* noted) {
    return c > 0x10FFFF || qelsys::IsSurrogate(c) ? putReplacement(out, noted) : qelsys::PutUtf16(c, out);
}

}  // namespace

void SwapUnits(char16_t* p, std::size_t n) noexcept {
    // For 0x4100 the OR gives 0x410041, and the cast drops the high bits, leaving 0x0041.
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<char16_t>((p[i] >> 8) | (p[i] << 8));
}

std::size_t DecodeUtf8(const unsigned char* p, std::size_t n, bool final, char16_t*& out, Replacements* noted) {
    std::size_t i = 0;
    while (i < n) {
        unsigned char b = p[i];
        if (b < 0x80) {
            *out++ = b;
            ++i;
            continue;
        }
        qelsys::Utf8Sequence sequence = qelsys::ReadUtf8Sequence(p + i, n - i);
        if (sequence.kind == qelsys::Utf8Sequence::kCut && !final) break;
        i += sequence.length;
        out = sequence.kind == qelsys::Utf8Sequence::kValid ? qelsys::PutUtf16(sequence.codePoint, out)
                                                            : putReplacement(out, noted);
    }
    return i;
}

std::size_t DecodeUtf32BE(const unsigned char* p, std::size_t n, char16_t*& out, Replacements* noted) {
    std::size_t i = 0;
    // With n = 10, two units are decoded and 8 is returned; the last 2 bytes stay with the caller.
    for (; n - i >= 4; i += 4) {
        char32_t c = static_cast<char32_t>(p[i]) << 24 | static_cast<char32_t>(p[i + 1]) << 16 |
                     static_cast<char32_t>(p[i + 2]) << 8 | p[i + 3];
        out = putCodePoint(out, c, noted);
    }
    return i;
}

}  // namespace qelmsg
