// ilanguage check: each finding on a line that shows it, where it says; the
// exit statuses; the JSON form; and that what a finding says of a text is
// what Load made of it.
#include "TestSupport.h"

#include "RunIlanguage.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using CommandRun = toolrun::Run;
using toolrun::RunIlanguage;

// Each test writes message files into a temporary folder, runs the ilanguage command on them and
// compares what it printed and its exit status. FindingsOf reduces the JSON form to short strings,
// which the table of single-file cases below compares. The other tests run the command themselves,
// because they check the printed wording, several files at once or standard input.
class CmdCheckTest : public testsupport::TempDirTest {
protected:
    // The findings of check on one UTF-16 file, as "LINE:COLUMN severity name".
    std::vector<std::string> FindingsOf(std::u16string_view text, int expectedStatus) {
        WriteUtf16("m.txt", text);
        CommandRun run = RunIlanguage({"check", "--json", Native("m.txt")});
        // A non-fatal check, as gtest's ASSERT macros need a function returning void. Parsing
        // therefore goes on after a wrong status, and output that is not JSON then throws. A file
        // without findings must still print valid JSON, since parse throws on an empty string too.
        EXPECT_EQ(run.status, expectedStatus) << run.out << run.err;
        std::vector<std::string> found;
        for (const nlohmann::json& f : nlohmann::json::parse(run.out)) {
            // The const operator[] cannot add a missing member, so each finding has to hold all
            // four. They are kept in printed order, which makes the order part of what a case
            // expects.
            found.push_back(std::to_string(f["line"].get<int>()) + ":" + std::to_string(f["column"].get<int>()) + " " +
                            f["severity"].get<std::string>() + " " + f["name"].get<std::string>());
        }
        return found;
    }
};

