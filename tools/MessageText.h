// What the translator commands know of a message text: how an entry is
// written so that Load reads it back, and the parts of a text a translation
// must keep (placeholders, escaped characters, accelerator, shortcut).
#pragma once

#include "MessageSyntax.h"
#include "Utf16.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ilanguage {

using qelmsg::kUnregistered;

// Where the first lone surrogate (half a pair, without its other half) at
// or after from stands, or npos: it is no character, and UTF-8 cannot hold it.
std::size_t LoneSurrogateAt(std::u16string_view text, std::size_t from = 0);

// Whether any unit passes test: a loop without an early exit, which the
// compiler turns into vector code, so texts without such units cost little.
// (A 16-bit accumulator: g++ leaves a loop that ors bools unvectorised, and
// widens one of 32 bits.)
template <class Test>
bool AnyUnit(std::u16string_view text, Test test) {
    std::uint16_t any = 0;
    for (char16_t c : text) any |= static_cast<std::uint16_t>(test(c));
    return any != 0;
}

// The line KEY = "text" that reads back as this entry: the text's escapes are
// the ones Load undoes in one pass, and a key that holds /**/ or would start
// a comment gets a leading /**/. No line reads back as a key with blanks or
// '=' at its ends: ReadsBackAs tells.
std::u16string EntryLine(std::u16string_view key, std::u16string_view text);
// Whether Load reads line as the entry key = text.
bool ReadsBackAs(std::u16string_view line, std::u16string_view key, std::u16string_view text);

struct Span {
    std::size_t start;
    std::size_t length;
};

// Format placeholders in the order they stand: printf conversions (%s, %5.2f,
// %ld; %% is a percent sign), positional ones (%1 to %99) and braces ({0}).
std::vector<Span> PlaceholderSpans(std::u16string_view text);
// Accelerators: the marker (& unless given) before anything but another
// marker (&& is an ampersand) or a blank.
int AcceleratorCount(std::u16string_view text, char16_t marker = u'&');
// The tab before a menu text's shortcut part (its first tab); npos if none.
std::size_t ShortcutTab(std::u16string_view text);
// Whether a text after a tab is a key combination a menu shows (Ctrl+O,
// Shift+Alt+F4, F1 to F24, Del, and the modifiers as several languages
// write them); a tab also stands in columns and file filters.
bool IsKeyCombination(std::u16string_view part);
// The shortcut part of a menu text: what follows its first tab, when that
// is a key combination; empty otherwise.
std::u16string_view ShortcutPart(std::u16string_view text);
// The accelerators of a text as written, "&S &x"; empty for none.
std::u16string AcceleratorLetters(std::u16string_view text, char16_t marker = u'&');
// The label of a menu text as the menu draws it: before the shortcut part,
// the & markers gone (&& draws one &).
std::u16string MenuLabel(std::u16string_view text);
// MenuLabel's length, without making it.
std::size_t MenuLabelLength(std::u16string_view text);
// Whether a placeholder PlaceholderSpans found is a printf conversion
// (%s, %5.2f, %2$d, %<PRIdMAX>), not %1 or {0}.
bool IsPrintfConversion(std::u16string_view placeholder);

// The line feeds a text starts and ends with: whether there are any changes
// how a host lays it out (the other escapes are a translator's to choose).
struct LineFeeds {
    std::size_t leading = 0;
    std::size_t trailing = 0;
    bool operator==(const LineFeeds&) const = default;
};
LineFeeds EndLineFeeds(std::u16string_view text);

// One argument a printf conversion reads: its number (from %n$, or counted
// on from 1 in order), the conversion as written, and the type it reads
// (the length modifier and d for signed, u for unsigned, f for floating,
// or the letter: s, c, p).
struct PrintfArgument {
    unsigned argument;
    std::u16string_view written;
    std::u16string type;
};
std::vector<PrintfArgument> PrintfArguments(std::u16string_view text);
// Whether text is a strftime format rather than a printf one: it has a
// directive, each of its directives is strftime's (%H, %-d, %Ey, %%...),
// and printf reads no conversion in one at least (%H, %M, %Y; but %ld is
// printf's, though strftime would read %l and a d).
bool IsStrftimeFormat(std::u16string_view text);

// All of the above for one text, taken without allocating, so that the
// texts of a translation that keeps them cost a pass or two each.
class TextRules {
public:
    explicit TextRules(std::u16string_view text);
    // Whether both texts have the same placeholders in the same order, the
    // same escaped characters and line feeds at their ends, accelerators and
    // shortcut part: then no rule can tell them apart. Texts with more
    // placeholders than are kept here, or with them reordered, never compare
    // equal: they take the closer look that equal rules spare.
    bool operator==(const TextRules& other) const;

private:
    static constexpr std::size_t kPlaceholders = 8;
    // A view without a constructor, so that the rules of a text without
    // placeholders cost no stores here.
    struct Piece {
        const char16_t* data;
        std::size_t size;
        std::u16string_view View() const { return {data, size}; }
    };
    Piece m_placeholders[kPlaceholders];  // in the text's order
    std::size_t m_placeholderCount = 0;   // kPlaceholders + 1 when more were found
    std::uint32_t m_escapes[5] = {};      // \n \t \r \\ "
    LineFeeds m_lineFeedsAtEnds;
    int m_accelerators = 0;
    std::u16string_view m_shortcut;  // empty without a tab
};

}  // namespace ilanguage
