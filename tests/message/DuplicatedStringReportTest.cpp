// The duplicated-string list and its report file, written into the documents
// folder of a HOME of the test's own and compared byte for byte.
#include "ParserAccess.h"
#include "PosixFiles.h"
#include "ScopedEnv.h"
#include "TestSupport.h"
#include "ThreadLocale.h"

#include "AfxException.h"
#include "CQelMSGParser.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Access = CQelMSGParserTestAccess;
using testsupport::Printable;
using testsupport::ScopedEnv;
using testsupport::ThreadLocale;

// Fills a parser's duplicate list directly through the access class, has it write the report, and
// compares the resulting bytes. The fixture redirects HOME to a temporary directory and names a
// documents folder there, so the report lands where the test can read it. The thread's locale
// picks the encoding, so the fixture sets UTF-8 and single tests put another locale over it. Later
// tests cover when the list is emptied, how its room grows, and what happens when the folder, the
// conversion or the report's name is unusable.
struct Record {
    std::u16string path;
    std::u16string text1;
    std::u16string text2;
};

class DuplicatedStringReportTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_home = std::make_unique<ScopedEnv>("HOME", Native("home").c_str());
        // With this variable unset, the configuration folder falls back to .config under HOME,
        // which is where the user-dirs.dirs written below stands.
        m_config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", nullptr);
        std::filesystem::create_directories(m_dir / "home/.config");
        std::filesystem::create_directories(m_dir / "home/My Texts");
        WriteBytes("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/My Texts\"\n");
    }
    // The variables are put back in the reverse order of their setting, before the base class
    // finishes with the directory HOME points into.
    void TearDown() override {
        m_config.reset();
        m_home.reset();
        TempDirTest::TearDown();
    }

    void Add(const std::vector<Record>& records) {
        for (const Record& r : records) Access::Add(m_parser, CString(r.path), CString(r.text1), CString(r.text2));
    }
    static const std::string& ReportName() {
        static const std::string name = "home/My Texts/DupStr_QelEngine.txt";
        return name;
    }
    bool ReportExists() const { return std::filesystem::exists(Native(ReportName())); }
    std::string Report() const { return ReadBytes(ReportName()); }

    ThreadLocale m_utf8{"C.UTF-8"};
    CQelMSGParser m_parser;
    // Held by pointer because the value of HOME depends on the temporary directory, which is known
    // only once SetUp runs.
    std::unique_ptr<ScopedEnv> m_home;
    std::unique_ptr<ScopedEnv> m_config;
};

struct ReportCase {
    const char* what;
    std::vector<Record> records;
    std::string expected;
};

TEST_F(DuplicatedStringReportTest, WritesOneLinePerRecordByteForByte) {
    ASSERT_LOCALE(m_utf8);
    // Only a backslash ends the folder part, so a path with forward slashes is written whole. Each
    // line feed becomes CR LF: x followed by a line feed gives two line ends, one from the text
    // and one from the record. A NUL ends its text, and the path case shows that a backslash after
    // the NUL does not count: the name is a.txt, not b.txt.
    const ReportCase cases[] = {
        {"empty list", {}, ""},
        {"name after the last backslash",
         {{u"C:\\msg\\lang\\common.txt", u"TITLE", u"Title"}},
         "common.txt, TITLE, Title\r\n"},
        {"no backslash", {{u"common.txt", u"A", u"B"}}, "common.txt, A, B\r\n"},
        {"trailing backslash", {{u"C:\\msg\\", u"A", u"B"}}, ", A, B\r\n"},
        {"forward slashes only", {{u"C:/msg/common.txt", u"A", u"B"}}, "C:/msg/common.txt, A, B\r\n"},
        {"order and equal records",
         {{u"a.txt", u"K", u"1"}, {u"b.txt", u"K", u"2"}, {u"a.txt", u"K", u"1"}},
         "a.txt, K, 1\r\nb.txt, K, 2\r\na.txt, K, 1\r\n"},
        {"line feed in a text", {{u"a.txt", u"two\nlines", u"x\n"}}, "a.txt, two\r\nlines, x\r\n\r\n"},
        {"NUL in a text", {{u"a.txt", std::u16string(u"ab\0cd", 5), u"z"}}, "a.txt, ab, z\r\n"},
        {"NUL in the path", {{std::u16string(u"C:\\x\\a.txt\0\\b.txt", 17), u"A", u"B"}}, "a.txt, A, B\r\n"},
        {"empty texts", {{u"", u"", u""}}, ", , \r\n"},
        {"commas are not quoted", {{u"a,b.txt", u"x, y", u"\"z\""}}, "a,b.txt, x, y, \"z\"\r\n"},
        {"Korean in UTF-8",
         {{u"C:\\언어\\ko.txt", u"제목", u"열기"}},
         "ko.txt, \xEC\xA0\x9C\xEB\xAA\xA9, \xEC\x97\xB4\xEA\xB8\xB0\r\n"},
        {"texts longer than the converter's own buffer",
         {{std::u16string(40, u'p'), std::u16string(100, u'한'), std::u16string(31, u'x')}},
         std::string(40, 'p') + ", " +
             [] {
                 std::string s;
                 // These three bytes are one Korean syllable in UTF-8, so the 100 characters of
                 // the second text become 300 bytes.
                 for (int i = 0; i < 100; ++i) s += "\xED\x95\x9C";
                 return s;
             }() +
             ", " + std::string(31, 'x') + "\r\n"},
    };
    for (const ReportCase& c : cases) {
        CQelMSGParser parser;
        for (const Record& r : c.records) Access::Add(parser, CString(r.path), CString(r.text1), CString(r.text2));
        // Old content makes the empty-list case meaningful: its expected empty report proves that
        // the file was emptied, not merely left unwritten.
        WriteBytes(ReportName(), "an older report");
        Access::Write(parser);
        EXPECT_EQ(testsupport::Hex(Report()), testsupport::Hex(c.expected)) << c.what;
        EXPECT_EQ(Access::List(parser).GetSize(), static_cast<int>(c.records.size())) << c.what << ": list changed";
    }
}

