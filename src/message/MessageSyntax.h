// The message syntax: how UTF-16 units are cut into lines, what each line
// says (its form, its key, its text or the key it names), the escapes of a
// quoted text, the marker of an undefined key and the keyed hash of keys.
// Load, its listener and the translator commands read lines through this;
// CQelMSGTextStream, behind GetLine, still cuts lines by a loop of its own.
#pragma once

#include "CQelMSGParser.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qelmsg {

// What a lookup of a key no file defines appends to the key.
inline constexpr std::u16string_view kUnregistered = u" : 미등록 문자열";
// Before a key, hides whatever stands in front of it (a comment marker).
inline constexpr std::u16string_view kKeyMarker = u"/**/";
inline constexpr char16_t kEndOfText = 0xFFFF;

// Where the units that steer the line rules stand in 64 units, a bit each:
// line feeds, '=', '"', and the rare ones ('\\', '/', NUL, U+FFFF).
struct UnitMasks {
    std::uint64_t lineFeed;
    std::uint64_t equals;
    std::uint64_t quote;
    std::uint64_t rare;
};

// The masks of blocks * 64 units from p, with the widest vectors the
// processor has.
void MaskBlocks(const char16_t* p, std::size_t blocks, UnitMasks* masks) noexcept;
// The forms MaskBlocks takes: the plain loop, which is its definition, and
// SSE2 and AVX2 where the build and the processor have them.
enum class MaskPath { kPlain, kSse2, kAvx2 };
bool HasMaskPath(MaskPath path) noexcept;
// The form MaskBlocks takes here.
MaskPath ChosenMaskPath() noexcept;
// MaskBlocks in the form given, which must be there.
void MaskBlocksOn(MaskPath path, const char16_t* p, std::size_t blocks, UnitMasks* masks) noexcept;

// One line as the rules read it. Positions count units from the start of
// the units scanned; a span of a line without '=' still has its position.
struct ScannedLine {
    std::size_t start = 0;   // the line's first unit
    std::size_t length = 0;  // its units before the line feed, cut at a NUL
    std::size_t next = 0;    // where the next line starts
    bool cut = false;        // a NUL ended the units before the line feed
    bool endsText = false;   // a U+FFFF ended the units: nothing after it is read
    CQelMSGLineForm form = CQelMSGLineForm::kBlank;
    bool reference = false;  // the entry takes the text of the key it names
    std::size_t key = 0;
    std::size_t keyLength = 0;
    std::size_t text = 0;  // the text as written, or the key a reference names
    std::size_t textLength = 0;
    bool escaped = false;  // the written text holds '\\' or '"': Unescape changes it

    bool IsEntry() const noexcept { return form >= CQelMSGLineForm::kEntry; }
};

// Cuts units into lines, one at a time, as they arrive. The units must stay
// where they are while the scanner reads them.
class LineScanner {
public:
    // units: where the units are; the scanner sees them as Extend says.
    explicit LineScanner(const char16_t* units) noexcept : m_units(units) {}

    // The units [0, available) are there; final: no more will come.
    void Extend(std::size_t available, bool final);
    // The next whole line; false when none is whole yet (or, once final, none
    // is left). After a line that ends the text, false.
    bool Next(ScannedLine& line);
    // Where the first line not yet given starts.
    std::size_t Position() const noexcept { return m_pos; }
    bool Ended() const noexcept { return m_ended; }

private:
    // The first unit of the kind from..to (exclusive), or to.
    template <std::uint64_t UnitMasks::*Kind>
    std::size_t Find(std::size_t from, std::size_t to) const noexcept;
    const UnitMasks& MasksAt(std::size_t unit) const noexcept { return m_masks[(unit >> 6) - m_firstBlock]; }
    void ReadLine(ScannedLine& line, std::size_t end) const noexcept;
    void DropMasksBefore(std::size_t unit);

    const char16_t* m_units;
    std::vector<UnitMasks> m_masks;  // of the blocks from m_firstBlock
    std::size_t m_firstBlock = 0;
    std::size_t m_masked = 0;  // units with masks: whole blocks, and at the end the rest
    std::size_t m_pos = 0;
    // Units from m_pos up to here hold no line feed: a line longer than a
    // piece is searched once, not again from its start for every piece.
    std::size_t m_searched = 0;
    bool m_final = false;
    bool m_ended = false;
};

// The units an escape stands for, one an escape.
inline constexpr std::u16string_view kEscapedUnits = u"\n\t\r\\\"";

