// MessageSyntax: the masks of 64 units, the line walk over them and the
// escapes of quoted texts.
#include "MessageSyntax.h"

#include "CString.h"
#include "CpuFeatures.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qelmsg {
namespace {

// Units are first turned into bit masks, and lines are then found by searching bits instead of
// comparing units. Extend masks what has arrived; Next looks in those masks for the end of a line
// and for a NUL or U+FFFF before it, and hands the span to ReadLine, which settles form, key and
// text. They share the masks and the scan position, so Extend must run before Next can give a
// line, and again when Next returns false before the end. The scanner only reads the units:
// undoing escapes is left to the caller, through Unescape. The process's hash key stands apart
// from the scanning.
constexpr char16_t kLineFeed = 0x000A;
constexpr std::size_t kBlock = 64;
// Masks of blocks the scanner has passed are dropped once this many pile up.
constexpr std::size_t kDroppedBlocks = 4096;

bool isBlank(char16_t c) noexcept { return CString::IsWhiteSpace(c); }

// One mask serves all four, as they seldom occur: whoever finds a bit in it looks at the unit
// itself to tell which it is.
bool isRare(char16_t c) noexcept { return c == u'\\' || c == u'/' || c == 0 || c == kEndOfText; }

// Bit i of a mask stands for unit i of its block. The vector forms must give the same bits, since
// Extend masks the tail of a text with this loop whatever form did the blocks before it.
void maskBlocksPlain(const char16_t* p, std::size_t blocks, UnitMasks* masks) noexcept {
    for (std::size_t b = 0; b < blocks; ++b, p += kBlock) {
        UnitMasks m{};
        for (std::size_t i = 0; i < kBlock; ++i) {
            std::uint64_t bit = std::uint64_t{1} << i;
            char16_t c = p[i];
            if (c == kLineFeed) m.lineFeed |= bit;
            if (c == u'=') m.equals |= bit;
            if (c == u'"') m.quote |= bit;
            if (isRare(c)) m.rare |= bit;
        }
        masks[b] = m;
    }
}

#if defined(__x86_64__)
// 16 bits, one a unit, of eight units each compared with the wanted values.
inline std::uint64_t bits16(__m128i a, __m128i b) noexcept {
    // A comparison leaves 0xFFFF or 0 in each unit; signed packing turns these into the bytes 0xFF
    // and 0, so the byte mask has one bit a unit, with a's eight units in the low bits.
    return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
}

void maskBlocksSse2(const char16_t* p, std::size_t blocks, UnitMasks* masks) noexcept {
    const __m128i lineFeed = _mm_set1_epi16(kLineFeed);
    const __m128i equals = _mm_set1_epi16(u'=');
    const __m128i quote = _mm_set1_epi16(u'"');
    const __m128i backslash = _mm_set1_epi16(u'\\');
    const __m128i slash = _mm_set1_epi16(u'/');
    const __m128i zero = _mm_setzero_si128();
    const __m128i end = _mm_set1_epi16(static_cast<short>(kEndOfText));
    for (std::size_t b = 0; b < blocks; ++b, p += kBlock) {
        UnitMasks m{};
        for (int half = 0; half < 4; ++half) {
            __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * half));
            __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * half + 8));
            auto rare = [&](__m128i v) {
                return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, backslash), _mm_cmpeq_epi16(v, slash)),
                                    _mm_or_si128(_mm_cmpeq_epi16(v, zero), _mm_cmpeq_epi16(v, end)));
            };
            int shift = 16 * half;
            m.lineFeed |= bits16(_mm_cmpeq_epi16(v0, lineFeed), _mm_cmpeq_epi16(v1, lineFeed)) << shift;
            m.equals |= bits16(_mm_cmpeq_epi16(v0, equals), _mm_cmpeq_epi16(v1, equals)) << shift;
            m.quote |= bits16(_mm_cmpeq_epi16(v0, quote), _mm_cmpeq_epi16(v1, quote)) << shift;
            m.rare |= bits16(rare(v0), rare(v1)) << shift;
        }
        masks[b] = m;
    }
}

// 32 bits, one a unit, of two vectors of 16 units: packing interleaves the
// 128-bit lanes, which the permutation puts back in order.
__attribute__((target("avx2"))) inline std::uint64_t bits32(__m256i a, __m256i b) noexcept {
    // Packing gives the quarters a-low, b-low, a-high, b-high; 0xD8 picks them as 0, 2, 1, 3,
    // which is unit order again.
    __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xD8);
    // The cast comes before the widening to 64 bits: a mask with bit 31 set is a negative int, and
    // its sign would otherwise fill the upper 32 bits.
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(packed));
}

