// Message texts as the translator commands take them apart and write them.
#include "MessageText.h"

#include <algorithm>

namespace ilanguage {

std::u16string EntryLine(std::u16string_view key, std::u16string_view text) {
    std::u16string line;
    bool comment = key.starts_with(u";") || key.starts_with(u"//");
    if (comment || key.find(u"/**/") != std::u16string_view::npos) line = u"/**/";
    line.append(key).append(u" = \"");
    for (char16_t c : text) {
        switch (c) {
            case u'\\': line += u"\\\\"; break;
            case u'\n': line += u"\\n"; break;
            case u'\t': line += u"\\t"; break;
            case u'\r': line += u"\\r"; break;
            case u'"': line += u"\"\""; break;
            default: line += c;
        }
    }
    line += u'"';
    return line;
}

static bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The length of a placeholder at text[i] ('%' or '{'), or 0 for none.
static std::size_t placeholderAt(std::u16string_view text, std::size_t i) {
    static constexpr std::u16string_view kFlags = u"-+ #0";
    static constexpr std::u16string_view kLengths = u"hlLqjzt";
    static constexpr std::u16string_view kConversions = u"diouxXeEfFgGaAcspn";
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
        if (!printfWidth) return end - i;  // %1
        end = i + 1;
    }
    while (end < text.size() && kFlags.find(text[end]) != std::u16string_view::npos) ++end;
    while (end < text.size() && (isDigit(text[end]) || text[end] == u'.' || text[end] == u'*')) ++end;
    while (end < text.size() && kLengths.find(text[end]) != std::u16string_view::npos) ++end;
    return end < text.size() && kConversions.find(text[end]) != std::u16string_view::npos ? end - i + 1 : 0;
}

std::vector<Span> PlaceholderSpans(std::u16string_view text) {
    std::vector<Span> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u'%') {
            ++i;  // a percent sign
            continue;
        }
        if (text[i] != u'%' && text[i] != u'{') continue;
        if (std::size_t length = placeholderAt(text, i)) {
            found.push_back({i, length});
            i += length - 1;
        }
    }
    return found;
}

std::u16string EscapedCharacters(std::u16string_view text) {
    std::u16string found;
    for (char16_t c : text) {
        if (c == u'\n' || c == u'\t' || c == u'\r' || c == u'\\' || c == u'"') found.push_back(c);
    }
    std::sort(found.begin(), found.end());
    return found;
}

int AcceleratorCount(std::u16string_view text) {
    int count = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') ++count;
        ++i;
    }
    return count;
}

std::size_t LoneSurrogateAt(std::u16string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (IsPairAt(text, i)) ++i;
        else if (IsSurrogate(text[i])) return i;
    }
    return std::u16string_view::npos;
}

std::size_t ShortcutTab(std::u16string_view text) {
    return text.find(u'\t');
}

}  // namespace ilanguage
