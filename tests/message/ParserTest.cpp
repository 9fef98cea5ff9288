// The message table: registering files, loading them in order with the
// first definition winning, lookups, Clear, and the files Load skips.
#include "MessageTestSupport.h"
#ifndef _WIN32
#include "PosixFiles.h"
#endif

#include <filesystem>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

using messagetest::Marked;

// These tests write small message files into a temporary folder, register them with the parser,
// load them and check the answers through Has, Lacks and Count. The parser carries state from one
// step to the next: registered paths stay registered and loaded keys stay in the table until
// Clear, so the order of AddPath, Load and Clear is what many tests are about. Between two
// definitions of a key, the one read first holds, within a file, across files and across loads. A
// key the table lacks is answered with the key itself and the unregistered mark, never with an
// error.
class ParserTest : public messagetest::MessageTest {};

TEST_F(ParserTest, EmptyTable) {
    EXPECT_TRUE(m_parser.IsEmptyMap());
    // Loading with no file registered counts as success and adds nothing.
    EXPECT_TRUE(m_parser.Load());
    EXPECT_TRUE(m_parser.IsEmptyMap());
    EXPECT_TRUE(Has(u"ANY", u"ANY : 미등록 문자열"));
    // The empty key follows the same rule as others, so its answer is the mark alone.
    EXPECT_TRUE(Has(u"", u" : 미등록 문자열"));
}

TEST_F(ParserTest, FirstDefinitionWinsInAFile) {
    LoadText(u"A = \"first\"\r\nA = \"second\"\r\n");
    EXPECT_FALSE(m_parser.IsEmptyMap());
    EXPECT_TRUE(Has(u"A", u"first"));
    EXPECT_EQ(Count(), 1);
}

TEST_F(ParserTest, FirstRegisteredFileWins) {
    WriteUtf16("b.txt", u"SHARED = \"from b\"\r\nONLY_B = \"b\"\r\n");
    // A value without quotes names another key. ONLY_B is already in the table when a.txt is read,
    // because b.txt was registered first.
    WriteUtf16("a.txt", u"SHARED = \"from a\"\r\nONLY_A = \"a\"\r\nREF = ONLY_B\r\n");
    LoadFiles({"b.txt", "a.txt"});
    EXPECT_TRUE(Has(u"SHARED", u"from b"));
    EXPECT_TRUE(Has(u"ONLY_A", u"a"));
    EXPECT_TRUE(Has(u"REF", u"b"));  // a reference reaches a file read before
}

TEST_F(ParserTest, KeysAreCaseSensitive) {
    LoadText(u"TITLE = \"t\"\r\nTitle2 = \"u\"\r\n");
    EXPECT_TRUE(Has(u"TITLE", u"t"));
    EXPECT_TRUE(Has(u"Title", u"Title : 미등록 문자열"));
    EXPECT_TRUE(Has(u"TITLE2", Marked(u"TITLE2")));
    // The lookup compares the key as given: a trailing space is not trimmed and makes it another
    // key.
    EXPECT_TRUE(Has(u"TITLE ", Marked(u"TITLE ")));
}

TEST_F(ParserTest, SamePathTwiceAndAnotherLetterCase) {
    WriteUtf16("lang.txt", u"A = \"lower\"\r\n");
    WriteUtf16("LANG.txt", u"A = \"upper\"\r\nB = \"upper\"\r\n");
    m_parser.AddPath(Path("lang.txt"));
    m_parser.AddPath(Path("lang.txt"));
    m_parser.AddPath(Path("LANG.txt"));  // not the same path text, so read too
    EXPECT_TRUE(m_parser.Load());
#ifdef _WIN32
    // Names that differ only in case are one file there: LANG.txt was written over lang.txt.
    EXPECT_TRUE(Has(u"A", u"upper"));
#else
    // lang.txt was registered first, so its A holds; B can only come from LANG.txt, which shows
    // that the second spelling was read as well.
    EXPECT_TRUE(Has(u"A", u"lower"));
#endif
    EXPECT_TRUE(Has(u"B", u"upper"));
    EXPECT_EQ(Count(), 2);
}

