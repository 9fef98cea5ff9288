// ilanguage get and dump, run as a program on real message files; a dump
// saved as a message file must read back as the same table.
#include "CQelMSGParser.h"

#include "RunIlanguage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using toolrun::RunIlanguage;

const std::string kSamples = ILANGUAGE_SOURCE_DIR "/examples/lang/";

using Table = std::vector<std::pair<std::u16string, std::u16string>>;

// Reads the files with the parser inside the test process, so that what the program prints is held
// against the library itself. The table owns copies of its strings and outlives the parser.
Table tableOf(const std::vector<CString>& paths) {
    CQelMSGParser parser;
    for (const CString& path : paths) parser.AddPath(path);
    parser.Load();
    CStringArray keys;
    parser.GetKeys(keys);
    Table table;
    for (int i = 0; i < keys.GetSize(); ++i) {
        table.emplace_back(keys[i].View(), parser.GetValue(keys[i]).View());
    }
    return table;
}

// Puts the whole table into one string, one entry a line, so that a failed comparison shows the
// entries that differ.
std::string printable(const Table& table) {
    std::string out;
    for (const auto& [key, text] : table)
        out += testsupport::Printable(key) + " => " + testsupport::Printable(text) + "\n";
    return out;
}

class CmdMessageTest : public testsupport::TempDirTest {
protected:
    // Dumps the files, saves the output as a UTF-16 LE message file and
    // checks that it reads back as the table the files give.
    void ExpectRoundTrip(const std::vector<std::string>& natives) {
        // Both lists keep the order of the files, because the order decides which text a key gets
        // when two files define it.
        std::vector<std::string> args{"dump"};
        std::vector<CString> paths;
        for (const std::string& native : natives) {
            args.push_back(native);
            paths.push_back(CString::FromUtf8(native));
        }
        toolrun::Run run = RunIlanguage(args);
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // The dump arrives as UTF-8 and is turned into UTF-16 before it is saved, the form in
        // which the parser reads message files.
        WriteUtf16("dumped.txt", CString::FromUtf8(run.out).View());
        Table original = tableOf(paths);
        Table reread = tableOf({Path("dumped.txt")});
        // Two empty tables would compare equal, and loading skips an unreadable file silently, so
        // this keeps the comparison below from passing on nothing.
        EXPECT_FALSE(original.empty());
        EXPECT_EQ(printable(reread), printable(original)) << run.out;
    }
};