// The escapes of a quoted text: \\ \n \t \r and "" each stand for one
// unit, which this gives for a unit and the one after it; 0 when the two
// are no escape (any other backslash or quote stays as it stands).
inline char16_t EscapedUnit(char16_t c, char16_t next) noexcept {
    if (c == u'\\') {
        switch (next) {
            case u'\\': return u'\\';
            case u'n': return u'\n';
            case u't': return u'\t';
            case u'r': return u'\r';
            default: return 0;
        }
    }
    return c == u'"' && next == u'"' ? u'"' : 0;
}

// What the one pass over a quoted text, left to right, meets at each
// backslash or quote: an escape it undoes, or a unit it keeps as it stands.
enum class Escape { kUndone, kKeptBackslash, kKeptQuote };
template <class Visit>
void ForEachEscape(std::u16string_view text, Visit visit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c != u'\\' && c != u'"') continue;
        char16_t next = i + 1 < text.size() ? text[i + 1] : 0;
        if (EscapedUnit(c, next) != 0) {
            visit(Escape::kUndone, i);
            ++i;
        } else {
            visit(c == u'\\' ? Escape::kKeptBackslash : Escape::kKeptQuote, i);
        }
    }
}

// Undoes the escapes in that one pass. out may be text itself (the result
// is never longer). Returns the units written.
std::size_t Unescape(std::u16string_view text, char16_t* out) noexcept;
// Appends text written so that Unescape gives it back.
void AppendEscaped(std::u16string& out, std::u16string_view text);

// The key of a keyed hash: 128 bits that no file can see, so that no file
// can be made whose keys collide.
struct HashKey {
    std::uint64_t k0;
    std::uint64_t k1;
};
// One key for the process, drawn from the system's random source when first
// asked for (from the clock and an address, without one).
const HashKey& ProcessHashKey() noexcept;

// SipHash-c-d of units, read as the bytes of little-endian units, four
// units to a word. SipHash-1-3 is made for hash tables that take outside
// input: without the key, keys that collide cannot be found faster than by
// chance. map turns each unit first (the units as they are, or folded for
// keys equal but for case).
struct SameUnit {
    char16_t operator()(char16_t c) const noexcept { return c; }
};
namespace sip {
constexpr std::uint64_t rotl(std::uint64_t x, int b) noexcept { return x << b | x >> (64 - b); }
struct State {
    std::uint64_t v0, v1, v2, v3;
    void Round() noexcept {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
    template <int Rounds>
    void Mix(std::uint64_t m) noexcept {
        v3 ^= m;
        for (int r = 0; r < Rounds; ++r) Round();
        v0 ^= m;
    }
};
}  // namespace sip
template <int C = 1, int D = 3, class Map = SameUnit>
std::uint64_t SipHashUnits(std::u16string_view units, const HashKey& key, Map map = Map()) noexcept {
    const char16_t* u = units.data();
    std::size_t n = units.size();
    auto unit = [&](std::size_t at, int shift) { return std::uint64_t{map(u[at])} << shift; };
    auto word = [&](std::size_t at) {
        std::uint64_t w;
        if constexpr (std::is_same_v<Map, SameUnit> && std::endian::native == std::endian::little) {
            std::memcpy(&w, u + at, sizeof w);  // one load: the units as they lie
        } else {
            w = unit(at, 0) | unit(at + 1, 16) | unit(at + 2, 32) | unit(at + 3, 48);
        }
        return w;
    };
    sip::State s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull, key.k0 ^ 0x6c7967656e657261ull,
                 key.k1 ^ 0x7465646279746573ull};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) s.Mix<C>(word(i));
    // The last word: the units left and the length in bytes, mod 256, on top.
    // From a key of a whole word or more they are the top of its last four
    // units, turned down without a branch on how many there are.
    std::size_t left = n - i;
    std::uint64_t last = static_cast<std::uint64_t>(n * 2) << 56;
    if (n >= 4) {
        last |= std::rotl(word(n - 4), static_cast<int>(16 * left)) & ((std::uint64_t{1} << (16 * left)) - 1);
    } else {
        for (std::size_t k = 0; k < left; ++k) last |= unit(i + k, static_cast<int>(16 * k));
    }
    s.Mix<C>(last);
    s.v2 ^= 0xFF;
    for (int r = 0; r < D; ++r) s.Round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}
template <class Map>
std::uint64_t HashUnits(std::u16string_view units, const HashKey& key, Map map) noexcept {
    return SipHashUnits<1, 3>(units, key, map);
}
inline std::uint64_t HashUnits(std::u16string_view units, const HashKey& key) noexcept {
    return SipHashUnits<1, 3>(units, key);
}

// The form a single line takes (no line feed in it), with the spans
// counted from its start: for a caller that has one line, not a file.
ScannedLine ScanOneLine(std::u16string_view line);

}  // namespace qelmsg
