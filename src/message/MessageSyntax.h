// The message syntax, in one place: how UTF-16 units are cut into lines,
// what each line says (its form, its key, its text or the key it names),
// the escapes of a quoted text and the marker of an undefined key. Load,
// its listener and the translator commands all read lines through this.
#pragma once

#include "CQelMSGParser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

// One line as the rules read it. Positions count units from the start of
// the units scanned; a span of a line without '=' still has its position.
struct ScannedLine {
    std::size_t start = 0;     // the line's first unit
    std::size_t length = 0;    // its units before the line feed, cut at a NUL
    std::size_t next = 0;      // where the next line starts
    bool cut = false;          // a NUL ended the units before the line feed
    bool endsText = false;     // a U+FFFF ended the units: nothing after it is read
    CQelMSGLineForm form = CQelMSGLineForm::kBlank;
    bool reference = false;    // the entry takes the text of the key it names
    std::size_t key = 0;
    std::size_t keyLength = 0;
    std::size_t text = 0;      // the text as written, or the key a reference names
    std::size_t textLength = 0;
    bool escaped = false;      // the written text holds '\\' or '"': Unescape changes it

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
    std::size_t m_masked = 0;   // units with masks: whole blocks, and at the end the rest
    std::size_t m_pos = 0;
    bool m_final = false;
    bool m_ended = false;
};

// Undoes the escapes of a quoted text in one pass, left to right: \\ \n \t
// \r and "" each become one unit; any other backslash or quote stays. out
// may be text itself (the result is never longer). Returns the units written.
std::size_t Unescape(std::u16string_view text, char16_t* out) noexcept;
// The escapes Load does not undo: each backslash it keeps as it stands,
// by its position in text.
std::vector<std::size_t> KeptBackslashes(std::u16string_view text);

// The form a single line takes (no line feed in it), with the spans
// counted from its start: for a caller that has one line, not a file.
ScannedLine ScanOneLine(std::u16string_view line);

}  // namespace qelmsg