// Compiled for AVX2 whatever the rest of the build targets, so it may run only where HasMaskPath
// says the processor has it.
__attribute__((target("avx2"))) void maskBlocksAvx2(const char16_t* p, std::size_t blocks, UnitMasks* masks) noexcept {
    const __m256i lineFeed = _mm256_set1_epi16(kLineFeed);
    const __m256i equals = _mm256_set1_epi16(u'=');
    const __m256i quote = _mm256_set1_epi16(u'"');
    const __m256i backslash = _mm256_set1_epi16(u'\\');
    const __m256i slash = _mm256_set1_epi16(u'/');
    const __m256i zero = _mm256_setzero_si256();
    const __m256i end = _mm256_set1_epi16(static_cast<short>(kEndOfText));
    for (std::size_t b = 0; b < blocks; ++b, p += kBlock) {
        UnitMasks m{};
        for (int half = 0; half < 2; ++half) {
            __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
            __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half + 16));
            int shift = 32 * half;
            m.lineFeed |= bits32(_mm256_cmpeq_epi16(v0, lineFeed), _mm256_cmpeq_epi16(v1, lineFeed)) << shift;
            m.equals |= bits32(_mm256_cmpeq_epi16(v0, equals), _mm256_cmpeq_epi16(v1, equals)) << shift;
            m.quote |= bits32(_mm256_cmpeq_epi16(v0, quote), _mm256_cmpeq_epi16(v1, quote)) << shift;
            __m256i rare0 =
                _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(v0, backslash), _mm256_cmpeq_epi16(v0, slash)),
                                _mm256_or_si256(_mm256_cmpeq_epi16(v0, zero), _mm256_cmpeq_epi16(v0, end)));
            __m256i rare1 =
                _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(v1, backslash), _mm256_cmpeq_epi16(v1, slash)),
                                _mm256_or_si256(_mm256_cmpeq_epi16(v1, zero), _mm256_cmpeq_epi16(v1, end)));
            m.rare |= bits32(rare0, rare1) << shift;
        }
        masks[b] = m;
    }
}

#endif

}  // namespace

bool HasMaskPath(MaskPath path) noexcept {
    switch (path) {
        case MaskPath::kPlain: return true;
#if defined(__x86_64__)
        // SSE2 is part of every x86-64 processor, so there is nothing to ask.
        case MaskPath::kSse2: return true;
        case MaskPath::kAvx2: return qelsys::CpuHasAvx2();
#endif
        default: return false;
    }
}

MaskPath ChosenMaskPath() noexcept {
    // Asked once: the processor does not change under a process.
    static const MaskPath chosen = HasMaskPath(MaskPath::kAvx2)   ? MaskPath::kAvx2
                                   : HasMaskPath(MaskPath::kSse2) ? MaskPath::kSse2
                                                                  : MaskPath::kPlain;
    return chosen;
}

void MaskBlocksOn(MaskPath path, const char16_t* p, std::size_t blocks, UnitMasks* masks) noexcept {
    switch (path) {
#if defined(__x86_64__)
        case MaskPath::kAvx2: return maskBlocksAvx2(p, blocks, masks);
        case MaskPath::kSse2: return maskBlocksSse2(p, blocks, masks);
#endif
        default: return maskBlocksPlain(p, blocks, masks);
    }
}

void MaskBlocks(const char16_t* p, std::size_t blocks, UnitMasks* masks) noexcept {
    MaskBlocksOn(ChosenMaskPath(), p, blocks, masks);
}

// With 150 units available, two blocks are masked and 22 units wait: a line feed among them is not
// seen until a later call fills their block, or until final masks them as a padded tail. A final
// call must be the last, as the padded block would count as already masked in a further one.
void LineScanner::Extend(std::size_t available, bool final) {
    if (m_pos >> 6 >= m_firstBlock + kDroppedBlocks) DropMasksBefore(m_pos);
    // A reader may take back units it gave (a read error drops a cut line).
    std::size_t whole = available / kBlock;
    // Blocks masked by an earlier call are not masked again. When the reader took units back,
    // whole is the smaller, and the resize drops the masks past it. It cannot fall below
    // m_firstBlock as long as the units before m_pos stay available.
    std::size_t masked = std::min(m_firstBlock + m_masks.size(), whole);
    m_masks.resize(whole - m_firstBlock);
    MaskBlocks(m_units + masked * kBlock, whole - masked, m_masks.data() + (masked - m_firstBlock));
    m_masked = whole * kBlock;
    if (final && available > m_masked) {
        // The last units, padded with a unit none of the masks marks.
        char16_t last[kBlock];
        std::fill(std::begin(last), std::end(last), u'x');
        std::copy(m_units + m_masked, m_units + available, last);
        m_masks.emplace_back();
        maskBlocksPlain(last, 1, &m_masks.back());
        // No longer a multiple of 64: Next takes m_masked as the end of the text, so the padding
        // is never read as part of a line.
        m_masked = available;
    }
    m_final = final;
}