TEST_F(DuplicatedStringReportTest, TheCodePageIsTheThreadsAtTheTimeOfWriting) {
    Add({{u"ko.txt", u"제목", u"café"}});
    // The texts were added under UTF-8. Only the locale in force at the write below counts, so the
    // Korean comes out as two bytes a syllable and the é, which EUC-KR cannot hold, as a question
    // mark.
    ThreadLocale korean("ko_KR.EUC-KR");
    ASSERT_LOCALE(korean);
    Access::Write(m_parser);
    EXPECT_EQ(testsupport::Hex(Report()), testsupport::Hex("ko.txt, \xC1\xA6\xB8\xF1, caf?\r\n"));
}

TEST_F(DuplicatedStringReportTest, ASecondReportReplacesTheFirst) {
    Add({{u"a.txt", u"K", u"1"}, {u"b.txt", u"L", u"2"}});
    Access::Write(m_parser);
    Access::Write(m_parser);
    EXPECT_EQ(testsupport::Hex(Report()), testsupport::Hex("a.txt, K, 1\r\nb.txt, L, 2\r\n"));
    CQelMSGParser shorter;
    Access::Add(shorter, CString(u"c.txt"), CString(u"M"), CString(u"3"));
    // The earlier report had two lines of 13 bytes and this one has a single line of 13, so a file
    // not cut to its new length would still show the old second line.
    Access::Write(shorter);
    EXPECT_EQ(testsupport::Hex(Report()), testsupport::Hex("c.txt, M, 3\r\n"));
}

TEST_F(DuplicatedStringReportTest, LoadEmptiesTheListAndClearDoesNot) {
    Add({{u"a.txt", u"K", u"1"}});
    m_parser.Clear();
    EXPECT_EQ(Access::List(m_parser).GetSize(), 1);
    Access::Write(m_parser);
    EXPECT_EQ(testsupport::Hex(Report()), testsupport::Hex("a.txt, K, 1\r\n"));
    // No path is registered, so this load reads nothing, but it still empties the list. The write
    // after it replaces the old report with an empty one.
    m_parser.Load();
    EXPECT_EQ(Access::List(m_parser).GetSize(), 0);
    Access::Write(m_parser);
    EXPECT_EQ(Report(), "");
}

TEST_F(DuplicatedStringReportTest, TheListGrowsByTheArrayRule) {
    std::vector<int> rooms;
    for (int i = 0; i < 60; ++i) {
        int before = Access::List(m_parser).GetAllocSize();
        Access::Add(m_parser, CString(u"p"), CString(u"t"), CString(u"u"));
        if (Access::List(m_parser).GetAllocSize() != before) rooms.push_back(Access::List(m_parser).GetAllocSize());
    }
    // The first element gets room for exactly one. After that, a full array grows by an eighth of
    // its size, but by at least 4: 37 / 8 is 4, giving 41; 41 / 8 is 5, giving 46; 57 / 8 is 7,
    // giving 64, enough for all 60 records.
    EXPECT_EQ(rooms, (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64}));
    m_parser.Load();
    Access::Add(m_parser, CString(u"p"), CString(u"t"), CString(u"u"));
    EXPECT_EQ(Access::List(m_parser).GetAllocSize(), 1) << "room for one after the list was emptied";
}

