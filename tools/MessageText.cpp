// Message texts as the translator commands take them apart and write them.
#include "MessageText.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace ilanguage {

// Message texts are taken apart and written here, by rules the functions share. One scanner,
// placeholderAt, driven by forEachPlaceholder, serves PlaceholderSpans, TextRules and
// PrintfArguments, so they agree on what a placeholder is. TextRules condenses a text into counts
// and pieces that can be compared with another's. The menu functions drop & markers and cut off a
// shortcut only when IsKeyCombination knows it. Writing checks itself: EntryLine has its line
// scanned and unescaped again by ReadsBackAs, which compares the result with the key and text
// wanted.
bool ReadsBackAs(std::u16string_view line, std::u16string_view key, std::u16string_view text) {
    qelmsg::ScannedLine read = qelmsg::ScanOneLine(line);
    if (read.form != CQelMSGLineForm::kEntry || line.substr(read.key, read.keyLength) != key) return false;
    std::u16string_view written = line.substr(read.text, read.textLength);
    std::u16string loaded(written.size(), u'\0');
    // The buffer starts as long as the written text, and is then cut to the number of units
    // Unescape reports.
    loaded.resize(qelmsg::Unescape(written, loaded.data()));
    return loaded == text;
}

std::u16string EntryLine(std::u16string_view key, std::u16string_view text) {
    std::u16string line(key);
    line.append(u" = \"");
    qelmsg::AppendEscaped(line, text);
    line += u'"';
    if (ReadsBackAs(line, key, text)) return line;
    // A key that would start a comment, or holds the marker, gets the marker
    // in front, when that makes the line read back as this entry.
    std::u16string marked(qelmsg::kKeyMarker);
    marked.append(line);
    // When neither form reads back as the entry, the unmarked line is returned; ReadsBackAs tells
    // a caller whether that happened.
    return ReadsBackAs(marked, key, text) ? marked : line;
}

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool isAlphanumeric(char16_t c) {
    return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0x80;
}

// The length of a placeholder at text[i] ('%' or '{'), or 0 for none.
// Whether text[at] starts the Windows runtime's I64 or I32 size prefix,
// rather than glibc's I flag.
bool isSizeI(std::u16string_view text, std::size_t at) {
    return text.substr(at, 3) == u"I64" || text.substr(at, 3) == u"I32";
}

// The conversions, flags and size prefixes are those the common C libraries
// take: C's, glibc's ' and I flags (grouping, the locale's digits), and the
// Windows runtime's I, I32, I64 and w prefixes and S and C conversions.
std::size_t placeholderAt(std::u16string_view text, std::size_t i) {
    static constexpr std::u16string_view kFlags = u"-+ #0'I";
    static constexpr std::u16string_view kLengths = u"hlLqjztw";
    static constexpr std::u16string_view kConversions = u"diouxXeEfFgGaAcspnSC";
    std::size_t end = i + 1;
    if (text[i] == u'{') {
        while (end < text.size() && isDigit(text[end])) ++end;
        return end > i + 1 && end < text.size() && text[end] == u'}' ? end - i + 1 : 0;
    }
    if (end >= text.size() || text[end] == u'%') return 0;
    if (isDigit(text[end]) && text[end] != u'0') {
        while (end < text.size() && isDigit(text[end])) ++end;
        bool printfWidth =
            end < text.size() && (text[end] == u'.' || kConversions.find(text[end]) != std::u16string_view::npos);
        bool position = end < text.size() && text[end] == u'$';  // POSIX %2$s
        if (!printfWidth && !position) return end - i;           // %1
        end = position ? end + 1 : i + 1;
    }
    // A percent sign before a blank is text ("50% of", "100% A"), though
    // printf would read a space flag there; but "% s" and "% d" standing
    // alone are conversions a translator wrote.
    if (end < text.size() && text[end] == u' ') {
        bool alone = end + 1 < text.size() &&
                     std::u16string_view(u"sdi").find(text[end + 1]) != std::u16string_view::npos &&
                     (end + 2 == text.size() || !isAlphanumeric(text[end + 2]));
        if (!alone) return 0;
    }
    while (end < text.size() && kFlags.find(text[end]) != std::u16string_view::npos && !isSizeI(text, end)) ++end;
    while (end < text.size() && (isDigit(text[end]) || text[end] == u'.' || text[end] == u'*')) ++end;
    for (;;) {
        if (end < text.size() && kLengths.find(text[end]) != std::u16string_view::npos) {
            ++end;
        } else if (text.substr(end, 3) == u"I64" || text.substr(end, 3) == u"I32") {
            end += 3;
        } else if (end < text.size() && text[end] == u'I') {
            ++end;
        } else {
            break;
        }
    }
    // gettext's system-dependent conversions: %<PRIdMAX>, %<PRIu64>.
    if (text.substr(end, 4) == u"<PRI") {
        std::size_t close = text.find(u'>', end);
        return close != std::u16string_view::npos && close > end + 4 ? close - i + 1 : 0;
    }
    if (end >= text.size() || kConversions.find(text[end]) == std::u16string_view::npos) return 0;
    // A float conversion that runs on into a word is a word: upper case into
    // upper case ("%EXP_RAT%", a placeholder name a translator translated),
    // or any into two letters more ("Invalid %-encoding"); "%.1fs" stays.
    auto letter = [&](std::size_t at) {
        return at < text.size() && ((text[at] >= u'a' && text[at] <= u'z') || (text[at] >= u'A' && text[at] <= u'Z'));
    };
    bool upper = end + 1 < text.size() && std::u16string_view(u"EFGA").find(text[end]) != std::u16string_view::npos &&
                 ((text[end + 1] >= u'A' && text[end + 1] <= u'Z') || text[end + 1] == u'_');
    bool floating = std::u16string_view(u"eEfFgGaA").find(text[end]) != std::u16string_view::npos;
    bool word = upper || (floating && letter(end + 1) && letter(end + 2));
    return word ? 0 : end - i + 1;
}