// The block that holds unit stays, with its earlier bits, which Find clears for itself. The unit
// must not lie before m_firstBlock, or the subtraction would wrap.
void LineScanner::DropMasksBefore(std::size_t unit) {
    std::size_t drop = (unit >> 6) - m_firstBlock;
    m_masks.erase(m_masks.begin(), m_masks.begin() + static_cast<std::ptrdiff_t>(drop));
    m_firstBlock += drop;
}

// The range must lie within the masked units and not start before m_firstBlock. An empty range
// gives to, so callers test the result against to for "not found".
template <std::uint64_t UnitMasks::*Kind>
std::size_t LineScanner::Find(std::size_t from, std::size_t to) const noexcept {
    if (from >= to) return to;
    std::size_t block = from >> 6;
    // Taken from to - 1, so that a range ending on a block boundary does not touch the next block,
    // which may have no masks.
    std::size_t last = (to - 1) >> 6;
    // Clears the bits of units before from: for 70, that is block 1 with its lowest 6 bits
    // cleared.
    std::uint64_t bits = MasksAt(from).*Kind & (~std::uint64_t{0} << (from & 63));
    while (bits == 0) {
        if (++block > last) return to;
        bits = m_masks[block - m_firstBlock].*Kind;
    }
    std::size_t at = (block << 6) + static_cast<std::size_t>(__builtin_ctzll(bits));
    // The last block's mask also covers units past to, so a bit found there counts as none.
    return at < to ? at : to;
}

bool LineScanner::Next(ScannedLine& line) {
    if (m_ended) return false;
    std::size_t start = m_pos;
    // The search resumes where the last one stopped. The min is for units taken back since then,
    // the max for a line just given, whose line feed lies before start.
    std::size_t feed = Find<&UnitMasks::lineFeed>(std::max(start, std::min(m_searched, m_masked)), m_masked);
    bool lineFeed = feed < m_masked;
    m_searched = feed;
    // m_pos has not moved, so the same line is tried again after the next Extend.
    if (!lineFeed && !m_final) return false;
    // A text that ends in a line feed has no empty line after it: "a\n" is one line.
    if (!lineFeed && start == m_masked) {
        m_ended = true;
        return false;
    }
    line = ScannedLine();
    line.start = start;
    std::size_t end = feed;
    std::size_t units = end;  // before a NUL
    for (std::size_t r = Find<&UnitMasks::rare>(start, end); r < end; r = Find<&UnitMasks::rare>(r + 1, end)) {
        char16_t c = m_units[r];
        // After a NUL the walk goes on, because a U+FFFF later in the same line still ends the
        // text.
        if (c == 0 && !line.cut) {
            line.cut = true;
            units = r;
        } else if (c == kEndOfText) {
            line.endsText = true;
            end = r;
            break;
        }
    }
    if (!line.cut) units = end;
    line.length = units - start;
    // For "ab\ncd" the first line has length 2 and next 3. At a U+FFFF next stays on that unit,
    // even if a line feed follows.
    line.next = lineFeed && !line.endsText ? end + 1 : end;
    m_pos = line.next;
    m_ended = line.endsText || !lineFeed;
    // ReadLine gets the end before a NUL, so nothing behind the NUL can become key or text.
    ReadLine(line, units);
    return true;
}

