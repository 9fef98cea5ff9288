// Scans of UTF-16 units for one of a few values, eight units at a time where
// the processor has SSE2; the message reader's and parser's inner loops.
#pragma once

#include <cstddef>

#if defined(__SSE2__) && defined(__x86_64__)
#  include <emmintrin.h>
#endif

// The first unit in [p, end) equal to a, b or c, or end.
inline const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t a, char16_t b, char16_t c) noexcept {
#if defined(__SSE2__) && defined(__x86_64__)
    const __m128i va = _mm_set1_epi16(static_cast<short>(a));
    const __m128i vb = _mm_set1_epi16(static_cast<short>(b));
    const __m128i vc = _mm_set1_epi16(static_cast<short>(c));
    for (; end - p >= 8; p += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)), _mm_cmpeq_epi16(v, vc));
        int mask = _mm_movemask_epi8(hit);
        if (mask != 0) return p + (__builtin_ctz(static_cast<unsigned>(mask)) >> 1);
    }
#endif
    for (; p < end; ++p) {
        if (*p == a || *p == b || *p == c) return p;
    }
    return end;
}

inline const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t a, char16_t b) noexcept {
    return FindUnit(p, end, a, b, b);
}

inline const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t a) noexcept {
    return FindUnit(p, end, a, a, a);
}
