// The reference loader: written the straightforward way on purpose, so that
// it shows what a careful but unoptimised reader costs.
#include "ReferenceTable.h"

#include <fstream>

namespace bench {
namespace {

// Loads a UTF-16 LE message file into the table, one line at a time. LoadReference turns the bytes
// into units, cuts them into trimmed lines and hands those that are neither blank nor comments to
// AddLine, which splits off the key and then unescapes a quoted text or copies the text of another
// key. Line order matters, because a reference sees only what the table already holds.
bool IsWhiteSpace(char16_t ch) {
    switch (ch) {
        case 0x0009:
        case 0x000A:
        case 0x000B:
        case 0x000C:
        case 0x000D:
        case 0x0020:
        case 0x0085:
        case 0x00A0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000: return true;
        default: return ch >= 0x2000 && ch <= 0x200A;
    }
}

std::u16string Trim(const std::u16string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin])) ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// One pass, left to right: \\ \n \t \r and "" each become one unit.
std::u16string Unescape(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
        // A match consumes both units, so two backslashes and an n give a backslash and an n, not
        // a line feed. A backslash before another unit, or at the end, stays.
        if (text[i] == u'\\' && (next == u'\\' || next == u'n' || next == u't' || next == u'r')) {
            out += next == u'n' ? u'\n' : next == u't' ? u'\t' : next == u'r' ? u'\r' : u'\\';
            ++i;
        } else if (text[i] == u'"' && next == u'"') {
            out += u'"';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void AddLine(const std::u16string& line, ReferenceTable& table) {
    std::size_t equals = line.find(u'=');
    std::u16string keyPart = equals == std::u16string::npos ? std::u16string() : line.substr(0, equals);
    std::size_t marker = keyPart.find(u"/**/");
    std::u16string key = Trim(marker == std::u16string::npos ? keyPart : keyPart.substr(marker + 4));
    // Counted from the trimmed key's length, not from the equals sign, so KEY = OTHER leaves "=
    // OTHER" here; the searches below step over such leftovers.
    std::u16string value = key.size() + 1 < line.size() ? line.substr(key.size() + 1) : std::u16string();

    std::u16string text;
    std::size_t quote = value.find(u'"');
    if (quote != std::u16string::npos) {
        // The line's last unit is dropped as the closing quote without being looked at: "ab" is 4
        // units and gives 2. With a lone quote at the end the length would wrap below zero, so the
        // text stays empty.
        if (quote + 2 <= value.size()) text = Unescape(value.substr(quote + 1, value.size() - quote - 2));
    } else {
        std::size_t valueEquals = value.find(u'=');
        std::u16string target = Trim(valueEquals == std::u16string::npos ? value : value.substr(valueEquals + 1));
        // A key defined only further down is not found yet, so its reference is stored as the
        // missing-key text for good.
        auto found = table.find(target);
        text = found != table.end() ? found->second : MarkMissing(target);
    }
    table.try_emplace(std::move(key), std::move(text));
}

}  // namespace

std::u16string MarkMissing(std::u16string_view key) { return std::u16string(key) + u" : 미등록 문자열"; }

bool LoadReference(const std::string& path, ReferenceTable& table) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
    if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE') return false;

    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        // Without the unsigned casts a byte from 80 up could sign-extend and overwrite the other
        // half of the unit.
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    std::size_t end = units.find(u'\xFFFF');
    if (end == std::u16string::npos) end = units.size();

    for (std::size_t start = 0; start < end;) {
        std::size_t lineEnd = units.find(u'\n', start);
        // U+FFFF ends the text even in mid-line, so a line feed beyond it must not extend the last
        // line.
        if (lineEnd == std::u16string::npos || lineEnd > end) lineEnd = end;
        std::u16string line = units.substr(start, lineEnd - start);
        std::size_t nul = line.find(u'\0');
        if (nul != std::u16string::npos) line.resize(nul);
        line = Trim(line);
        bool comment = !line.empty() && (line[0] == u';' || line.compare(0, 2, u"//") == 0);
        if (!line.empty() && !comment) AddLine(line, table);
        start = lineEnd + 1;
    }
    return true;
}

}  // namespace bench