void LineScanner::ReadLine(ScannedLine& line, std::size_t end) const noexcept {
    const char16_t* u = m_units;
    std::size_t s = line.start;
    std::size_t e = end;
    while (s < e && isBlank(u[s])) ++s;
    while (e > s && isBlank(u[e - 1])) --e;
    // Blank and comment lines keep these positions with lengths of 0, so their spans can still be
    // taken.
    line.key = line.text = s;
    if (s == e) return;  // blank
    if (u[s] == u';' || (u[s] == u'/' && e - s >= 2 && u[s + 1] == u'/')) {
        line.form = CQelMSGLineForm::kComment;
        return;
    }
    std::size_t equals = Find<&UnitMasks::equals>(s, e);
    if (equals < e) {
        std::size_t k = s;
        // The marker contains '/', a rare unit, so a key without rare units is spared the search
        // for it.
        if (Find<&UnitMasks::rare>(s, equals) < equals) {
            std::u16string_view part(u + s, equals - s);
            std::size_t marker = part.find(kKeyMarker);
            if (marker != std::u16string_view::npos) k = s + marker + kKeyMarker.size();
        }
        std::size_t keyEnd = equals;
        while (k < keyEnd && isBlank(u[k])) ++k;
        while (keyEnd > k && isBlank(u[keyEnd - 1])) --keyEnd;
        line.key = k;
        line.keyLength = keyEnd - k;
    }
    // The text's part starts one past the key's length, counted from the
    // start of the line, whatever stood there.
    std::size_t value = s + std::min(line.keyLength + 1, e - s);
    std::size_t quote = Find<&UnitMasks::quote>(value, e);
    if (quote < e) {
        // Between the first quote and the last unit, which is dropped whatever it is.
        line.text = quote + 1;
        line.textLength = e - quote >= 2 ? e - quote - 2 : 0;
        std::size_t textEnd = line.text + line.textLength;
        // A quote inside the text is enough to mark it; of the rare units only a backslash does,
        // so a text with just '/' is not sent through Unescape.
        bool escapes = Find<&UnitMasks::quote>(line.text, textEnd) < textEnd;
        for (std::size_t r = Find<&UnitMasks::rare>(line.text, textEnd); !escapes && r < textEnd;
             r = Find<&UnitMasks::rare>(r + 1, textEnd)) {
            escapes = u[r] == u'\\';
        }
        line.escaped = escapes;
        line.form = equals < e ? CQelMSGLineForm::kEntry : CQelMSGLineForm::kWithoutEquals;
        return;
    }
    std::size_t named = Find<&UnitMasks::equals>(value, e);
    std::size_t t = named < e ? named + 1 : value;
    std::size_t textEnd = e;
    while (t < textEnd && isBlank(u[t])) ++t;
    line.text = t;
    line.textLength = textEnd - t;
    line.reference = true;
    line.form = equals < e ? CQelMSGLineForm::kReference : CQelMSGLineForm::kWithoutEquals;
}

// Works in place because o never passes i and both units of a pair are read before anything is
// written.
std::size_t Unescape(std::u16string_view text, char16_t* out) noexcept {
    const char16_t* in = text.data();
    std::size_t n = text.size();
    std::size_t o = 0;
    for (std::size_t i = 0; i < n; ++i) {
        char16_t c = in[i];
        char16_t unit = i + 1 < n ? EscapedUnit(c, in[i + 1]) : 0;
        // The second unit of a pair is used up and cannot open another escape: two backslashes and
        // an n give a backslash and an n, not a line feed.
        if (unit != 0) ++i;
        out[o++] = unit != 0 ? unit : c;
    }
    return o;
}

namespace {

HashKey drawnKey() noexcept {
    try {
        std::random_device source;
        // The source gives 32 bits a call, so two calls fill one half of the key.
        auto draw = [&source] { return static_cast<std::uint64_t>(source()) << 32 ^ source(); };
        return {draw(), draw()};
    } catch (...) {
        static const int here = 0;
        auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        return {now, reinterpret_cast<std::uintptr_t>(&here) ^ (now >> 32)};
    }
}

}  // namespace

const HashKey& ProcessHashKey() noexcept {
    // Set once, even when threads ask together, and then fixed: hashes are comparable only under
    // the same key.
    static const HashKey key = drawnKey();
    return key;
}

// Each backslash is doubled, so one that stands before an n in the text is not read back as a line
// feed.
void AppendEscaped(std::u16string& out, std::u16string_view text) {
    for (char16_t c : text) {
        switch (c) {
            case u'\\': out += u"\\\\"; break;
            case u'\n': out += u"\\n"; break;
            case u'\t': out += u"\\t"; break;
            case u'\r': out += u"\\r"; break;
            case u'"': out += u"\"\""; break;
            default: out += c;
        }
    }
}

ScannedLine ScanOneLine(std::u16string_view line) {
    LineScanner scanner(line.data());
    scanner.Extend(line.size(), true);
    ScannedLine scanned;
    // Next returns false for an empty line, and its result is not looked at: the form set here is
    // then the answer, with spans of 0.
    scanned.form = CQelMSGLineForm::kBlank;
    scanner.Next(scanned);
    return scanned;
}

}  // namespace qelmsg