// Calls found(start, length) for each placeholder at or after from, in order.
template <class Found>
void forEachPlaceholder(std::u16string_view text, std::size_t from, Found found) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u'%') {
            ++i;  // a percent sign
            continue;
        }
        if (text[i] != u'%' && text[i] != u'{') continue;
        if (std::size_t length = placeholderAt(text, i)) {
            found(i, length);
            i += length - 1;
        }
    }
}

}  // namespace

std::vector<Span> PlaceholderSpans(std::u16string_view text) {
    std::vector<Span> found;
    // npos is the largest value, so the minimum is the first of the two that occurs, or npos when
    // neither does.
    std::size_t from = std::min(text.find(u'%'), text.find(u'{'));
    forEachPlaceholder(text, from, [&](std::size_t start, std::size_t length) { found.push_back({start, length}); });
    return found;
}

using qelmsg::kEscapedUnits;

namespace {

// An & before a blank is an ampersand in a sentence ("Tom & Jerry"), not a marker.
bool marksAccelerator(char16_t next, char16_t marker = u'&') {
    return next != marker && next != u' ' && next != u'\t' && next != u'\n';
}

}  // namespace

int AcceleratorCount(std::u16string_view text, char16_t marker) {
    int count = 0;
    std::size_t first = text.find(marker);
    if (first == std::u16string_view::npos) return 0;
    for (std::size_t i = first; i + 1 < text.size(); ++i) {
        if (text[i] != marker) continue;
        if (marksAccelerator(text[i + 1], marker)) ++count;
        ++i;
    }
    return count;
}

std::size_t LoneSurrogateAt(std::u16string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (qelsys::IsPairAt(text, i))
            ++i;
        else if (qelsys::IsSurrogate(text[i]))
            return i;
    }
    return std::u16string_view::npos;
}

std::size_t ShortcutTab(std::u16string_view text) { return text.find(u'\t'); }

// What each ASCII unit is to the rules: 1 + its place in kEscapedUnits, kStart
// for what may start a placeholder, kAmpersand; 0 for none.
constexpr unsigned char kStart = kEscapedUnits.size() + 1;
constexpr unsigned char kAmpersand = kStart + 1;
// Filled at compile time, where an escaped unit of 128 or more would stop the build instead of
// writing past the table.
constexpr auto kRuleUnits = [] {
    std::array<unsigned char, 128> kinds{};
    for (std::size_t i = 0; i < kEscapedUnits.size(); ++i) kinds[kEscapedUnits[i]] = static_cast<unsigned char>(i + 1);
    kinds['%'] = kinds['{'] = kStart;
    kinds['&'] = kAmpersand;
    return kinds;
}();

// The first pass counts escapes and notes which other units occur, so the costlier scans below run
// only for texts that need them. Placeholders are kept as pointers into text, which must therefore
// outlive this object.
TextRules::TextRules(std::u16string_view text) {
    constexpr std::size_t npos = std::u16string_view::npos;
    std::size_t start = npos;
    bool ampersand = false;
    bool tab = false;
    // One pass, branching only at the few units a rule knows.
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        unsigned kind = c < 128 ? kRuleUnits[c] : 0;
        if (kind == 0) continue;
        if (kind <= kEscapedUnits.size()) {
            ++m_escapes[kind - 1];
            tab |= c == u'\t';
        } else if (kind == kStart) {
            start = std::min(start, i);
        } else {
            ampersand = true;
        }
    }
    // Everything behind the first tab is kept, a known key combination or not, unlike in
    // ShortcutPart.
    if (tab) m_shortcut = text.substr(ShortcutTab(text) + 1);
    forEachPlaceholder(text, start, [&](std::size_t at, std::size_t length) {
        if (m_placeholderCount < kPlaceholders) m_placeholders[m_placeholderCount] = {text.data() + at, length};
        // The count stops at kPlaceholders + 1, which stands for "more than were stored" and makes
        // operator== answer false.
        if (m_placeholderCount <= kPlaceholders) ++m_placeholderCount;
    });
    if (ampersand) m_accelerators = AcceleratorCount(text);
    // This test needs the line feed to have the first place in kEscapedUnits.
    if (m_escapes[0] > 0) m_lineFeedsAtEnds = EndLineFeeds(text);
}

