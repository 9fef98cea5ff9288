// Load with a listener: what it tells of each file, line and entry, and
// that the table it makes is the one Load makes without one.
#include "MessageTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using messagetest::Marked;
using testsupport::SameText;

// Loads message files with listeners that record what they are told, then checks the records
// against the file's text and the resulting table. For a file that can be read, the start is told
// first, then its lines, with an entry told after the line it came from; an unusable file is told
// as skipped. Most tests go through Listen, which loads the same files with and without a recorder
// and compares both tables. The others drive a parser themselves, to look into the table
// afterwards, to record the order of events, or to change the parser from inside a callback.
struct ToldLine {
    std::size_t number;
    std::u16string units;
    bool cut;
    bool textEnded;
    std::vector<std::size_t> replaced;
};

// The key, the written form and the text are copied so that they can be read after the load. The
// two stored views are not copies: they point into the parser's table, are good only while that
// table lives and is not cleared, and are empty for an entry that was not added.
struct ToldEntry {
    std::size_t line;
    std::u16string key;
    std::u16string written;
    std::u16string text;
    std::u16string_view storedKey;  // views the table
    std::u16string_view storedText;
    bool reference;
    bool added;
    bool resolved;
};

// Keeps files, lines and entries in separate vectors, so the order between a line and an entry is
// not recorded here; the Ordered listener further down adds that.
class Recorder : public CQelMSGLoadListener {
public:
    std::vector<std::string> files;  // "skipped CODE" or "started"
    std::vector<ToldLine> lines;
    std::vector<ToldEntry> entries;

    void OnFileSkipped(const CString&, DWORD code) override { files.push_back("skipped " + std::to_string(code)); }
    void OnFileStarted(const CString&) override { files.push_back("started"); }
    void OnLine(const CQelMSGLineFacts& line) override {
        lines.push_back({line.number, std::u16string(line.units), line.cut, line.textEnded, line.replaced});
    }
    void OnEntry(const CQelMSGLineFacts& line, const CQelMSGEntryFacts& entry) override {
        // The text of an added entry is itself a view of the table, so it serves as the stored
        // text. For an entry that was not added the field is left empty, because its text is not
        // the table's.
        entries.push_back({line.number, std::u16string(entry.key), std::u16string(entry.written),
                           std::u16string(entry.text), entry.storedKey,
                           entry.added ? entry.text : std::u16string_view(), entry.reference, entry.added,
                           entry.resolved});
    }
};

// Event('L', 12) gives L12, a short form that lets whole sequences be compared as vectors.
std::string Event(char kind, std::size_t line) {
    std::string event(1, kind);
    return event.append(std::to_string(line));
}

class LoadListenerTest : public testsupport::TempDirTest {
protected:
    // Loads the files with a recorder, and checks the table against a Load without one.
    Recorder Listen(std::initializer_list<std::string> names) {
        CQelMSGParser quiet;
        CQelMSGParser listened;
        for (const std::string& name : names) {
            quiet.AddPath(Path(name));
            listened.AddPath(Path(name));
        }
        Recorder recorder;
        EXPECT_TRUE(quiet.Load());
        EXPECT_TRUE(listened.Load(recorder));
        CStringArray quietKeys;
        CStringArray listenedKeys;
        quiet.GetKeys(quietKeys);
        listened.GetKeys(listenedKeys);
        EXPECT_EQ(quietKeys.GetSize(), listenedKeys.GetSize());
        // Both sizes bound the loop because the size check above does not stop the test, and the
        // shorter array must not be read past its end.
        for (int i = 0; i < quietKeys.GetSize() && i < listenedKeys.GetSize(); ++i) {
            EXPECT_TRUE(SameText(quietKeys[i].View(), listenedKeys[i]));
            EXPECT_TRUE(SameText(quiet.GetValue(quietKeys[i]).View(), listened.GetValue(listenedKeys[i])));
        }
        // Both parsers end here, and the listened table with them. The stored views in the
        // returned recorder must therefore not be read; the copied strings stay good.
        return recorder;
    }
};

