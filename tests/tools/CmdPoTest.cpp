// ilanguage export --po and import: round trips that keep the table, what
// msgfmt thinks of the PO written, and every entry import must leave out.
#include "PosixFiles.h"
#include "TestSupport.h"

#include "RunIlanguage.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using CommandRun = toolrun::Run;
using toolrun::RunIlanguage;

class CmdPoTest : public testsupport::TempDirTest {
protected:
    // Runs ilanguage and saves its standard output as a file of the folder.
    CommandRun RunInto(const std::string& output, const std::vector<std::string>& args) {
        // The output is saved whatever the status, because an import that leaves entries out ends
        // with 1 and still writes the others. Callers check the status themselves.
        CommandRun run = RunIlanguage(args);
        WriteBytes(output, run.out);
        return run;
    }
    // Comparing two dumps compares the tables and not the layout of the files. The status is
    // checked with EXPECT, since ASSERT needs a function that returns void.
    std::string Dump(const std::string& name) {
        CommandRun run = RunIlanguage({"dump", Native(name)});
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }
};

TEST_F(CmdPoTest, ExportThenImportGivesTheSameTable) {
    const std::string lang = ILANGUAGE_SOURCE_DIR "/examples/lang/";
    // The first file is the base and gives each msgid; the second is the translation and gives the
    // msgstr.
    CommandRun exported = RunInto("ko.po", {"export", "--po", "--language", "ko", lang + "en.txt", lang + "ko.txt"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The compiled catalogue goes to /dev/null, as just the verdict of msgfmt matters here.
    CommandRun msgfmt = testsupport::RunProgram({"msgfmt", "--check", "-o", "/dev/null", Native("ko.po")});
    EXPECT_EQ(msgfmt.status, 0) << msgfmt.err;
    EXPECT_EQ(msgfmt.err, "") << "not even a warning";
    CommandRun imported = RunInto("ko.txt", {"import", Native("ko.po")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(Dump("ko.txt"), RunIlanguage({"dump", lang + "ko.txt"}).out);

    // Texts with every escape, a Windows path, a quote, a key that looks like
    // a comment and a reference line survive too.
    WriteUtf16("base.txt",
               u"PATH = \"C:\\\\temp\\\\new\"\n"
               u"MIXED = \"tab\\there\\r\\nnext \"\"quoted\"\" \\\\\"\n"
               u"/**/;SEMI = \"semicolon\"\n"
               u"EMPTY = \"\"\n"
               u"REF = PATH\n"
               u"KO = \"한국어 😀\"\n");
    // With the same file as base and translation, msgid and msgstr are equal, so the import has to
    // give back the table of base.txt itself.
    ASSERT_EQ(RunInto("self.po", {"export", "--po", Native("base.txt"), Native("base.txt")}).status, 0);
    std::string po = ReadBytes("self.po");
    // REF is exported with the text of PATH, and the comment tells the translator where it comes
    // from. It stands on the fifth line of base.txt, hence the :5 below.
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
    // half.txt translates A alone, so B keeps its base text as msgid and gets an empty msgstr,
    // which PO tools count as untranslated.
    EXPECT_NE(run.out.find("msgctxt \"A\"\nmsgid \"Apple\"\nmsgstr \"Apfel\"\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("msgctxt \"B\"\nmsgid \"Banana\"\nmsgstr \"\"\n"), std::string::npos) << run.out;
    EXPECT_EQ(RunIlanguage({"export", Native("base.txt")}).status, 2) << "--po is needed";
    // The language goes into the PO header, where a line feed would begin a further field, so such
    // a value is bad usage and nothing is printed.
    CommandRun injected = RunIlanguage({"export", "--po", "--language", "ko\nX-Evil: 1", Native("base.txt")});
    EXPECT_EQ(injected.status, 2);
    EXPECT_EQ(injected.out, "");
    // A line feed in the base's name reaches neither the header nor a comment
    // as one (a name Windows cannot hold: a line feed and a quote).
    if (toolrun::WindowsCommand() == nullptr) {
        std::filesystem::copy_file(Native("base.txt"), Native("a\nmsgid \"X\".txt"));
        CommandRun named = RunIlanguage({"export", "--po", Native("a\nmsgid \"X\".txt")});
        ASSERT_EQ(named.status, 0) << named.err;
        // Had the line feed been kept, the rest of the name would stand at the start of a line and
        // read as a msgid of its own. The check after this one expects a question mark in its
        // place.
        EXPECT_EQ(named.out.find("\nmsgid \"X\""), std::string::npos) << named.out;
        EXPECT_NE(named.out.find("a?msgid \"X\".txt:1\n"), std::string::npos) << named.out;
    }
    EXPECT_EQ(RunIlanguage({"export", "--po", Native("missing.txt")}).status, 1);
}

TEST_F(CmdPoTest, ImportLeavesOutWhatAMessageFileCannotHold) {
    // The numbers at the side give the line where an entry starts; import reports the line of its
    // msgid, one further down where a msgctxt comes first. END holds U+FFFF, and its literal is
    // split because the b after it would be taken for another hex digit. A=B would read back as
    // the key A, since the first equals sign ends a key, so it is left out and the real A must
    // come through.
    WriteBytes("in.po",
               "msgid \"\"\n"
               "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
               "\n"
               "msgctxt \"GOOD\"\n"  // 4
               "msgid \"Good\"\n"
               "msgstr \"Gut \\\"so\\\" C:\\\\neu\"\n"
               "\n"
               "msgid \"No key\"\n"  // 8
               "msgstr \"Kein Schlüssel\"\n"
               "\n"
               "msgctxt \"PLURAL\"\n"  // 11
               "msgid \"one file\"\n"
               "msgid_plural \"%d files\"\n"
               "msgstr[0] \"eine Datei\"\n"
               "msgstr[1] \"%d Dateien\"\n"
               "\n"
               "#, fuzzy\n"
               "msgctxt \"FUZZY\"\n"  // 18
               "msgid \"Fuzzy\"\n"
               "msgstr \"Unscharf\"\n"
               "\n"
               "msgctxt \"TODO\"\n"  // 22
               "msgid \"Later\"\n"
               "msgstr \"\"\n"
               "\n"
               "msgctxt \"END\"\n"  // 26
               "msgid \"End\"\n"
               "msgstr \"a\xEF\xBF\xBF"
               "b\"\n"
               "\n"
               "msgctxt \"A=B\"\n"  // 30
               "msgid \"Split\"\n"
               "msgstr \"geteilt\"\n"
               "\n"
               "msgctxt \"A\"\n"  // 34
               "msgid \"Shadowed by A=B\"\n"
               "msgstr \"nicht verdeckt\"\n"
               "\n"
               "msgctxt \"LINE\\nFEED\"\n"  // 38
               "msgid \"Line feed\"\n"
               "msgstr \"Zeilenumbruch\"\n");
    CommandRun run = RunInto("out.txt", {"import", Native("in.po")});
    // Entries in error make the status 1, though the good ones are written all the same.
    EXPECT_EQ(run.status, 1);
    const std::string po = Native("in.po");
    for (const char* line : {":8: error: an entry without msgctxt has no key", ":12: error: an entry with plural forms",
                             ":27: error: its text holds a NUL or U+FFFF", ":31: error: key A=B cannot be written",
                             ":39: error: its key (msgctxt) holds a line feed"}) {
        EXPECT_NE(run.err.find(po + line), std::string::npos) << line << "\n" << run.err;
    }
    // The counts cover the nine entries after the header: 2 + 1 + 1 + 5.
    EXPECT_NE(run.err.find("2 written; left out: 1 untranslated, 1 fuzzy, 5 in error"), std::string::npos) << run.err;
    // The escapes change from one format to the other: a quote is \" in PO and doubled in a
    // message file, while the backslash is doubled in both.
    EXPECT_EQ(Dump("out.txt"), "A = \"nicht verdeckt\"\nGOOD = \"Gut \"\"so\"\" C:\\\\neu\"\n");

    // With --keep-fuzzy the entry is written and no longer counted as left out. The status is not
    // compared, as the five errors are still in the file.
    CommandRun fuzzy = RunInto("fuzzy.txt", {"import", "--keep-fuzzy", Native("in.po")});
    EXPECT_NE(Dump("fuzzy.txt").find("FUZZY = \"Unscharf\""), std::string::npos);
    EXPECT_NE(fuzzy.err.find("0 fuzzy"), std::string::npos) << fuzzy.err;
}

TEST_F(CmdPoTest, ASyntaxErrorWritesNothing) {
    WriteBytes("bad.po",
               "msgctxt \"K\"\nmsgid \"a\"\nmsgstr \"b\"\n\nmsgctxt \"L\"\nmsgid \"unterminated\nmsgstr \"x\"\n");
    // The entry K before the broken string is complete, yet it is not written either: a syntax
    // error drops the whole output.
    CommandRun run = RunIlanguage({"import", Native("bad.po")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The place and words are libgettextpo's, as msgfmt gives them.
    CommandRun msgfmt = testsupport::RunProgram({"msgfmt", "-o", "/dev/null", Native("bad.po")});
    std::string said = msgfmt.err.substr(0, msgfmt.err.find('\n'));
    // The search starts behind the path and its colon, so a colon inside the path cannot be taken
    // for the end of the place. A line "PLACE: WORDS" from msgfmt is then expected from import as
    // "PLACE: error: WORDS".
    std::size_t words = said.find(": ", Native("bad.po").size() + 1);
    // Has to stop the test, because substr throws when it is given npos as its start.
    ASSERT_NE(words, std::string::npos) << msgfmt.err;
    EXPECT_EQ(run.err, said.substr(0, words) + ": error" + said.substr(words) + "\n");
    CommandRun missing = RunIlanguage({"import", Native("missing.po")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err, "");
}

// Entries whose text libgettextpo would hand back cut or changed are
// reported at their line and left out: a NUL escape, bytes that are not
// UTF-8 where the header names no charset.
TEST_F(CmdPoTest, ImportLeavesOutWhatItCannotReadAsThePoSays) {
    // CHARSET is the placeholder of PO templates and names no real encoding. TEXT_NUL would come
    // back cut to "abc" and look whole, and MENU_OPEN\0_OLD would turn into another key,
    // MENU_OPEN. In BACKSLASH_ZERO the PO holds an escaped backslash and then a plain 0, which is
    // valid text.
    WriteBytes("cut.po",
               "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CHARSET\\n\"\n\n"
               "msgctxt \"TEXT_NUL\"\nmsgid \"abc\"\nmsgstr \"abc\\0def\"\n\n"
               "msgctxt \"MENU_OPEN\\0_OLD\"\nmsgid \"Open\"\nmsgstr \"Ouvrir\"\n\n"
               "msgctxt \"LATIN1\"\nmsgid \"caf\"\nmsgstr \"caf\xE9\"\n\n"
               "msgctxt \"BACKSLASH_ZERO\"\nmsgid \"a\"\nmsgstr \"C:\\\\0dir\"\n\n"
               "msgctxt \"GOOD\"\nmsgid \"Good\"\nmsgstr \"Bon\"\n");
    CommandRun run = RunInto("cut.txt", {"import", Native("cut.po")});
    EXPECT_EQ(run.status, 1) << run.err;
    // At the line of each entry's msgid, as every import finding.
    for (const char* line : {":5: error: its key or text holds a NUL", ":9: error: its key or text holds a NUL",
                             ":13: error: its key or text is not valid UTF-8"}) {
        EXPECT_NE(run.err.find(Native("cut.po") + line), std::string::npos) << line << "\n" << run.err;
    }
    std::string table = Dump("cut.txt");
    EXPECT_NE(table.find("GOOD"), std::string::npos) << table;
    EXPECT_NE(table.find("BACKSLASH_ZERO"), std::string::npos) << "an escaped backslash before 0 is no NUL\n" << table;
    EXPECT_EQ(table.find("TEXT_NUL"), std::string::npos) << table;
    // Searches for the part before the NUL, so that a key cut short there would be found as well.
    EXPECT_EQ(table.find("MENU_OPEN"), std::string::npos) << table;
    EXPECT_EQ(table.find("LATIN1"), std::string::npos) << table;
}

TEST_F(CmdPoTest, ImportReadsEveryDomainAFifoNeverAndStandardInputForDash) {
    // The domain line puts the entries after it into another domain, so a reader of the default
    // domain alone would lose SECOND.
    WriteBytes("domains.po",
               "msgctxt \"FIRST\"\nmsgid \"One\"\nmsgstr \"Un\"\n\n"
               "domain \"other\"\n\nmsgctxt \"SECOND\"\nmsgid \"Two\"\nmsgstr \"Deux\"\n");
    CommandRun run = RunInto("domains.txt", {"import", Native("domains.po")});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string table = Dump("domains.txt");
    EXPECT_NE(table.find("SECOND"), std::string::npos) << "the entry after the domain line\n" << table;

    testsupport::MakeFifo(Native("fifo.po"));
    std::string fifo = Native("fifo.po");
    // Opening a FIFO that has no writer blocks, so the run gets a time limit. The lambda holds its
    // own copies of the path and the pointer, which keeps the result alive if the run outlasts the
    // wait.
    auto refused = std::make_shared<CommandRun>();
    EXPECT_TRUE(testsupport::FinishesWithin(std::chrono::seconds(20), [fifo, refused] {
        *refused = RunIlanguage({"import", fifo});
    }));
    EXPECT_EQ(refused->status, 1);
    EXPECT_NE(refused->err.find("special file"), std::string::npos) << refused->err;

    // The shell does the redirection, so import gets its input through "-" and no file name. The
    // quotes keep a folder name with spaces in one piece.
    testsupport::ProgramRun piped =
        testsupport::RunProgram({"sh", "-c",
                                 ILANGUAGE_BINARY_DIR "/tools/ilanguage import - < '" + Native("domains.po") + "' > '" +
                                     Native("piped.txt") + "'"});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(Dump("piped.txt"), table);
}

// What export writes reads back: U+0004 is refused, keys only the
// translation has stay as obsolete entries, and printf texts are c-format,
// so that msgfmt --check catches a lost conversion.
TEST_F(CmdPoTest, ExportKeepsWhatGettextsToolsCheck) {
    // gettext uses U+0004 to join msgctxt and msgid in compiled catalogues, so a text that holds
    // it cannot be exported. The Korean FILES lacks %s on purpose, for the msgfmt check below.
    WriteUtf16("base.txt", u"FILES = \"%d files in %s\"\nPLAIN = \"Plain 50%\"\nEOT = \"a\u0004b\"\n");
    WriteUtf16("ko.txt", u"FILES = \"%d개 파일\"\nPLAIN = \"평범\"\nGONE = \"사라짐\"\nGONE_EOT = \"x\u0004y\"\n");
    CommandRun run = RunInto("ko.po", {"export", "--po", Native("base.txt"), Native("ko.txt")});
    EXPECT_EQ(run.status, 1) << "U+0004 was left out";
    EXPECT_NE(run.err.find("EOT: U+0004"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("GONE_EOT: U+0004"), std::string::npos) << "an obsolete entry is held to it too\n"
                                                                   << run.err;
    std::string po = ReadBytes("ko.po");
    // The flag line stands between the reference and msgctxt. For PLAIN the two follow each other
    // directly, which shows that it has no flag.
    EXPECT_NE(po.find("#: " + Native("base.txt") + ":1\n#, c-format\nmsgctxt \"FILES\""), std::string::npos) << po;
    EXPECT_NE(po.find("#: " + Native("base.txt") + ":2\nmsgctxt \"PLAIN\""), std::string::npos)
        << "50% is no conversion\n"
        << po;
    // The #~ prefix marks an obsolete entry: GONE is in the translation but not in the base, so it
    // is kept without being active.
    EXPECT_NE(po.find("#~ msgctxt \"GONE\""), std::string::npos) << po;
    EXPECT_EQ(po.find("\x04"), std::string::npos);
    CommandRun msgfmt = testsupport::RunProgram({"msgfmt", "--check", "-o", "/dev/null", Native("ko.po")});
    // The c-format flag makes msgfmt compare the conversions of msgid and msgstr, and it fails on
    // the missing %s. Import does not make that comparison, so the same file is read back below
    // with status 0.
    EXPECT_NE(msgfmt.status, 0) << "the translation lost %s";
    EXPECT_NE(msgfmt.err.find("format"), std::string::npos) << msgfmt.err;
    ASSERT_EQ(RunInto("ko-back.txt", {"import", Native("ko.po")}).status, 0);
    // Searching for GONE also covers GONE_EOT, whose name begins with it.
    EXPECT_EQ(Dump("ko-back.txt").find("GONE"), std::string::npos) << "import leaves obsolete entries out";
}

}  // namespace
