// A plain reading of the message line rules, written apart from the
// library so that it can judge it: trimming, comments, key, "/**/" marker,
// quoted form with its one-pass escapes, reference form, first definition
// wins, a line feed ends a line and U+FFFF the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace messagemodel {

inline const std::u16string kUnregistered = u" : 미등록 문자열";

// The significant pieces of a line, and a few that end or cut one.
inline std::u16string Lines(const std::uint8_t* data, std::size_t size) {
    static constexpr std::u16string_view kPieces[] = {
        u"=", u"=", u"\"", u"\"", u"\"", u"\\", u"\\",     u"n",  u"t",  u"r",  u"/**/",    u";",      u"/",
        u" ", u" ", u"\t", u"a",  u"b",  u"K",  u"\u3000", u"\r", u"\n", u"\n", {u"\0", 1}, u"\uFFFF",
    };
    std::u16string text;
    for (std::size_t i = 0; i < size; ++i) text += kPieces[data[i] % (sizeof kPieces / sizeof kPieces[0])];
    return text;
}

// Unicode's White_Space property.
inline bool IsBlank(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

inline std::u16string_view Trimmed(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

inline std::u16string_view Slice(std::u16string_view s, std::size_t first, std::ptrdiff_t count) {
    if (count <= 0 || first >= s.size()) return {};
    return s.substr(first, static_cast<std::size_t>(count));
}

inline std::u16string Unescaped(std::u16string_view s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char16_t next = i + 1 < s.size() ? s[i + 1] : 0;
        if (s[i] == u'\\' && (next == u'\\' || next == u'n' || next == u't' || next == u'r')) {
            out.push_back(next == u'n' ? u'\n' : next == u't' ? u'\t' : next == u'r' ? u'\r' : u'\\');
            ++i;
        } else if (s[i] == u'"' && next == u'"') {
            out.push_back(u'"');
            ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

struct Model {
    std::map<std::u16string, std::u16string> table;

    std::u16string Lookup(std::u16string_view key) const {
        auto found = table.find(std::u16string(key));
        return found != table.end() ? found->second : std::u16string(key) + kUnregistered;
    }

    // Each line's form in order: 'b'lank, 'c'omment, 'e'ntry, 'r'eference,
    // 'w'ithout '='.
    std::vector<char> forms;

    void ReadLine(std::u16string_view raw) {
        std::u16string_view line = Trimmed(raw.substr(0, raw.find(u'\0')));
        if (line.empty() || line[0] == u';' || line.substr(0, 2) == u"//") {
            forms.push_back(line.empty() ? 'b' : 'c');
            return;
        }
        std::size_t equals = line.find(u'=');
        std::u16string_view key = equals == std::u16string_view::npos ? std::u16string_view() : line.substr(0, equals);
        std::size_t marker = key.find(u"/**/");
        if (marker != std::u16string_view::npos) key.remove_prefix(marker + 4);
        key = Trimmed(key);
        std::u16string_view value = key.size() + 1 <= line.size() ? line.substr(key.size() + 1) : std::u16string_view();
        std::u16string text;
        std::size_t quote = value.find(u'"');
        forms.push_back(equals == std::u16string_view::npos ? 'w' : quote != std::u16string_view::npos ? 'e' : 'r');
        if (quote != std::u16string_view::npos) {
            text = Unescaped(Slice(value, quote + 1,
                                   static_cast<std::ptrdiff_t>(value.size()) - 2 - static_cast<std::ptrdiff_t>(quote)));
        } else {
            std::size_t e = value.find(u'=');
            text = Lookup(Trimmed(e == std::u16string_view::npos ? value : value.substr(e + 1)));
        }
        table.emplace(std::u16string(key), std::move(text));
    }

    // Lines end at a line feed; a unit FFFF ends the text.
    void ReadText(std::u16string_view text) {
        text = text.substr(0, text.find(u'\uFFFF'));
        while (true) {
            std::size_t feed = text.find(u'\n');
            ReadLine(text.substr(0, feed));
            if (feed == std::u16string_view::npos) break;
            text.remove_prefix(feed + 1);
        }
    }
};

}  // namespace messagemodel
