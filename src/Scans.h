// The library's small vector scans: the search of the text stream for a few
// UTF-16 values, the line count's count of line feeds and the message
// table's match of a tag among the 16 of a group. Each has a plain form,
// which is its definition and runs for the tail, and where the processor
// has SSE2 a form that takes 16 bytes at a time; the tests hold the two to
// the same answers. The SSE2 forms:
// - load unaligned (_mm_loadu_si128) and never reach past end;
// - stop at the first hit in memory order: the lowest set bit of the
//   compare mask, two mask bits a unit;
// - count with byte counters that take at most 4 per round of 64 bytes,
//   so 63 rounds cannot carry past 255 before they are summed.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) && defined(__x86_64__)
#define QEL_SCANS_SSE2 1
#include <emmintrin.h>
#endif

namespace scans {

inline const char16_t* FindUnitPlain(const char16_t* p, const char16_t* end, char16_t a, char16_t b,
                                     char16_t c) noexcept {
    for (; p < end; ++p) {
        if (*p == a || *p == b || *p == c) return p;
    }
    return end;
}

inline std::uint64_t CountBytePlain(const unsigned char* p, std::size_t n, unsigned char value) noexcept {
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < n; ++i) count += p[i] == value;
    return count;
}

inline unsigned MatchTagsPlain(const std::uint8_t* tags, std::uint8_t tag) noexcept {
    unsigned bits = 0;
    for (unsigned i = 0; i < 16; ++i) bits |= static_cast<unsigned>(tags[i] == tag) << i;
    return bits;
}

#ifdef QEL_SCANS_SSE2
inline const char16_t* FindUnitSse2(const char16_t* p, const char16_t* end, char16_t a, char16_t b,
                                    char16_t c) noexcept {
    const __m128i va = _mm_set1_epi16(static_cast<short>(a));
    const __m128i vb = _mm_set1_epi16(static_cast<short>(b));
    const __m128i vc = _mm_set1_epi16(static_cast<short>(c));
    for (; end - p >= 8; p += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)), _mm_cmpeq_epi16(v, vc));
        int mask = _mm_movemask_epi8(hit);
        if (mask != 0) return p + (__builtin_ctz(static_cast<unsigned>(mask)) >> 1);
    }
    return FindUnitPlain(p, end, a, b, c);
}

inline std::uint64_t CountByteSse2(const unsigned char* p, std::size_t n, unsigned char value) noexcept {
    std::uint64_t count = 0;
    std::size_t i = 0;
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
    const __m128i zero = _mm_setzero_si128();
    while (n - i >= 64) {
        __m128i acc = zero;
        for (int round = 0; round < 63 && n - i >= 64; ++round, i += 64) {
            const auto* v = reinterpret_cast<const __m128i*>(p + i);
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(v), wanted));
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(v + 1), wanted));
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(v + 2), wanted));
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(v + 3), wanted));
        }
        __m128i sums = _mm_sad_epu8(acc, zero);
        count += static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
    return count + CountBytePlain(p + i, n - i, value);
}

inline unsigned MatchTagsSse2(const std::uint8_t* tags, std::uint8_t tag) noexcept {
    __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tags));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(group, _mm_set1_epi8(static_cast<char>(tag)))));
}
#endif

}  // namespace scans

// The first unit in [p, end) equal to a, b or c, or end.
inline const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t a, char16_t b, char16_t c) noexcept {
#ifdef QEL_SCANS_SSE2
    return scans::FindUnitSse2(p, end, a, b, c);
#else
    return scans::FindUnitPlain(p, end, a, b, c);
#endif
}

inline const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t a, char16_t b) noexcept {
    return FindUnit(p, end, a, b, b);
}

inline const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t a) noexcept {
    return FindUnit(p, end, a, a, a);
}

// How many bytes of [p, p + n) equal value.
inline std::uint64_t CountByte(const unsigned char* p, std::size_t n, unsigned char value) noexcept {
#ifdef QEL_SCANS_SSE2
    return scans::CountByteSse2(p, n, value);
#else
    return scans::CountBytePlain(p, n, value);
#endif
}

// Bit i set where tags[i] == tag, for the 16 tags of a group.
inline unsigned MatchTags(const std::uint8_t* tags, std::uint8_t tag) noexcept {
#ifdef QEL_SCANS_SSE2
    return scans::MatchTagsSse2(tags, tag);
#else
    return scans::MatchTagsPlain(tags, tag);
#endif
}