TEST_F(CmdMessageTest, GetPrintsKoreanTexts) {
    // The "--" ends the files and starts the keys. An unregistered key is no failure: it prints as
    // its own name with the marker words, and the status stays 0.
    toolrun::Run run = RunIlanguage({"get", kSamples + "ko.txt", "--", "MENU_FILE_OPEN", "DLG_SAVE_TITLE", "NOPE"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "열기(&O)...\tCtrl+O\n다른 이름으로 저장\nNOPE : 미등록 문자열\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(CmdMessageTest, SampleFilesHoldTheSameKeys) {
    Table en = tableOf({CString::FromUtf8(kSamples + "en.txt")});
    Table ko = tableOf({CString::FromUtf8(kSamples + "ko.txt")});
    // The loop indexes ko by the size of en, so different sizes have to end the test here.
    ASSERT_EQ(en.size(), ko.size());
    EXPECT_GE(en.size(), 30u);
    EXPECT_LE(en.size(), 60u);
    for (std::size_t i = 0; i < en.size(); ++i) {
        EXPECT_EQ(testsupport::Printable(en[i].first), testsupport::Printable(ko[i].first));
        // These are the words printed for an unregistered key, so a sample text that held them
        // would look like a missing one.
        EXPECT_EQ(en[i].second.find(u" : 미등록 문자열"), std::u16string::npos) << testsupport::Printable(en[i].first);
    }
}

TEST_F(CmdMessageTest, GetReadsFilesInOrder) {
    WriteUtf16("first.txt", u"A = \"first\"\r\n");
    WriteUtf16("second.txt", u"A = \"second\"\r\nB = \"line one\\nline two\"\r\n");
    // A is in both files and keeps the text of the first. The escaped \n in B prints as a real
    // line break, and even the empty key gets its answer line.
    toolrun::Run run = RunIlanguage({"get", Native("first.txt"), Native("second.txt"), "--", "A", "B", ""});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "first\nline one\nline two\n : 미등록 문자열\n");
}

TEST_F(CmdMessageTest, DumpListsEntriesInKeyOrderEscaped) {
    WriteUtf16("m.txt",
               u"b = \"2\"\r\nB = \"a\\\\b\\nc\\td\\re\"\"f\"\r\na = B\r\nA/**/M/**/K = \"m\"\r\n/**/;S = \"s\"\r\n= "
               u"\"e\"\r\n");
    toolrun::Run run = RunIlanguage({"dump", Native("m.txt")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              " = \"e\"\n"
              "/**/;S = \"s\"\n"  // behind a marker, so that it is no comment
              "B = \"a\\\\b\\nc\\td\\re\"\"f\"\n"
              "/**/M/**/K = \"m\"\n"
              "a = \"a\\\\b\\nc\\td\\re\"\"f\"\n"
              "b = \"2\"\n");
}

TEST_F(CmdMessageTest, DumpReadsBackAsTheSameTable) {
    // The test does not say what each odd line reads as, just that the dump reads back as the same
    // table. BACKSLASH_END has an escaped backslash right before its closing quote, LITERAL must
    // not turn its backslash and n into a line feed, and the emoji in KO takes two UTF-16 units.
    WriteUtf16("tricky.txt",
               u"PLAIN = \"plain\"\r\n"
               u"A/**/B/**/C = \"marker in the key\"\r\n"
               u"/**/;SEMI = \"a key that starts like a comment\"\r\n"
               u"/**///SLASHES = \"another\"\r\n"
               u"/**//**/LEAD = \"a key that starts with a marker\"\r\n"
               u"K\"EY = \"a quote in the key\"\r\n"
               u"TAB\tIN = \"a tab in the key\"\r\n"
               u"CR\rIN = \"a carriage return in the key\"\r\n"
               u"= \"the empty key\"\r\n"
               u"ESC = \"a\\\\b\\nc\\td\\re\"\"f\"\r\n"
               u"BLANKS = \"  both ends  \"\r\n"
               u"QUOTES = \"\"\"\"\r\n"
               u"BACKSLASH_END = \"x\\\\\"\r\n"
               u"LITERAL = \"\\\\n stays\"\r\n"
               u"RAW = \"raw\ttab, raw\rCR, lone \\ and \" kept\"\r\n"
               u"KO = \"한글 \U0001F600\"\r\n"
               u"REF = PLAIN\r\n"
               u"MISSING = NOWHERE\r\n"
               u"OPEN = \"no closing quote\r\n"
               u"NOTE = \"text\" ; remark\r\n");
    ExpectRoundTrip({Native("tricky.txt")});
}

TEST_F(CmdMessageTest, SampleFilesReadBackFromTheirDump) {
    ExpectRoundTrip({kSamples + "en.txt"});
    // With two files the dump is the merged table, in which a key found in both keeps the Korean
    // text.
    ExpectRoundTrip({kSamples + "ko.txt", kSamples + "en.txt"});
}

// Loading alone would skip such a file silently and answer every key as unregistered.
TEST_F(CmdMessageTest, AFileThatCannotBeReadFailsTheCommand) {
    WriteUtf16("good.txt", u"A = \"a\"\r\n");
    WriteUtf16("nomark.txt", u"A = \"a\"\r\n", false);
    // The unreadable file stands alone, first or last among the arguments. Beside a good file it
    // still fails the whole command, and nothing of the good file may be printed.
    const std::vector<std::string> cases[] = {
        {"get", Native("missing.txt"), "--", "A"},
        {"get", Native("good.txt"), Native("nomark.txt"), "--", "A"},
        {"dump", Native("good.txt"), Native("missing.txt")},
        {"dump", Native("nomark.txt")},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        toolrun::Run run = RunIlanguage(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("ilanguage: " + args[0] + ": cannot read ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1);
    }
}

TEST_F(CmdMessageTest, BadUsageExitsWithTwoAndOneLine) {
    // No arguments, no "--", no file before it, no key after it, and a dump without files. The
    // usage is judged before a.txt matters, so the status is 2 and not the 1 of an unreadable
    // file.
    const std::vector<std::string> cases[] = {
        {"get"}, {"get", "a.txt"}, {"get", "--", "KEY"}, {"get", "a.txt", "--"}, {"dump"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        toolrun::Run run = RunIlanguage(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // Stops here on an empty err, for which the line feed check below would hold: npos on both
        // sides.
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.rfind("ilanguage: ", 0), 0u);
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1);
    }
}

}  // namespace
