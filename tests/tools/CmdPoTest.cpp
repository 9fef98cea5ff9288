// ilanguage export --po and import: round trips that keep the table, what
// msgfmt thinks of the PO written, and every entry import must leave out.
#include "TestSupport.h"

#include "RunIlanguage.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using CommandRun = toolrun::Run;
using toolrun::RunIlanguage;

class CmdPoTest : public testsupport::TempDirTest {
protected:
    // Runs ilanguage and saves its standard output as a file of the folder.
    CommandRun RunInto(const std::string& output, const std::vector<std::string>& args) {
        CommandRun run = RunIlanguage(args);
        WriteBytes(output, run.out);
        return run;
    }
    std::string Dump(const std::string& name) {
        CommandRun run = RunIlanguage({"dump", Native(name)});
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }
};

TEST_F(CmdPoTest, ExportThenImportGivesTheSameTable) {
    const std::string lang = ILANGUAGE_SOURCE_DIR "/examples/lang/";
    CommandRun exported = RunInto("ko.po", {"export", "--po", "--language", "ko", lang + "en.txt", lang + "ko.txt"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    CommandRun msgfmt = testsupport::RunProgram({"msgfmt", "--check", "-o", "/dev/null", Native("ko.po")});
    EXPECT_EQ(msgfmt.status, 0) << msgfmt.err;
    EXPECT_EQ(msgfmt.err, "") << "not even a warning";
    CommandRun imported = RunInto("ko.txt", {"import", Native("ko.po")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(Dump("ko.txt"), RunIlanguage({"dump", lang + "ko.txt"}).out);

    // Texts with every escape, a Windows path, a quote, a key that looks like
    // a comment and a reference line survive too.
    WriteUtf16("base.txt", u"PATH = \"C:\\\\temp\\\\new\"\n"
                           u"MIXED = \"tab\\there\\r\\nnext \"\"quoted\"\" \\\\\"\n"
                           u"/**/;SEMI = \"semicolon\"\n"
                           u"EMPTY = \"\"\n"
                           u"REF = PATH\n"
                           u"KO = \"한국어 😀\"\n");
    ASSERT_EQ(RunInto("self.po", {"export", "--po", Native("base.txt"), Native("base.txt")}).status, 0);
    std::string po = ReadBytes("self.po");
    EXPECT_NE(po.find("#. = PATH: takes that key's text\n"), std::string::npos) << po;
    EXPECT_NE(po.find("#: " + Native("base.txt") + ":5\n"), std::string::npos) << po;
    EXPECT_EQ(testsupport::RunProgram({"msgfmt", "--check", "-o", "/dev/null", Native("self.po")}).status, 0);
    ASSERT_EQ(RunInto("self.txt", {"import", Native("self.po")}).status, 0);
    EXPECT_EQ(Dump("self.txt"), Dump("base.txt"));
}

TEST_F(CmdPoTest, ExportWithoutATranslationLeavesTheTextsToTranslate) {
    WriteUtf16("base.txt", u"A = \"Apple\"\nB = \"Banana\"\n");
    WriteUtf16("half.txt", u"A = \"Apfel\"\n");
    CommandRun run = RunIlanguage({"export", "--po", Native("base.txt"), Native("half.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("msgctxt \"A\"\nmsgid \"Apple\"\nmsgstr \"Apfel\"\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("msgctxt \"B\"\nmsgid \"Banana\"\nmsgstr \"\"\n"), std::string::npos) << run.out;
    EXPECT_EQ(RunIlanguage({"export", Native("base.txt")}).status, 2) << "--po is needed";
    CommandRun injected = RunIlanguage({"export", "--po", "--language", "ko\nX-Evil: 1", Native("base.txt")});
    EXPECT_EQ(injected.status, 2);
    EXPECT_EQ(injected.out, "");
    // A line feed in the base's name reaches neither the header nor a comment as one.
    std::filesystem::copy_file(Native("base.txt"), Native("a\nmsgid \"X\".txt"));
    CommandRun named = RunIlanguage({"export", "--po", Native("a\nmsgid \"X\".txt")});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out.find("\nmsgid \"X\""), std::string::npos) << named.out;
    EXPECT_NE(named.out.find("a?msgid \"X\".txt:1\n"), std::string::npos) << named.out;
    EXPECT_EQ(RunIlanguage({"export", "--po", Native("missing.txt")}).status, 1);
}

TEST_F(CmdPoTest, ImportLeavesOutWhatAMessageFileCannotHold) {
    WriteBytes("in.po", "msgid \"\"\n"
                        "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                        "\n"
                        "msgctxt \"GOOD\"\n"                       // 4
                        "msgid \"Good\"\n"
                        "msgstr \"Gut \\\"so\\\" C:\\\\neu\"\n"
                        "\n"
                        "msgid \"No key\"\n"                        // 8
                        "msgstr \"Kein Schlüssel\"\n"
                        "\n"
                        "msgctxt \"PLURAL\"\n"                     // 11
                        "msgid \"one file\"\n"
                        "msgid_plural \"%d files\"\n"
                        "msgstr[0] \"eine Datei\"\n"
                        "msgstr[1] \"%d Dateien\"\n"
                        "\n"
                        "#, fuzzy\n"
                        "msgctxt \"FUZZY\"\n"                      // 18
                        "msgid \"Fuzzy\"\n"
                        "msgstr \"Unscharf\"\n"
                        "\n"
                        "msgctxt \"TODO\"\n"                       // 22
                        "msgid \"Later\"\n"
                        "msgstr \"\"\n"
                        "\n"
                        "msgctxt \"END\"\n"                        // 26
                        "msgid \"End\"\n"
                        "msgstr \"a\xEF\xBF\xBF" "b\"\n"
                        "\n"
                        "msgctxt \"A=B\"\n"                        // 30
                        "msgid \"Split\"\n"
                        "msgstr \"geteilt\"\n"
                        "\n"
                        "msgctxt \"A\"\n"                          // 34
                        "msgid \"Shadowed by A=B\"\n"
                        "msgstr \"nicht verdeckt\"\n"
                        "\n"
                        "msgctxt \"LINE\\nFEED\"\n"                // 38
                        "msgid \"Line feed\"\n"
                        "msgstr \"Zeilenumbruch\"\n");
    CommandRun run = RunInto("out.txt", {"import", Native("in.po")});
    EXPECT_EQ(run.status, 1);
    const std::string po = Native("in.po");
    for (const char* line : {":8: error: an entry without msgctxt has no key", ":12: error: an entry with plural forms",
                             ":27: error: its text holds a NUL or U+FFFF", ":31: error: key A=B cannot be written",
                             ":39: error: its key (msgctxt) holds a line feed"}) {
        EXPECT_NE(run.err.find(po + line), std::string::npos) << line << "\n" << run.err;
    }
    EXPECT_NE(run.err.find("2 written; left out: 1 untranslated, 1 fuzzy, 5 in error"), std::string::npos) << run.err;
    EXPECT_EQ(Dump("out.txt"), "A = \"nicht verdeckt\"\nGOOD = \"Gut \"\"so\"\" C:\\\\neu\"\n");

    CommandRun fuzzy = RunInto("fuzzy.txt", {"import", "--keep-fuzzy", Native("in.po")});
    EXPECT_NE(Dump("fuzzy.txt").find("FUZZY = \"Unscharf\""), std::string::npos);
    EXPECT_NE(fuzzy.err.find("0 fuzzy"), std::string::npos) << fuzzy.err;
}

TEST_F(CmdPoTest, ASyntaxErrorWritesNothing) {
    WriteBytes("bad.po", "msgctxt \"K\"\nmsgid \"a\"\nmsgstr \"b\"\n\nmsgctxt \"L\"\nmsgid \"unterminated\nmsgstr \"x\"\n");
    CommandRun run = RunIlanguage({"import", Native("bad.po")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The place and words are libgettextpo's, as msgfmt gives them.
    CommandRun msgfmt = testsupport::RunProgram({"msgfmt", "-o", "/dev/null", Native("bad.po")});
    std::string said = msgfmt.err.substr(0, msgfmt.err.find('\n'));
    std::size_t words = said.find(": ", Native("bad.po").size() + 1);
    ASSERT_NE(words, std::string::npos) << msgfmt.err;
    EXPECT_EQ(run.err, said.substr(0, words) + ": error" + said.substr(words) + "\n");
    CommandRun missing = RunIlanguage({"import", Native("missing.po")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err, "");
}

}  // namespace
