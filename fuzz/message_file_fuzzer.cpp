// Fuzzes whole message files through Load: whatever follows, a known first
// line reads as it says in every encoding the marks name, every key can be
// looked up, a file without a mark gives nothing, and loading again adds
// nothing, and a Load that is listened to makes the same table while the
// facts it tells hold. On request the fuzzed bytes sit across the reader's
// first piece's end.
#include "CQelMSGParser.h"
#include "FuzzFile.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using fuzzsupport::Require;
using fuzzsupport::RequireSame;

namespace {

// A line with a marker, blanks, an escaped backslash, a line feed escape
// and a doubled quote; its text is kKnownText.
constexpr std::u16string_view kKnownLine = u"FUZZ/**/KNOWN  =  \"a\\\\b\\nc\"\"d\"\n";
constexpr std::u16string_view kKnownKey = u"KNOWN";
constexpr std::u16string_view kKnownText = u"a\\b\nc\"d";

enum class Mark { None, Utf8, Utf16le, Utf16be, Utf32be };

// The mark the first bytes hold: the first byte picks one comparison only.
Mark MarkOf(std::string_view b) {
    auto at = [&](std::size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : -1; };
    if (at(0) == 0xEF) return at(1) == 0xBB && at(2) == 0xBF ? Mark::Utf8 : Mark::None;
    if (at(0) == 0xFF) return at(1) == 0xFE ? Mark::Utf16le : Mark::None;
    if (at(0) == 0xFE) return at(1) == 0xFF ? Mark::Utf16be : Mark::None;
    if (at(0) == 0x00) return at(1) == 0x00 && at(2) == 0xFE && at(3) == 0xFF ? Mark::Utf32be : Mark::None;
    return Mark::None;
}

std::size_t MarkLength(Mark mark) {
    switch (mark) {
        case Mark::Utf8: return 3;
        case Mark::Utf16le:
        case Mark::Utf16be: return 2;
        case Mark::Utf32be: return 4;
        case Mark::None: break;
    }
    return 0;
}

// The known line (ASCII) in the file's own encoding.
std::string Encoded(std::u16string_view ascii, Mark mark) {
    std::string out;
    for (char16_t c : ascii) {
        char ch = static_cast<char>(c);
        switch (mark) {
            case Mark::Utf8: out += ch; break;
            case Mark::Utf16le: out += {ch, '\0'}; break;
            case Mark::Utf16be: out += {'\0', ch}; break;
            case Mark::Utf32be: out += {'\0', '\0', '\0', ch}; break;
            case Mark::None: break;
        }
    }
    return out;
}

// Where the reader's first piece of the file ends, in bytes after the mark,
// in every form.
constexpr std::size_t kFirstPieceBytes = 262144;

std::size_t UnitBytes(Mark mark) {
    switch (mark) {
        case Mark::Utf16le:
        case Mark::Utf16be: return 2;
        case Mark::Utf32be: return 4;
        default: return 1;
    }
}

// A comment line that brings what follows up to `before` bytes short of the
// first piece's end, so that the fuzzed bytes straddle it.
std::u16string PaddingComment(Mark mark, std::size_t used, std::size_t before) {
    std::size_t bytes = kFirstPieceBytes - used - before;
    std::size_t units = bytes / UnitBytes(mark);
    return u";" + std::u16string(units - 2, u'p') + u"\n";
}

// Every key can be looked up; its text is appended to texts.
void CheckEveryKey(CQelMSGParser& parser, CStringArray& keys, std::vector<CString>& texts) {
    parser.GetKeys(keys);
    for (int i = 0; i < keys.GetSize(); ++i) {
        Require(i == 0 || keys[i - 1].Compare(keys[i]) < 0, "keys are unique and in unit order");
        texts.push_back(parser.GetValue(keys[i]));
        Require(texts.back().GetString()[texts.back().GetLength()] == 0, "a text is terminated");
    }
}

// The facts Load tells hold for every line and entry.
class CheckingListener : public CQelMSGLoadListener {
public:
    void OnLine(const CQelMSGLineFacts& line) override {
        Require(line.number == ++m_lines, "lines are told once each, numbered from 1");
        for (std::size_t at : line.replaced) {
            Require(at < line.units.size() && line.units[at] == 0xFFFD, "a replacement is told where it stands");
        }
        for (char16_t unit : line.units) Require(unit != 0 && unit != 0x000A, "a line holds no NUL or line feed");
        m_line = line.units;
    }
    void OnEntry(const CQelMSGLineFacts& line, const CQelMSGEntryFacts& entry) override {
        Require(line.number == m_lines && line.units.data() == m_line.data(), "an entry follows its line");
        auto inLine = [&](std::u16string_view part) {
            return part.data() == nullptr || (part.data() >= line.units.data() &&
                                              part.data() + part.size() <= line.units.data() + line.units.size());
        };
        Require(inLine(entry.key) && inLine(entry.written), "an entry's parts view its line");
        Require(!entry.resolved || entry.reference, "only a reference is resolved");
        Require(entry.added == !entry.storedKey.empty() || entry.key.empty(), "an added entry is stored");
        if (entry.added) added.emplace_back(std::u16string(entry.storedKey), std::u16string(entry.text));
    }