TEST_F(DuplicatedStringReportTest, AddKeepsItsOwnCopiesOfTheTexts) {
    CString path(u"C:\\a.txt");
    CString text(u"TITLE");
    Access::Add(m_parser, path, text, text);
    // Changes the caller's strings after the call. A record that shared their characters would now
    // read D:\a.txt and tITLE.
    path.SetAt(0, u'D');
    text.SetAt(0, u't');
    const DUP_STRING& record = Access::List(m_parser)[0];
    EXPECT_TRUE(testsupport::SameText(u"C:\\a.txt", record.strPath));
    EXPECT_TRUE(testsupport::SameText(u"TITLE", record.strText1));
    EXPECT_TRUE(testsupport::SameText(u"TITLE", record.strText2));
}

TEST_F(DuplicatedStringReportTest, AMissingDocumentsFolderWritesNothingAndRaisesNothing) {
    // The configuration still names this folder, so its path is known but nothing can be created
    // in it. The last check shows that the write does not make the folder itself.
    std::filesystem::remove_all(m_dir / "home/My Texts");
    Add({{u"a.txt", u"K", u"1"}});
    EXPECT_NO_THROW(Access::Write(m_parser));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "home/My Texts"));
}

TEST_F(DuplicatedStringReportTest, WithNoDocumentsFolderKnownNothingIsWritten) {
    // Hides the fixture's HOME until the end of this test body, and is undone before TearDown
    // restores the outer value.
    ScopedEnv noHome("HOME", nullptr);
    Add({{u"a.txt", u"K", u"1"}});
    std::filesystem::path cwd = std::filesystem::current_path();
    EXPECT_NO_THROW(Access::Write(m_parser));
    EXPECT_FALSE(ReportExists());
    // An empty folder joined to the file name would give a path at the root or in the current
    // directory, so both places are checked.
    EXPECT_FALSE(std::filesystem::exists("/DupStr_QelEngine.txt"));
    EXPECT_FALSE(std::filesystem::exists(cwd / "DupStr_QelEngine.txt"));
}

TEST_F(DuplicatedStringReportTest, AFailedConversionRaisesAndLeavesTheOldReport) {
    Add({{u"a.txt", u"K", u"1"}});
    Access::Write(m_parser);
    ASSERT_EQ(Report(), "a.txt, K, 1\r\n");
    // Switched only after a good report exists, so that the failing write has something to lose.
    ThreadLocale unknown = testsupport::LocaleWithUnknownCodeset(m_dir);
    ASSERT_TRUE(unknown.ok());
    try {
        Access::Write(m_parser);
        ADD_FAILURE() << "no exception";
    } catch (const COleException& e) {
        EXPECT_EQ(e.m_sc, HRESULT_FROM_WIN32(87)) << "ERROR_INVALID_PARAMETER as an HRESULT";
    }
    EXPECT_EQ(Report(), "a.txt, K, 1\r\n") << "the old report is kept whole";
    CQelMSGParser empty;
    EXPECT_NO_THROW(Access::Write(empty)) << "an empty list converts nothing";
}

// A link or a special file planted at the report's name is refused: its
// target is never written or created, and the host never blocks.
TEST_F(DuplicatedStringReportTest, ALinkOrSpecialFileAtTheNameIsRefused) {
    Add({{u"a.txt", u"K", u"1"}});
    WriteBytes("victim", "precious");
    struct Case {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"link to a file", [&] { std::filesystem::create_symlink(Native("victim"), Native(ReportName())); }},
        {"dangling link", [&] { std::filesystem::create_symlink(Native("created"), Native(ReportName())); }},
        {"FIFO", [&] { testsupport::MakeFifo(Native(ReportName())); }},
    };
    for (const Case& c : cases) {
        // Removes what the previous case planted. On a symbolic link this takes away the link, not
        // its target.
        std::filesystem::remove(Native(ReportName()));
        c.plant();
        CQelMSGParser* parser = &m_parser;
        // Opening a FIFO for writing can wait without end when nobody reads it, so the write runs
        // under a time limit.
        EXPECT_TRUE(testsupport::FinishesWithin(std::chrono::seconds(20), [parser] { Access::Write(*parser); }))
            << c.what;
        std::error_code ignored;
        // symlink_status looks at the link itself. A check that followed it would see the victim
        // as a regular file and fail although the link is still there.
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(Native(ReportName()), ignored)))
            << c.what << ": what was planted stays";
    }
    EXPECT_EQ(ReadBytes("victim"), "precious");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "created"));
}

}  // namespace
