// How a message file is decoded and cut into lines: line ends, NUL, FFFF,
// long lines, block edges and every byte order mark.
#include "MessageTestSupport.h"
#ifndef _WIN32
#include "PosixFiles.h"
#endif

#include "MessageModel.h"

#include <filesystem>
#include <random>

using namespace std::chrono_literals;
using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {

using messagetest::Marked;

// Writes crafted bytes into a temporary folder, loads them into the shared m_parser and compares
// the resulting table with what the bytes should give. Count backs up the lookups, since a stray
// entry would not show in Has. Two tests go below Load: one draws lines from a CQelMSGTextStream
// with GetLine, the other checks which paths Open refuses. The parser keeps its table and file
// list from one load to the next, so a test that loads several files in turn must call Clear
// between them.
class MessageFileTest : public messagetest::MessageTest {};

TEST_F(MessageFileTest, CrLfAndLfLineEnds) {
    LoadText(u"A = \"1\"\r\nB = \"2\"\nC = \"3\"\r\n");
    EXPECT_TRUE(Has(u"A", u"1"));
    EXPECT_TRUE(Has(u"B", u"2"));
    EXPECT_TRUE(Has(u"C", u"3"));
}

// Lines are cut at the line feed, so both definitions form one line. Its value is trimmed of the
// final CR and then loses its outer quotes, which leaves the inner CR and everything around it in
// A's text.
TEST_F(MessageFileTest, LoneCarriageReturnEndsNoLine) {
    LoadText(u"A = \"1\"\rB = \"2\"\r\n");
    EXPECT_TRUE(Has(u"A", u"1\"\rB = \"2"));
    EXPECT_TRUE(Lacks(u"B"));
}

TEST_F(MessageFileTest, NulCutsItsLine) {
    // The sv suffix keeps the units after the first NUL, which a plain pointer would lose. C is
    // cut to an opening quote and ab, and as the quoted form drops the last unit, a is left. The
    // cut D line supplies the empty key, the fourth entry.
    LoadText(u"A = \"1\"\0 = junk\r\nB = \"2\"\r\nC = \"ab\0cd\"\r\nD\0 = \"x\"\r\n"sv);
    EXPECT_TRUE(Has(u"A", u"1"));
    EXPECT_TRUE(Has(u"B", u"2"));
    EXPECT_TRUE(Has(u"C", u"a"));
    EXPECT_TRUE(Has(u"", Marked(u"")));  // "D" alone: no equals sign left
    EXPECT_EQ(Count(), 4);
}

TEST_F(MessageFileTest, LastLineWithoutLineFeed) {
    LoadText(u"A = \"1\"\r\nB = \"2\"");
    EXPECT_TRUE(Has(u"B", u"2"));
}

TEST_F(MessageFileTest, UnitFFFFEndsTheFile) {
    LoadText(u"A = \"1\"\r\nB = \"2\"\uFFFF\r\nC = \"3\"\r\n");
    EXPECT_TRUE(Has(u"A", u"1"));
    EXPECT_TRUE(Has(u"B", u"2"));
    EXPECT_TRUE(Lacks(u"C"));
}

// The cut at the NUL must not end the search for the line's end: the reader has to go on until it
// meets FFFF, or C would be loaded.
TEST_F(MessageFileTest, UnitFFFFAfterANulStillEndsTheFile) {
    LoadText(u"A = \"1\"\0 \uFFFF\r\nC = \"3\"\r\n"sv);
    EXPECT_TRUE(Has(u"A", u"1"));
    EXPECT_TRUE(Lacks(u"C"));
}

TEST_F(MessageFileTest, OddByteAtTheEndIsIgnored) {
    WriteBytes("odd.txt",
               "\xFF\xFE"
               "A\0=\0\"\0x\0\"\0!"s);
    LoadFiles({"odd.txt"});
    EXPECT_TRUE(Has(u"A", u"x"));
    EXPECT_EQ(Count(), 1);
}

// A byte left over at the end is ignored; a lone surrogate is one more unit.
TEST_F(MessageFileTest, FileCutInsideAUnitOrASurrogatePair) {
    struct Case {
        const char* what;
        std::u16string_view units;
        std::size_t dropBytes;
        std::u16string_view key;
        std::u16string expected;
    } cases[] = {
        // The closing quote loses its high byte, so the last unit is the c,
        // which the quoted form drops.
        {"inside a unit", u"CUT = \"abc\"", 1, u"CUT", u"ab"},
        {"inside a unit, last of several lines", u"A = \"1\"\nCUT = \"abc\"", 1, u"CUT", u"ab"},
        {"after a high surrogate", u"CUT = \"ab\xD83D", 0, u"CUT", u"ab"},
        {"after a high surrogate, reference", u"CUT = ab\xD83D", 0, u"CUT",
         std::u16string(u"ab\xD83D") + std::u16string(messagetest::kUnregistered)},
        {"inside the low surrogate", u"CUT = ab\xD83D\xDE00", 1, u"CUT",
         std::u16string(u"ab\xD83D") + std::u16string(messagetest::kUnregistered)},
        {"inside the low surrogate, quoted", u"CUT = \"ab\xD83D\xDE00", 1, u"CUT", u"ab"},
    };
    for (const Case& c : cases) {
        std::string bytes = "\xFF\xFE";
        for (char16_t u : c.units) bytes += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        bytes.resize(bytes.size() - c.dropBytes);
        WriteBytes("cut.txt", bytes);
        CQelMSGParser parser;
        parser.AddPath(Path("cut.txt"));
        EXPECT_TRUE(parser.Load()) << c.what;
        EXPECT_TRUE(testsupport::SameText(c.expected, parser.GetValue(CString(c.key)))) << c.what;
    }
}

TEST_F(MessageFileTest, LongLinesAreReadWhole) {
    std::u16string longText(5000, u'x');
    longText[2500] = u'가';
    LoadText(u"FIRST = \"1\"\r\nLONG = \"" + longText + u"\"\r\nAFTER = \"ok\"\r\n");
    EXPECT_TRUE(Has(u"FIRST", u"1"));
    EXPECT_TRUE(Has(u"LONG", longText));
    EXPECT_TRUE(Has(u"AFTER", u"ok"));
}

TEST_F(MessageFileTest, LinesLongerThanTheReadBuffer) {
    std::u16string huge(300000, u'y');
    huge[0] = u'<';
    huge.back() = u'>';
    LoadText(u"HUGE = \"" + huge + u"\"\r\nHUGE2 = HUGE\r\nAFTER = \"ok\"");
    EXPECT_TRUE(Has(u"HUGE", huge));
    EXPECT_TRUE(Has(u"HUGE2", huge));
    EXPECT_TRUE(Has(u"AFTER", u"ok"));
}

TEST_F(MessageFileTest, ManyLinesAcrossReadBlocks) {
    // Far more units than one read block, so lines straddle block edges.
    std::u16string file;
    for (int i = 0; i < 30000; ++i) {
        std::u16string n = CString::FromUtf8(std::to_string(i)).View().data();
        file += u"KEY_" + n + u" = \"텍스트 " + n + u"\"\r\n";
    }
    LoadText(file);
    EXPECT_EQ(Count(), 30000);
    for (int i : {0, 1, 4095, 4096, 12345, 29999}) {
        std::u16string n = CString::FromUtf8(std::to_string(i)).View().data();
        EXPECT_TRUE(Has(u"KEY_" + n, u"텍스트 " + n));
    }
}

struct EncodedCase {
    const char* what;
    std::string bytes;
};

TEST_F(MessageFileTest, EachMarkIsDecodedAsWhatItSays) {
    const std::u16string text = u"A = \"한글 \U0001F600\"\r\nB = \"2\"\r\n";
    const EncodedCase cases[] = {
        {"UTF-16 LE", std::string("\xFF\xFE") +
                          [&] {
                              std::string b;
                              for (char16_t c : text) b += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
                              return b;
                          }()},
        {"UTF-16 BE", messagetest::Utf16BE(text)},
        {"UTF-8", messagetest::Utf8(text)},
        {"UTF-32 BE", messagetest::Utf32BE(U"A = \"한글 \U0001F600\"\r\nB = \"2\"\r\n")},
    };
    for (const EncodedCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_parser.Clear();
        WriteBytes("encoded.txt", c.bytes);
        LoadFiles({"encoded.txt"});
        EXPECT_TRUE(Has(u"A", u"한글 \U0001F600"));
        EXPECT_TRUE(Has(u"B", u"2"));
        EXPECT_EQ(Count(), 2);
    }
}

TEST_F(MessageFileTest, InvalidUtf8BecomesReplacementCharacters) {
    WriteBytes("utf8.txt",
               "\xEF\xBB\xBF"
               "A = \"x\xFFy\xE4\xB8z\xC0\xAF\"\r\nB = \"\xED\xA0\x80\"\r\nC = \"\xE4\xB8");
    LoadFiles({"utf8.txt"});
    EXPECT_TRUE(Has(u"A", u"x\uFFFDy\uFFFDz\uFFFD\uFFFD"));
    EXPECT_TRUE(Has(u"B", u"\uFFFD"));  // an encoded surrogate
    EXPECT_TRUE(Has(u"C", u""));        // cut at the end: one U+FFFD, then dropped as the last unit
}

TEST_F(MessageFileTest, Utf8SequencesAcrossReadBlocks) {
    // Three bytes a syllable, so read blocks end inside sequences.
    std::u16string syllables;
    // Neighbouring syllables differ, so a lost or doubled unit at a block edge shows in the
    // comparison.
    for (int i = 0; i < 70000; ++i) syllables.push_back(static_cast<char16_t>(0xAC00 + i % 11172));
    WriteBytes("utf8.txt", messagetest::Utf8(u"LONG = \"" + syllables + u"\"\nNEXT = \"n\""));
    LoadFiles({"utf8.txt"});
    EXPECT_TRUE(Has(u"LONG", syllables));
    EXPECT_TRUE(Has(u"NEXT", u"n"));
}

TEST_F(MessageFileTest, Utf32OutOfRangeBecomesReplacementCharacter) {
    // 110000 is one past the last code point and D800 is a surrogate, so each becomes one U+FFFD.
    // The two zero bytes at the end are half a unit and must add no entry.
    WriteBytes("utf32.txt", messagetest::Utf32BE(U"A = \"\x110000\xD800x\"\n") + "\0\0"s);
    LoadFiles({"utf32.txt"});
    EXPECT_TRUE(Has(u"A", u"\uFFFD\uFFFDx"));
    EXPECT_EQ(Count(), 1);
}

TEST_F(MessageFileTest, FileWithoutMarkIsSkipped) {
    WriteUtf16("nomark.txt", u"A = \"1\"\r\n", false);
    WriteUtf16("marked.txt", u"B = \"2\"\r\n");
    LoadFiles({"nomark.txt", "marked.txt"});
    EXPECT_TRUE(Lacks(u"A"));
    EXPECT_TRUE(Has(u"B", u"2"));
}

TEST_F(MessageFileTest, ReadLineGivesTheLinesThenFails) {
    WriteUtf16("lines.txt", u"one\r\n\r\nt\0wo\nlast"sv);
    CQelMSGTextStream stream;
    ASSERT_TRUE(stream.Open(Path("lines.txt")));
    CString line;
    // GetLine takes off the line feed but leaves the CR, so an empty line in the file arrives as a
    // lone CR and still counts as success.
    std::u16string expected[] = {u"one\r", u"\r", u"t", u"last"};
    for (const std::u16string& e : expected) {
        EXPECT_TRUE(static_cast<bool>(m_parser.GetLine(stream, line)));
        EXPECT_TRUE(testsupport::SameText(e, line));
    }
    // The line still holds the text of the call before, so a failed read has to empty it.
    EXPECT_FALSE(static_cast<bool>(m_parser.GetLine(stream, line)));
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_FALSE(static_cast<bool>(m_parser.GetLine(stream, line)));
}

// The stream gives the lines as the rules cut them, as Load reads them: a
// line feed ends each, a NUL cuts it, a U+FFFF ends the text (no line after
// it, nor an empty one it starts), in every encoding, with lines shorter and
// longer than a piece and than the stream's first buffer.
TEST_F(MessageFileTest, TheStreamGivesTheLinesAsTheRulesCutThem) {
    std::vector<std::u16string> texts = {
        u"one\r\n\r\nt\0wo\nlast"s,
        u"",
        u"\n",
        u"a\n\uFFFF\nb",
        u"a\uFFFFb\nc",
        u"\0\n\0"s,
        std::u16string(70000, u'x') + u"\n" + std::u16string(300000, u'y') + u"\0tail\n"s + u"z",
        u"k\0"s + std::u16string(600000, u'\0') + u"\nnext\n",
        u"k\0"s + std::u16string(600000, u'z') + u"\nnext",
    };
    std::mt19937 random(7);
    for (int i = 0; i < 40; ++i) {
        std::vector<std::uint8_t> bytes(random() % 4000);
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
        texts.push_back(messagemodel::Lines(bytes.data(), bytes.size()));
    }
    auto utf16 = [](std::u16string_view text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : text) {
            char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    auto utf8 = [](std::u16string_view text) {
        std::string bytes = "\xEF\xBB\xBF";
        for (char16_t c : text) {  // the texts hold no surrogates
            if (c < 0x80) {
                bytes += static_cast<char>(c);
            } else if (c < 0x800) {
                bytes += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
            } else {
                bytes += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                          static_cast<char>(0x80 | (c & 0x3F))};
            }
        }
        return bytes;
    };
    auto utf32 = [](std::u16string_view text) {
        return messagetest::Utf32BE(std::u32string(text.begin(), text.end()));
    };
    for (std::size_t t = 0; t < texts.size(); ++t) {
        std::u16string_view text = texts[t];
        std::vector<std::u16string> expected;
        std::u16string_view rest = text.substr(0, text.find(u'\uFFFF'));
        for (;;) {
            std::size_t feed = rest.find(u'\n');
            if (feed == std::u16string_view::npos && rest.empty()) break;
            std::u16string_view raw = rest.substr(0, feed);
            expected.emplace_back(raw.substr(0, raw.find(u'\0')));
            if (feed == std::u16string_view::npos) break;
            rest.remove_prefix(feed + 1);
        }
        const EncodedCase cases[] = {{"UTF-16 LE", utf16(text, false)},
                                     {"UTF-16 BE", utf16(text, true)},
                                     {"UTF-8", utf8(text)},
                                     {"UTF-32 BE", utf32(text)}};
        for (const EncodedCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", text " + std::to_string(t));
            WriteBytes("stream.txt", c.bytes);
            CQelMSGTextStream stream;
            ASSERT_TRUE(stream.Open(Path("stream.txt")));
            std::vector<std::u16string> read;
            for (std::u16string_view line; stream.ReadLine(line);) read.emplace_back(line);
            EXPECT_TRUE(read == expected) << read.size() << " lines, " << expected.size() << " expected";
        }
    }
}

TEST_F(MessageFileTest, StreamRefusesWhatIsNotAMarkedRegularFile) {
    WriteUtf16("nomark.txt", u"A = \"1\"", false);
    std::filesystem::create_directory(m_dir / "folder");
    std::vector<std::string> names = {"nomark.txt", "missing.txt", "folder"};
#ifndef _WIN32
    testsupport::MakeFifo(Native("fifo"));
    names.push_back("fifo");
#endif
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        CQelMSGTextStream stream;
        CString path = Path(name);
        // Starts true so that an Open cut off by the time limit fails the check below; opening a
        // FIFO for reading can wait for a writer.
        bool opened = true;
        EXPECT_TRUE(testsupport::FinishesWithin(5s, [&] { opened = stream.Open(path); }));
        EXPECT_FALSE(opened);
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_FALSE(static_cast<bool>(stream));
    }
}

}  // namespace
