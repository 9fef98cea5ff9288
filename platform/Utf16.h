// The rules of UTF-16 units and of UTF-8 sequences, written once for every
// reader and writer of the library and its tools: surrogate pairs, and one
// UTF-8 sequence in or out.
#pragma once

#include <cstddef>
#include <string_view>

namespace qelsys {

constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
// A name's byte that is not UTF-8 is kept as the lone surrogate U+DC80 +
// byte (CString::FromNativeName); a unit outside a pair in that range is one.
constexpr bool IsKeptByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }
constexpr char KeptByteOf(char16_t unit) { return static_cast<char>(unit - 0xDC00); }

// Whether text[i] and text[i + 1] make one surrogate pair.
constexpr bool IsPairAt(std::u16string_view text, std::size_t i) {
    return i + 1 < text.size() && IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1]);
}

// The character a surrogate pair spells.
constexpr char32_t CodePointOfPair(char16_t high, char16_t low) {
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
}

// Writes c (U+0000 to U+10FFFF, no surrogate) as one unit or a pair; returns
// where the next unit goes.
template <class Out>
constexpr Out PutUtf16(char32_t c, Out out) {
    if (c < 0x10000) {
        *out++ = static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
    return out;
}

// One UTF-8 sequence at the start of bytes[0, n), n > 0.
struct Utf8Sequence {
    enum Kind { kValid, kBad, kCut };
    Kind kind;
    char32_t codePoint;  // when valid
    // Bytes it takes: the whole sequence; for a bad one the lead byte and the
    // continuation bytes that follow it (one replacement covers them); for
    // one cut short by the end of the bytes, the bytes there are.
    std::size_t length;
};

// Reads a sequence by the platform's rule: a byte that starts none, a
// broken or overlong sequence, a surrogate and anything past U+10FFFF are bad.
constexpr Utf8Sequence ReadUtf8Sequence(const unsigned char* bytes, std::size_t n) {
    unsigned char lead = bytes[0];
    if (lead < 0x80) return {Utf8Sequence::kValid, lead, 1};
    std::size_t extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        c = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        c = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        c = lead & 0x07;
        least = 0x10000;
    } else
        return {Utf8Sequence::kBad, 0, 1};
    std::size_t j = 1;
    for (; j <= extra && j < n && (bytes[j] & 0xC0) == 0x80; ++j) c = (c << 6) | (bytes[j] & 0x3F);
    if (j <= extra) return {j == n ? Utf8Sequence::kCut : Utf8Sequence::kBad, 0, j};
    bool usable = c >= least && c <= 0x10FFFF && !IsSurrogate(c);
    return {usable ? Utf8Sequence::kValid : Utf8Sequence::kBad, c, j};
}

// Writes c (at most U+10FFFF) as UTF-8; returns where the next byte goes.
template <class Out>
constexpr Out PutUtf8(char32_t c, Out out) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace qelsys