TEST_F(CmdCheckTest, EachFindingIsToldWhereItStands) {
    struct Case {
        const char* what;
        // A view made from a plain literal ends at its first NUL. The case with a NUL inside
        // therefore gives its length, 12 units, or the rest of its line would never reach the
        // file.
        std::u16string_view file;
        std::vector<std::string> findings;
    };
    const Case cases[] = {
        {"clean", u"; c\n// c\n\nA = \"a \\\\ \\n \"\"\"\nB = A\nC = \"C:\\\\temp\\\\new\"\n", {}},
        {"key defined again", u"K = \"1\"\nX = \"x\"\n  K = \"2\"\n", {"3:3 warning duplicate-key"}},
        {"reference before its key", u"R = LATER\nLATER = \"x\"\n", {"1:5 error undefined-reference"}},
        {"reference to no key", u"R = plain words\n", {"1:5 error undefined-reference"}},
        {"references in a loop",
         u"A = B\nB = C\nC = A\n",
         {"1:1 error reference-loop", "1:5 error undefined-reference", "2:5 error undefined-reference"}},
        {"a key naming itself", u"A = A\n", {"1:1 error reference-loop", "1:5 error undefined-reference"}},
        {"text after the closing quote", u"K = \"abc\" tail\n", {"1:14 error text-after-quote"}},
        {"a quote not doubled", u"K = \"say \"hi\"\"\n", {"1:10 warning text-after-quote"}},
        {"no closing quote", u"K = \"abc\n", {"1:8 error no-closing-quote"}},
        {"only an opening quote", u"K = \"\n", {"1:5 error no-closing-quote"}},
        {"no equals sign", u"JUST WORDS\n", {"1:1 error no-equals"}},
        {"empty key", u"  = \"x\"\n", {"1:3 error empty-key"}},
        {"unknown escape", u"K = \"a\\qb\"\n", {"1:7 warning unknown-escape"}},
        {"escape in a drive path", u"K = \"see C:\\data\\new and \\n\"\n", {"1:17 warning path-escape"}},
        {"escape in a share path", u"K = \"\\\\\\\\srv\\temp\"\n", {"1:13 warning path-escape"}},
        {"a drive's own backslash as an escape", u"K = \"open C:\\new\"\n", {"1:13 warning path-escape"}},
        // Prose and escaped backslashes are no path: a one-letter word and a
        // colon before a line feed, \\ before a letter, a digit or a bracket.
        {"a one-letter word before a line feed", u"K = \"jeden z:\\n  -a\"\n", {}},
        {"escaped backslashes before escapes", u"K = \"\\\\0NNN \\\\n\\t\\\\( x\\n\"\n", {}},
        {"lone surrogate", u"K = \"\xD800x\"\n", {"1:6 warning lone-surrogate"}},
        {"a pair is no lone surrogate", u"K = \"\xD83D\xDE00\"\n", {}},
        {"byte order mark inside", u"A = \"a\"\n\xFEFFJOINED = \"b\"\n", {"2:1 error mark-inside"}},
        {"keys differing in case",
         u"Open = \"a\"\nOPEN = \"b\"\nÉté = \"c\"\nÉTÉ = \"d\"\n",
         {"2:1 warning case-only", "4:1 warning case-only"}},
        {"three keys one in case",
         u"Open = \"a\"\nopen = \"b\"\nOPEN = \"c\"\n",
         {"2:1 warning case-only", "3:1 warning case-only"}},
        {"a NUL cuts a line",
         std::u16string_view(u"K = \"ab\0cd\"\n", 12),
         {"1:7 error no-closing-quote", "1:8 error nul"}},
        {"U+FFFF ends the file early", u"A = \"a\"\nB = \"b\"\uFFFFC = \"c\"\n", {"2:8 error end-of-text"}},
        {"U+FFFF at the very end", u"A = \"a\"\n\uFFFF", {}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure, including one raised inside FindingsOf, which all cases
        // share.
        SCOPED_TRACE(c.what);
        bool error = false;
        // The expected status follows from the findings: one error among them makes it 1, while
        // warnings alone or no finding give 0. The spaces around the word match the severity and
        // not a part of a name.
        for (const std::string& f : c.findings) error = error || f.find(" error ") != std::string::npos;
        EXPECT_EQ(FindingsOf(c.file, error ? 1 : 0), c.findings);
    }
}

TEST_F(CmdCheckTest, FilesAreOneRegistrationList) {
    WriteUtf16("base.txt", u"K = \"base\"\nR = \"r\"\n");
    WriteUtf16("more.txt", u"K = \"more\"\nS = R\nK = \"again\"\n");
    WriteBytes("plain.txt", "K = \"no mark\"\n");
    // The order of the files matters: base.txt comes first so its K is the one kept, and again
    // last to be the repeat. The findings are expected in this same order.
    CommandRun run = RunIlanguage({"check", Native("base.txt"), Native("more.txt"), Native("plain.txt"),
                                   Native("missing.txt"), Native("base.txt")});
    EXPECT_EQ(run.status, 1);
    // The whole output is compared, so a finding on the first K of more.txt, or on S = R, would
    // fail here. The status is 1 for the two files not read; the other two findings are warnings.
    EXPECT_EQ(run.out, Native("more.txt") + ":3:1: warning: key 'K' is defined again (first in this file at " +
                           Native("more.txt") + ":1); the table keeps its first text, from " + Native("base.txt") +
                           ":1: \"base\" [duplicate-key]\n" + Native("plain.txt") +
                           ": error: not read: it has no byte order mark [file-skipped]\n" + Native("missing.txt") +
                           ": error: not read: it does not exist [file-skipped]\n" + Native("base.txt") +
                           ": warning: given again: Load reads it once [file-repeated]\n")
        << "K in a later file is a fallback, twice in it a repeat; S = R resolves against the earlier file";
}

TEST_F(CmdCheckTest, ExitStatusesAndTheTextsFindingsName) {
    WriteUtf16("warn.txt", u"K = \"a\"\nK = \"b\"\n");
    WriteUtf16("clean.txt", u"K = \"a\"\n");
    EXPECT_EQ(RunIlanguage({"check", Native("clean.txt")}).status, 0);
    CommandRun warned = RunIlanguage({"check", Native("warn.txt")});
    EXPECT_EQ(warned.status, 0) << "warnings alone pass";
    EXPECT_NE(warned.out.find(" warning: "), std::string::npos);
    // The same file passed just above without --strict, so the option alone turns its warning into
    // a failure.
    EXPECT_EQ(RunIlanguage({"check", "--strict", Native("warn.txt")}).status, 1);
    EXPECT_EQ(RunIlanguage({"check"}).status, 2);

    // What the findings say a text becomes is what a host gets.
    WriteUtf16("said.txt", u"OPEN = \"abc\nREF = LATER\nLATER = \"x\"\n");
    CommandRun said = RunIlanguage({"check", Native("said.txt")});
    // The two dashes part the files from the keys asked for. One line is printed for each key, in
    // the order asked.
    CommandRun got = RunIlanguage({"get", Native("said.txt"), "--", "OPEN", "REF"});
    EXPECT_NE(said.out.find("its last character 'c' is dropped"), std::string::npos) << said.out;
    EXPECT_NE(said.out.find("the text becomes 'LATER : 미등록 문자열' (it is defined later, at " + Native("said.txt") +
                            ":3)"),
              std::string::npos)
        << said.out;
    EXPECT_EQ(got.out, "ab\nLATER : 미등록 문자열\n");
}

// A loop of many keys is named by its first keys and its last, on one line.
TEST_F(CmdCheckTest, ALongLoopIsShownShort) {
    std::u16string chain;
    for (int i = 0; i < 10; ++i) {
        // The digits are widened to UTF-16 through a temporary CString. It lives to the end of the
        // statement, so its view is still valid while append copies it.
        chain.append(u"K").append(CString::FromUtf8(std::to_string(i)).View()).append(u" = K");
        // The remainder closes the loop: K9 gets (9 + 1) % 10, which is K0.
        chain.append(CString::FromUtf8(std::to_string((i + 1) % 10)).View()).append(u"\n");
    }
    WriteUtf16("loop.txt", chain);
    CommandRun run = RunIlanguage({"check", Native("loop.txt")});
    // Searched for and not compared whole, since K0 to K8 each name a later key and so give
    // findings of their own.
    EXPECT_NE(run.out.find(Native("loop.txt") + ":1:1: error: the reference chain 'K0' -> 'K1' -> 'K2' -> 'K3' -> "
                                                "'K4' -> 'K5' -> ... -> 'K9' -> 'K0' (10 keys) loops"),
              std::string::npos)
        << run.out;
}

// Control characters a file holds are shown escaped, never sent to the terminal.
TEST_F(CmdCheckTest, FindingsHoldNoControlCharacters) {
    // The key is defined twice so that a finding has to print its name.
    WriteUtf16("ctl.txt", u"K\x1B[31m = \"a\"\nK\x1B[31m = \"b\"\n");
    CommandRun run = RunIlanguage({"check", Native("ctl.txt")});
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos) << run.out;
    // Needed beside the check above, which empty output would also pass.
    EXPECT_NE(run.out.find("'K\\x1b[31m'"), std::string::npos) << run.out;
}