TEST_F(ParserTest, LoadAgainAddsOnlyNewKeys) {
    WriteUtf16("a.txt", u"A = \"1\"\r\n");
    LoadFiles({"a.txt"});
    // a.txt is still registered from the first load, so rewriting it shows what the next Load does
    // with a file it has read before: A keeps "1" although the file now says "changed", and A2 is
    // added.
    WriteUtf16("a.txt", u"A = \"changed\"\r\nA2 = \"new\"\r\n");
    WriteUtf16("b.txt", u"A = \"b\"\r\nB = \"2\"\r\n");
    LoadFiles({"b.txt"});
    EXPECT_TRUE(Has(u"A", u"1"));
    EXPECT_TRUE(Has(u"A2", u"new"));
    EXPECT_TRUE(Has(u"B", u"2"));
    EXPECT_EQ(Count(), 3);
    // A third Load with nothing new on disk must change neither the count nor the texts.
    EXPECT_TRUE(m_parser.Load());
    EXPECT_EQ(Count(), 3);
    EXPECT_TRUE(Has(u"A", u"1"));
}

TEST_F(ParserTest, ClearEmptiesTableAndFileList) {
    WriteUtf16("a.txt", u"A = \"1\"\r\n");
    LoadFiles({"a.txt"});
    m_parser.Clear();
    EXPECT_TRUE(m_parser.IsEmptyMap());
    EXPECT_TRUE(Lacks(u"A"));
    // Were the path list still there after Clear, this Load would bring A back.
    EXPECT_TRUE(m_parser.Load());
    EXPECT_TRUE(m_parser.IsEmptyMap());
    LoadFiles({"a.txt"});
    EXPECT_TRUE(Has(u"A", u"1"));
}

TEST_F(ParserTest, ALanguageSwitchHoldsOnlyTheNewFiles) {
    // Files of about one size, so that each Load reads into what the Clear
    // before it left, each laid out its own way: entries, references and
    // escapes of each file alone.
    auto language = [](std::u16string_view tag, int keys) {
        // Every third key carries the tag in its name. For "en" the file starts with Ken0, R0 =
        // Ken0, K1, K2, Ken3, and so on; K1 exists in all languages with different texts, Ken0 in
        // one.
        std::u16string file;
        for (int i = 0; i < keys; ++i) {
            std::u16string n = CString::FromUtf8(std::to_string(i)).View().data();
            std::u16string own = i % 3 == 0 ? std::u16string(tag) : u"";
            // The file holds a backslash and an n here, which the lookups below expect back as a
            // real line feed.
            file += u"K" + own + n + u" = \"" + std::u16string(tag) + n + u"\\n\"\n";
            if (i % 10 == 0) file += u"R" + n + u" = K" + own + n + u"\n";
        }
        return file;
    };
    WriteUtf16("en.txt", language(u"en", 3000));
    WriteUtf16("deu.txt", language(u"deu", 3000));
    WriteUtf16("ko.txt", language(u"ko", 100));
    // The order covers a large file after a large one, a small one after a large one and a large
    // one after a small one.
    for (std::string name : {"en", "deu", "en", "ko", "deu"}) {
        SCOPED_TRACE(name);
        m_parser.Clear();
        m_parser.AddPath(Path(name + ".txt"));
        EXPECT_TRUE(m_parser.Load());
        std::u16string tag(name.begin(), name.end());
        int keys = tag == u"ko" ? 100 : 3000;
        // One reference for each i divisible by 10, rounded up: 3000 keys give 300 references and
        // a count of 3300, 100 keys give 10 and 110.
        EXPECT_EQ(Count(), keys + (keys + 9) / 10);
        for (int i = 0; i < keys; i += 7) {
            std::u16string n = CString::FromUtf8(std::to_string(i)).View().data();
            std::u16string own = i % 3 == 0 ? tag : u"";
            EXPECT_TRUE(Has(u"K" + own + n, tag + n + u"\n"));
            // With steps of 7 this is reached at multiples of 70.
            if (i % 10 == 0) {
                EXPECT_TRUE(Has(u"R" + n, tag + n + u"\n"));
            }
        }
        for (std::u16string other : {u"en", u"deu", u"ko"}) {
            if (other != tag) {
                // Key 0 is divisible by 3 and so carries its language's tag; finding another
                // language's would mean an entry survived the Clear.
                EXPECT_TRUE(Lacks(u"K" + other + u"0"));
            }
        }
    }
}