// A false answer does not prove that the texts break a rule. It also comes when there are too many
// placeholders to have stored them all, even for an object compared with itself, and when the same
// placeholders stand in another order.
bool TextRules::operator==(const TextRules& other) const {
    if (m_placeholderCount > kPlaceholders || m_placeholderCount != other.m_placeholderCount) return false;
    if (!std::equal(m_placeholders, m_placeholders + m_placeholderCount, other.m_placeholders,
                    [](const Piece& a, const Piece& b) { return a.View() == b.View(); }))
        return false;
    if (!std::equal(std::begin(m_escapes), std::end(m_escapes), std::begin(other.m_escapes))) return false;
    return m_lineFeedsAtEnds == other.m_lineFeedsAtEnds && m_accelerators == other.m_accelerators &&
           m_shortcut == other.m_shortcut;
}

LineFeeds EndLineFeeds(std::u16string_view text) {
    LineFeeds ends;
    while (ends.leading < text.size() && text[ends.leading] == u'\n') ++ends.leading;
    while (ends.trailing < text.size() - ends.leading && text[text.size() - 1 - ends.trailing] == u'\n')
        ++ends.trailing;
    return ends;
}

bool IsKeyCombination(std::u16string_view part) {
    // Modifiers as menus of several languages write them, each with its '+'.
    static constexpr std::u16string_view kModifiers[] = {u"Ctrl+", u"Alt+",    u"Shift+",     u"Cmd+",
                                                         u"Win+",  u"Meta+",   u"Strg+",      u"Umschalt+",
                                                         u"Maj+",  u"Maiusc+", u"May\u00FAs+"};
    static constexpr std::u16string_view kKeys[] = {u"Del",       u"Delete", u"Ins",   u"Insert", u"Esc",  u"Enter",
                                                    u"Backspace", u"Home",   u"End",   u"PgUp",   u"PgDn", u"Space",
                                                    u"Tab",       u"Entf",   u"Einfg", u"Suppr"};
    bool modified = false;
    for (bool more = true; more;) {
        more = false;
        for (std::u16string_view modifier : kModifiers) {
            if (part.substr(0, modifier.size()) == modifier) {
                part.remove_prefix(modifier.size());
                modified = more = true;
            }
        }
    }
    if (part.empty()) return false;
    if (modified && part.size() == 1) return true;  // Ctrl+O, Alt+1
    if (part.size() >= 2 && part.size() <= 3 && part[0] == u'F') {
        int number = 0;
        for (char16_t c : part.substr(1)) number = isDigit(c) ? number * 10 + (c - u'0') : 100;
        return number >= 1 && number <= 24;
    }
    for (std::u16string_view key : kKeys) {
        if (part == key) return true;
    }
    return false;
}

// Gives "Ctrl+O" for "Open", a tab and "Ctrl+O", but nothing for "Name", a tab and "Size", where
// the tab merely separates words. The view points into text.
std::u16string_view ShortcutPart(std::u16string_view text) {
    std::size_t tab = ShortcutTab(text);
    if (tab == std::u16string_view::npos) return {};
    std::u16string_view part = text.substr(tab + 1);
    return IsKeyCombination(part) ? part : std::u16string_view();
}

std::u16string AcceleratorLetters(std::u16string_view text, char16_t marker) {
    std::u16string letters;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != marker) continue;
        if (marksAccelerator(text[i + 1], marker)) {
            if (!letters.empty()) letters += u' ';
            letters.push_back(marker);
            letters.push_back(text[i + 1]);
            if (qelsys::IsPairAt(text, i + 1)) letters.push_back(text[i + 2]);
        }
        ++i;
    }
    return letters;
}

namespace {

// Before the shortcut part, when there is one.
std::u16string_view labelPart(std::u16string_view text) {
    return ShortcutPart(text).empty() ? text : text.substr(0, ShortcutTab(text));
}

// Calls drawn(unit) for each unit a menu draws of label: an & marker goes,
// && draws one &.
template <class Drawn>
void forEachDrawn(std::u16string_view label, Drawn drawn) {
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == u'&' && i + 1 < label.size()) ++i;
        drawn(label[i]);
    }
}

}  // namespace