TEST_F(LoadListenerTest, EntriesAreToldWithWhatTheTableMadeOfThem) {
    WriteUtf16("a.txt",
               u"; comment\n"
               u"ONE = \"first \\n\"\"\"\n"
               u"REF = ONE\n"
               u"ONE = \"again\"\n"
               u"EARLY = LATER\n"
               u"\n"
               u"LATER = \"later\"\n");
    Recorder told = Listen({"a.txt"});
    ASSERT_EQ(told.files, std::vector<std::string>{"started"});
    ASSERT_EQ(told.lines.size(), 7u) << "blank and comment lines are told too";
    for (std::size_t i = 0; i < told.lines.size(); ++i) EXPECT_EQ(told.lines[i].number, i + 1);
    struct Case {
        std::size_t line;
        std::u16string_view key;
        std::u16string_view written;
        std::u16string_view text;
        bool reference, added, resolved;
    };
    // Kept in a named string because the cases hold only views; a view of a temporary would be
    // dangling by the time the loop reads it.
    const std::u16string marked = Marked(u"LATER");
    const Case cases[] = {
        // written as it stands, escapes not undone; the text with them undone
        {2, u"ONE", u"first \\n\"\"", u"first \n\"", false, true, false},
        {3, u"REF", u"ONE", u"first \n\"", true, true, true},
        {4, u"ONE", u"again", u"again", false, false, false},  // the first definition stays
        {5, u"EARLY", u"LATER", marked, true, true, false},    // names a key not defined before it
        {7, u"LATER", u"later", u"later", false, true, false},
    };
    // Must stop the test on a mismatch, since the loop indexes both lists with the same counter.
    ASSERT_EQ(told.entries.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const ToldEntry& e = told.entries[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(e.line, c.line);
        EXPECT_TRUE(SameText(c.key, CString(std::u16string_view(e.key))));
        EXPECT_TRUE(SameText(c.written, CString(std::u16string_view(e.written))));
        EXPECT_TRUE(SameText(c.text, CString(std::u16string_view(e.text))));
        EXPECT_EQ(e.reference, c.reference);
        EXPECT_EQ(e.added, c.added);
        EXPECT_EQ(e.resolved, c.resolved);
    }
}

// What an added entry's stored views show is the table's, and stays so
// while more files load, until the table is cleared.
TEST_F(LoadListenerTest, AnAddedEntrysStoredViewsLastWithTheTable) {
    std::u16string many;
    // The 5000 keys K0 to K4999 make the table grow a lot after the entries of first.txt were
    // told. If growing moved the stored texts, the views kept from the first file would no longer
    // show them.
    for (int i = 0; i < 5000; ++i)
        many.append(u"K").append(CString::FromUtf8(std::to_string(i)).View()).append(u" = \"text\"\n");
    WriteUtf16("first.txt", u"A = \"alpha\"\nB = A\nC = MISSING\nA = \"again\"\n");
    WriteUtf16("many.txt", many);
    CQelMSGParser parser;
    parser.AddPath(Path("first.txt"));
    parser.AddPath(Path("many.txt"));
    Recorder told;
    ASSERT_TRUE(parser.Load(told));
    ASSERT_GE(told.entries.size(), 4u);
    const std::u16string_view expected[][2] = {{u"A", u"alpha"}, {u"B", u"alpha"}, {u"C", u"MISSING : 미등록 문자열"}};
    // Covers the three entries that were added. The fourth, A defined again, is checked apart for
    // its empty key view.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(SameText(expected[i][0], CString(told.entries[i].storedKey)));
        EXPECT_TRUE(SameText(expected[i][1], CString(told.entries[i].storedText)));
    }
    // Equal addresses, not just equal characters: B refers to A and points at the same stored text
    // instead of a copy.
    EXPECT_EQ(told.entries[1].storedText.data(), told.entries[0].storedText.data()) << "a reference shares the text";
    EXPECT_TRUE(told.entries[3].storedKey.empty()) << "a key defined again is not stored again";
    const ToldEntry& last = told.entries.back();
    EXPECT_TRUE(SameText(parser.GetValue(CString(last.storedKey)).View(), CString(last.storedText)));
}

TEST_F(LoadListenerTest, SkippedFilesAreToldWithTheReason) {
    // Written as plain bytes without a byte order mark, which is what makes it a bad format here.
    WriteBytes("plain.txt", "K = \"no mark\"\n");
    std::filesystem::create_directory(m_dir / "folder");
    WriteUtf16("good.txt", u"K = \"v\"\n");
    // The usable file comes last, to show that three skipped files do not stop the load. Listen
    // also expects Load to return true in spite of them.
    Recorder told = Listen({"missing.txt", "plain.txt", "folder", "good.txt"});
    EXPECT_EQ(told.files, (std::vector<std::string>{"skipped " + std::to_string(ERROR_FILE_NOT_FOUND),
                                                    "skipped " + std::to_string(ERROR_BAD_FORMAT),
                                                    "skipped " + std::to_string(ERROR_NOT_SUPPORTED), "started"}));
}