// Readable files stand first and last in the list, so that G2 is found only if Load carries on
// past each file it has to skip, and still returns true.
TEST_F(ParserTest, UnreadableFilesAreSkipped) {
    WriteUtf16("good1.txt", u"G1 = \"1\"\r\n");
    WriteUtf16("nomark.txt", u"N = \"n\"\r\n", false);
    WriteUtf16("good2.txt", u"G2 = \"2\"\r\n");
    std::filesystem::create_directory(m_dir / "folder.txt");
    std::vector<std::string> names = {"good1.txt", "missing.txt", "nomark.txt", "folder.txt"};
#ifndef _WIN32
    testsupport::MakeFifo(Native("fifo.txt"));
    testsupport::MakeSocketFile(Native("socket.txt"));
    // The two links point at each other, so opening either one never reaches a file.
    std::filesystem::create_symlink(m_dir / "loop2.txt", m_dir / "loop1.txt");
    std::filesystem::create_symlink(m_dir / "loop1.txt", m_dir / "loop2.txt");
    names.insert(names.end(), {"fifo.txt", "socket.txt", "loop1.txt"});
#endif
    names.push_back("good2.txt");
    for (const std::string& name : names) m_parser.AddPath(Path(name));
    bool loaded = false;
    // Opening a FIFO that has no writer can wait for ever; the time limit turns such a hang into a
    // failure.
    EXPECT_TRUE(testsupport::FinishesWithin(5s, [&] { loaded = m_parser.Load(); }));
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(Has(u"G1", u"1"));
    EXPECT_TRUE(Has(u"G2", u"2"));
    EXPECT_EQ(Count(), 2);
}

TEST_F(ParserTest, BackslashPathsReachTheFile) {
    WriteUtf16("a.txt", u"A = \"1\"\r\n");
    m_parser.AddPath(Backslashed("a.txt"));
    EXPECT_TRUE(m_parser.Load());
    EXPECT_TRUE(Has(u"A", u"1"));
}

TEST_F(ParserTest, KeysComeInUnitOrder) {
    // Keys are ordered by UTF-16 unit, not by code point: U+1F600 begins with the unit 0xD83D and
    // so comes before U+FF21, though its code point is larger. A line with nothing before the
    // equals sign defines the empty key, which comes first.
    LoadText(
        u"b = \"\"\r\nB = \"\"\r\n가 = \"\"\r\nab = \"\"\r\na = \"\"\r\n= \"\"\r\n\U0001F600 = \"\"\r\n\uFF21 = "
        u"\"\"\r\n");
    CStringArray keys;
    m_parser.GetKeys(keys);
    const std::u16string_view expected[] = {u"", u"B", u"a", u"ab", u"b", u"가", u"\U0001F600", u"\uFF21"};
    // Fatal on a mismatch, so that the loop below does not index past the end.
    ASSERT_EQ(keys.GetSize(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(testsupport::SameText(expected[i], keys[i])) << i;
}

// The text is compared only after Clear and the parser's destructor have run, so a returned string
// must not depend on storage that the table gives up.
TEST_F(ParserTest, TextsOutliveTheTable) {
    CString text;
    {
        CQelMSGParser parser;
        WriteUtf16("a.txt", u"A = \"kept\"\r\n");
        parser.AddPath(Path("a.txt"));
        parser.Load();
        text = parser.GetValue(CString(u"A"));
        parser.Clear();
    }
    EXPECT_TRUE(testsupport::SameText(u"kept", text));
}

TEST_F(ParserTest, ManyEntriesStayFindable) {
    // Enough keys to grow the index and the arena several times.
    std::u16string file;
    for (int i = 0; i < 5000; ++i) {
        std::u16string n = CString::FromUtf8(std::to_string(i * 7919)).View().data();
        file += u"K" + n + u" = \"v" + n + u"\"\n";
        if (i % 10 == 0) file += u"R" + n + u" = K" + n + u"\n";
    }
    LoadText(file);
    // 5000 texts and 500 references, one for each i divisible by 10.
    EXPECT_EQ(Count(), 5500);
    for (int i = 0; i < 5000; i += 37) {
        std::u16string n = CString::FromUtf8(std::to_string(i * 7919)).View().data();
        EXPECT_TRUE(Has(u"K" + n, u"v" + n));
        if (i % 10 == 0) {
            EXPECT_TRUE(Has(u"R" + n, u"v" + n));
        }
    }
    // The numbers in the keys are multiples of 7919, so K0 and K7919 exist but K1 does not.
    EXPECT_TRUE(Lacks(u"K1"));
}

}  // namespace