    std::vector<std::pair<std::u16string, std::u16string>> added;  // key, text as told

private:
    std::size_t m_lines = 0;
    std::u16string_view m_line;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzsupport::ScratchFile file("file");
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Mark mark = MarkOf(bytes);
    // A last byte from F0 up asks for the fuzzed bytes at the first piece's end.
    if (mark != Mark::None) {
        std::string known = Encoded(kKnownLine, mark);
        if (size > 0 && data[size - 1] >= 0xF0)
            known += Encoded(PaddingComment(mark, known.size(), data[size - 1] & 0x0F), mark);
        bytes.insert(MarkLength(mark), known);
    }
    file.Write(bytes);

    CQelMSGParser parser;
    parser.AddPath(file.Path());
    Require(parser.Load(), "Load is true");
    if (mark == Mark::None) {
        Require(parser.IsEmptyMap(), "a file without a mark is not read");
        return 0;
    }
    RequireSame(kKnownText, parser.GetValue(CString(kKnownKey)).View(), "the known line reads as it says");
    CStringArray keys;
    std::vector<CString> texts;
    CheckEveryKey(parser, keys, texts);

    CQelMSGParser listened;
    listened.AddPath(file.Path());
    CheckingListener listener;
    Require(listened.Load(listener), "a listened Load is true");
    CStringArray listenedKeys;
    std::vector<CString> listenedTexts;
    CheckEveryKey(listened, listenedKeys, listenedTexts);
    Require(listenedKeys.GetSize() == keys.GetSize(), "a listened Load reads the same keys");
    Require(listener.added.size() == static_cast<std::size_t>(keys.GetSize()), "each key is told added once");
    for (const auto& [key, text] : listener.added) {
        RequireSame(text, listened.GetValue(CString(std::u16string_view(key))).View(),
                    "an added entry's text is the table's");
    }
    for (int i = 0; i < keys.GetSize(); ++i) {
        RequireSame(keys[i].View(), listenedKeys[i].View(), "a listened Load reads the same keys");
        RequireSame(texts[i].View(), listenedTexts[i].View(), "a listened Load reads the same texts");
    }

    Require(parser.Load(), "Load is true again");
    CStringArray keysAgain;
    std::vector<CString> textsAgain;
    CheckEveryKey(parser, keysAgain, textsAgain);
    Require(keysAgain.GetSize() == keys.GetSize(), "loading the same file again adds no key");
    for (int i = 0; i < keys.GetSize(); ++i) {
        RequireSame(keys[i].View(), keysAgain[i].View(), "the same keys after loading again");
        RequireSame(texts[i].View(), textsAgain[i].View(), "the first definition stays");
    }
    return 0;
}