// What cut a line or ended the reading, told on the line it happened in:
// each line as "units|cut|ended".
TEST_F(LoadListenerTest, NulCutsAndEarlyEndsAreToldOnTheirLine) {
    struct Case {
        const char* what;
        std::u16string file;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {"a NUL cuts its line; U+FFFF ends the file, which goes on",
         std::u16string(u"A = \"ab\0cd\"\nB = \"b\"\uFFFFC = \"c\"\n", 27),
         {u"A = \"ab|cut|", u"B = \"b\"||ended"}},
        {"U+FFFF at the start of a line is told on an empty line",
         u"A = \"a\"\n\uFFFFB = \"b\"\n",
         {u"A = \"a\"||", u"||ended"}},
        {"a final U+FFFF ends nothing early", u"A = \"a\"\uFFFF", {u"A = \"a\"||"}},
        {"a NUL and then U+FFFF in one line", std::u16string(u"A = \"a\0b\uFFFFc\n", 12), {u"A = \"a|cut|ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteUtf16("m.txt", c.file);
        Recorder told = Listen({"m.txt"});
        std::vector<std::u16string> lines;
        for (std::size_t i = 0; i < told.lines.size(); ++i) {
            const ToldLine& line = told.lines[i];
            EXPECT_EQ(line.number, i + 1);
            lines.push_back(line.units + (line.cut ? u"|cut|" : u"||") + (line.textEnded ? u"ended" : u""));
        }
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(SameText(c.lines[i], CString(std::u16string_view(lines[i]))));
    }
}

// Broken UTF-8 is told where its U+FFFD stands, also in a line that runs
// across the reader's 64 KB blocks, with a character split by the block's
// end, and after a NUL dropped part of a block.
TEST_F(LoadListenerTest, DecodingReplacementsAreToldAtTheirPlace) {
    const std::string first = "A = \"a\xC3(b\"\n";
    const std::string longStart = "LONG = \"";
    std::string longText(70000, 'x');
    // The byte FF can never occur in UTF-8. It stands after the 8 bytes that open the line, so its
    // replacement is expected at index 108.
    longText[100] = '\xFF';
    // The first block is the 65536 bytes after the mark: é's two bytes sit on both sides of its end.
    std::size_t split = 65536 - 1 - first.size() - longStart.size();
    // The first line takes 11 bytes and the opening of the second 8, so split is 65536 - 1 - 11 -
    // 8 = 65516. The byte C3 then lands at offset 65535, the last of the block, and A9 at 65536,
    // the first of the next. Two bytes replace two, so the text keeps its length.
    longText.replace(split, 2, "\xC3\xA9");
    // The C line is cut by a NUL after 6 bytes, and the 70000 letters that follow carry the
    // dropped part over a block's end. The FF behind them is broken too, but lies in the dropped
    // part. The D line holds the first two bytes of a three-byte sequence, followed by the closing
    // quote.
    std::string bytes = "\xEF\xBB\xBF" + first + longStart + longText + "\"\n" + std::string("C = \"c\0", 7) +
                        std::string(70000, 'y') + "\xFF\"\n" + "D = \"\xE2\x82\"\n";
    WriteBytes("utf8.txt", bytes);
    Recorder told = Listen({"utf8.txt"});
    ASSERT_EQ(told.lines.size(), 4u);
    EXPECT_EQ(told.lines[0].replaced, std::vector<std::size_t>{6}) << "C3 with no continuation";
    EXPECT_EQ(told.lines[1].replaced, std::vector<std::size_t>{longStart.size() + 100});
    // The byte offset serves as a unit index here because each byte before it decodes to one unit,
    // the FF included.
    EXPECT_EQ(told.lines[1].units.at(longStart.size() + split), u'\u00E9') << "a split character is not broken";
    for (const ToldLine& line : told.lines) {
        for (std::size_t at : line.replaced) EXPECT_EQ(line.units.at(at), u'\uFFFD');
    }
    EXPECT_TRUE(told.lines[2].cut);
    EXPECT_TRUE(told.lines[2].replaced.empty()) << "the U+FFFD after the NUL is not in the line";
    EXPECT_EQ(told.lines[3].replaced, std::vector<std::size_t>{5}) << "a sequence cut short is one U+FFFD";
}

// Lines and entries are told in file order however many comment lines and
// entries come between them, each entry after its own line, and each
// reference with the text of the entry just before it.
TEST_F(LoadListenerTest, LinesAndEntriesAreToldInFileOrder) {
    std::string bytes = "\xEF\xBB\xBF";
    std::vector<std::string> expected;  // L<line> for a line, E<line> for its entry
    std::size_t lines = 0;
    // Builds the file and the expected events together, so they cannot drift apart. The count goes
    // up before the line is noted, which makes the first line number 1, and an entry carries the
    // number of the line just added.
    auto add = [&](const std::string& text, bool entry) {
        bytes.append(text).append("\n");
        expected.push_back(Event('L', ++lines));
        if (entry) expected.push_back(Event('E', lines));
    };
    const int comments[] = {63, 70, 129};  // the first entry is the 64th line held
    for (int run = 0; run < 3; ++run) {
        for (int i = 0; i < comments[run]; ++i) add("; comment", false);
        auto key = [&](int i) {
            return std::string("K").append(std::to_string(run)).append("_").append(std::to_string(i));
        };
        for (int i = 0; i < 40; ++i) {
            std::string line = key(i);
            // Even entries carry their own text with a broken byte in it; odd ones refer to the
            // entry before. In run 1, K1_3 = K1_2 must get the text of K1_2, which was read only
            // one line earlier.
            if (i % 2 == 0) {
                line.append(" = \"t\xFF").append(std::to_string(i)).append("\"");
            } else {
                line.append(" = ").append(key(i - 1));
            }
            add(line, true);
        }
        add("no equals here", true);
    }
    WriteBytes("order.txt", bytes);
    struct Ordered : Recorder {
        std::vector<std::string> events;
        std::vector<bool> withoutEquals;
        void OnLine(const CQelMSGLineFacts& line) override {
            // The base version still has to run, because the checks below read the recorded lines
            // and entries as well as the events.
            Recorder::OnLine(line);
            events.push_back(Event('L', line.number));
        }
        void OnEntry(const CQelMSGLineFacts& line, const CQelMSGEntryFacts& entry) override {
            Recorder::OnEntry(line, entry);
            events.push_back(Event('E', line.number));
            withoutEquals.push_back(line.form == CQelMSGLineForm::kWithoutEquals && entry.key.empty());
            // Checked inside the callback, while the line's units are there to compare with. An
            // empty key is let through since it need not point into the line.
            EXPECT_TRUE(entry.key.empty() ||
                        (entry.key.data() >= line.units.data() &&
                         entry.key.data() + entry.key.size() <= line.units.data() + line.units.size()))
                << "the key views its line";
        }
    } told;
    CQelMSGParser parser;
    parser.AddPath(Path("order.txt"));
    ASSERT_TRUE(parser.Load(told));
    EXPECT_EQ(told.events, expected);
    // Counts across all runs, 41 entries in each, and so is not reset with the inner loop.
    std::size_t entry = 0;
    for (int run = 0; run < 3; ++run) {
        for (int i = 0; i < 40; ++i, ++entry) {
            SCOPED_TRACE(entry);
            ASSERT_LT(entry, told.entries.size());
            const ToldEntry& e = told.entries[entry];
            std::u16string text(u"t\uFFFD");
            // Rounds an odd number down to the even one before it: entries 6 and 7 both expect the
            // text ending in 6.
            text.append(CString::FromUtf8(std::to_string(i - i % 2)).View());
            EXPECT_TRUE(SameText(text, CString(std::u16string_view(e.text))));
            EXPECT_EQ(e.resolved, i % 2 == 1);
            EXPECT_FALSE(told.withoutEquals[entry]);
            const ToldLine& line = told.lines[e.line - 1];
            ASSERT_EQ(line.number, e.line);
            if (i % 2 == 0) {
                // The replacement stands right after the key and the five units that open the
                // text. For K0_4 that is 4 + 5 = 9.
                EXPECT_EQ(line.replaced, std::vector<std::size_t>{std::string(" = \"t").size() + e.key.size()});
            }
        }
        ASSERT_LT(entry, told.withoutEquals.size());
        EXPECT_TRUE(told.withoutEquals[entry++]) << "a line without '=' is told as such, with the empty key";
    }
}

TEST_F(LoadListenerTest, ALoadWithAListenerKeepsEarlierEntries) {
    WriteUtf16("first.txt", u"K = \"first\"\n");
    WriteUtf16("second.txt", u"K = \"second\"\nR = K\n");
    CQelMSGParser parser;
    parser.AddPath(Path("first.txt"));
    ASSERT_TRUE(parser.Load());
    // Paths add up, so the second load reads first.txt again and then second.txt. That is why
    // three entries are told, though only R is new.
    parser.AddPath(Path("second.txt"));
    Recorder told;
    ASSERT_TRUE(parser.Load(told));
    ASSERT_EQ(told.entries.size(), 3u);
    EXPECT_FALSE(told.entries[0].added) << "first.txt's entry, read again";
    EXPECT_FALSE(told.entries[1].added);
    // R takes the text K has in the table, which is still the one from the first load and not the
    // K just read above it in second.txt.
    EXPECT_TRUE(told.entries[2].resolved);
    EXPECT_TRUE(SameText(u"first", parser.GetValue(CString(u"R"))));
    EXPECT_TRUE(SameText(Marked(u"X"), parser.GetValue(CString(u"X"))));
}

// A listener that empties the parser, and registers a path again, from
// inside one of its callbacks: the load goes on over the files registered
// when it began, into the emptied table.
class Clearing : public CQelMSGLoadListener {
public:
    enum class When { kFileStarted, kEntry };
    // Keeps a reference to the parser, which must outlive the listener.
    Clearing(CQelMSGParser& parser, When when, CString again) : m_parser(parser), m_when(when), m_again(again) {}
    void OnFileStarted(const CString&) override {
        if (m_when == When::kFileStarted) ClearOnce();
    }
    void OnEntry(const CQelMSGLineFacts&, const CQelMSGEntryFacts&) override {
        if (m_when == When::kEntry) ClearOnce();
    }

private:
    void ClearOnce() {
        if (m_cleared) return;
        // Lets the clearing happen once. Without it each later entry or file start would empty the
        // table again, and the entries read in between would be lost.
        m_cleared = true;
        m_parser.Clear();
        m_parser.AddPath(m_again);
    }
    CQelMSGParser& m_parser;
    When m_when;
    CString m_again;
    bool m_cleared = false;
};

TEST_F(LoadListenerTest, AListenerMayClearTheParserWhileItIsTold) {
    WriteUtf16("a.txt", u"A = \"a\"\nA2 = \"a2\"\n");
    WriteUtf16("b.txt", u"B = \"b\"\n");
    WriteUtf16("c.txt", u"C = \"c\"\n");
    // When cleared at the start of a.txt, nothing has been read yet, so A is kept. When cleared at
    // the first entry, A is already in the table and goes with it, while A2, B and C are read
    // later and stay.
    for (Clearing::When when : {Clearing::When::kFileStarted, Clearing::When::kEntry}) {
        CQelMSGParser parser;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) parser.AddPath(Path(name));
        Clearing listener(parser, when, Path("c.txt"));
        ASSERT_TRUE(parser.Load(listener));
        bool onEntry = when == Clearing::When::kEntry;
        EXPECT_TRUE(SameText(onEntry ? Marked(u"A") : u"a", parser.GetValue(CString(u"A"))))
            << "cleared at its own entry, or before a.txt was read";
        EXPECT_TRUE(SameText(u"a2", parser.GetValue(CString(u"A2")))) << "the rest of a.txt is still read";
        EXPECT_TRUE(SameText(u"b", parser.GetValue(CString(u"B")))) << "b.txt was registered when Load began";
        EXPECT_TRUE(SameText(u"c", parser.GetValue(CString(u"C"))));
        // What is registered now is what the listener registered.
        parser.Clear();
        parser.AddPath(Path("c.txt"));
        parser.AddPath(Path("c.txt"));
        ASSERT_TRUE(parser.Load());
        CStringArray keys;
        parser.GetKeys(keys);
        // The single key is C. A larger count would mean that a.txt or b.txt was still registered,
        // or that entries had outlived Clear.
        EXPECT_EQ(keys.GetSize(), 1);
    }
}

}  // namespace