// What dump writes reads back as the same table, so check finds nothing in it.
TEST_F(CmdCheckTest, WhatDumpWritesIsClean) {
    WriteUtf16("messy.txt",
               u"/**/; = \"semicolon key\"\nA = \"tab\\there \\\\ \"\"q\"\"\"\nB = A\n"
               u"C = \"C:\\\\new\"\nD = MISSING\n");
    CommandRun dump = RunIlanguage({"dump", Native("messy.txt")});
    ASSERT_EQ(dump.status, 0);
    // Dump prints UTF-8, and a file without a byte order mark is not read, so the text goes back
    // to UTF-16 before check sees it.
    WriteUtf16("dumped.txt", CString::FromUtf8(dump.out).View());
    // With --strict a warning would fail as well, so status 0 and empty output together mean no
    // finding of either severity.
    CommandRun run = RunIlanguage({"check", "--strict", Native("dumped.txt")});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "");
}

// "-" reads a message file from standard input, as a pipe gives it
// (iconv ... | ilanguage check -), and is named "-" in what is printed.
TEST_F(CmdCheckTest, DashReadsStandardInput) {
    WriteUtf16("dup.txt", u"A = \"x\"\nA = \"y\"\n");
    const std::string tool = toolrun::CommandFolder() + "/ilanguage";
    struct Case {
        std::string command;
        std::string output;
    } cases[] = {
        {tool + " check -",
         "-:2:1: warning: key 'A' is defined again; the table keeps its first text, from -:1: \"x\" "
         "[duplicate-key]\n"},
        {tool + " get - -- A", "x\n"},
        {tool + " dump -", "A = \"x\"\n"},
        {tool + " compare - -", "-:1: untranslated: A: the same text as the base\n"},
    };
    // From a file and from a pipe, which ends differently.
    for (const Case& c : cases) {
        // Single quotes keep the shell from splitting or expanding the path. Standard input can be
        // read through only once, so in "compare - -" both names have to get the same text.
        for (const std::string& input :
             {c.command + " < '" + Native("dup.txt") + "'", "cat '" + Native("dup.txt") + "' | " + c.command}) {
            testsupport::ProgramRun run = testsupport::RunProgram({"sh", "-c", input});
            EXPECT_EQ(run.out, c.output) << input << "\n" << run.err;
        }
    }
}

}  // namespace