std::u16string MenuLabel(std::u16string_view text) {
    std::u16string label;
    forEachDrawn(labelPart(text), [&](char16_t unit) { label.push_back(unit); });
    return label;
}

std::size_t MenuLabelLength(std::u16string_view text) {
    // Most texts have neither a marker nor a tab: their length, at once.
    if (text.find_first_of(u"&\t") == std::u16string_view::npos) return text.size();
    std::size_t length = 0;
    // The same walk as in MenuLabel, so the count equals that label's size without building it.
    forEachDrawn(labelPart(text), [&](char16_t) { ++length; });
    return length;
}

// The placeholder must not be empty, as those from PlaceholderSpans are not. "%1" fails by its
// last digit and "{0}" by its brace, while "%<PRIu64>" passes, as it ends in >.
bool IsPrintfConversion(std::u16string_view placeholder) {
    return placeholder[0] == u'%' && !isDigit(placeholder.back());
}

bool IsStrftimeFormat(std::u16string_view text) {
    static constexpr std::u16string_view kDirectives = u"aAbBcCdDeFgGhHIjklmMnpPrRsStTuUVwWxXyYzZ+";
    bool any = false;
    bool strftimeAlone = false;  // a directive printf reads no conversion in
    for (std::size_t i = text.find(u'%'); i != std::u16string_view::npos; i = text.find(u'%', i + 1)) {
        std::size_t at = i + 1;
        if (at < text.size() && text[at] == u'%') {
            i = at;  // a percent sign
            continue;
        }
        // glibc's flags and width, and the E and O modifiers.
        if (at < text.size() && std::u16string_view(u"_-0^#").find(text[at]) != std::u16string_view::npos) ++at;
        while (at < text.size() && isDigit(text[at])) ++at;
        if (at < text.size() && (text[at] == u'E' || text[at] == u'O')) ++at;
        if (at >= text.size() || kDirectives.find(text[at]) == std::u16string_view::npos) return false;
        any = true;
        strftimeAlone = strftimeAlone || placeholderAt(text, i) == 0;
        i = at;
    }
    return any && strftimeAlone;
}

namespace {

// A size prefix as the type it reads, one spelling for each: q and the
// Windows runtime's I64 are ll, its w is l; its I32, and I (size_t there,
// glibc's locale-digit flag here), change nothing a translation may change.
std::u16string sizeOf(std::u16string_view prefix) {
    if (prefix == u"q" || prefix == u"I64") return u"ll";
    if (prefix == u"w") return u"l";
    if (prefix == u"I32" || prefix == u"I") return u"";
    return std::u16string(prefix);
}

}  // namespace

std::vector<PrintfArgument> PrintfArguments(std::u16string_view text) {
    std::vector<PrintfArgument> arguments;
    unsigned next = 1;
    for (const Span& span : PlaceholderSpans(text)) {
        std::u16string_view written = text.substr(span.start, span.length);
        if (!IsPrintfConversion(written)) continue;
        char16_t last = written.back();
        std::size_t system = written.find(u"<PRI");
        if (system != std::u16string_view::npos && system + 4 < written.size())
            last = written[system + 4];  // <PRIdMAX>: d
        std::size_t at = 1;
        unsigned position = 0;
        while (at < written.size() && isDigit(written[at])) position = position * 10 + (written[at++] - u'0');
        if (at < written.size() && written[at] == u'$') {
            ++at;
        } else {
            at = 1;
            position = 0;
        }
        std::size_t stop = system != std::u16string_view::npos ? system : written.size() - 1;
        // Flags, then width and precision, then the size prefix.
        std::size_t i = at;
        while (i < stop && std::u16string_view(u"-+ #0'I").find(written[i]) != std::u16string_view::npos &&
               !isSizeI(written, i))
            ++i;
        for (; i < stop && (isDigit(written[i]) || written[i] == u'.' || written[i] == u'*'); ++i) {
            // A * width or precision takes an int argument of its own.
            if (written[i] == u'*' && position == 0) arguments.push_back({next++, u"%*", u"d"});
        }
        std::u16string type = sizeOf(written.substr(i, stop - i));
        char16_t kind = std::u16string_view(u"di").find(last) != std::u16string_view::npos         ? u'd'
                        : std::u16string_view(u"ouxX").find(last) != std::u16string_view::npos     ? u'u'
                        : std::u16string_view(u"eEfFgGaA").find(last) != std::u16string_view::npos ? u'f'
                                                                                                   : last;
        type.push_back(kind);
        arguments.push_back({position != 0 ? position : next++, written, type});
    }
    return arguments;
}

}  // namespace ilanguage
