// What every ilanguage command shares: help, options anywhere and as
// --opt=value, "--", checked numbers, one line on standard error, failed
// output as a failure, and names that are not UTF-8 reached as they are.
#include "TestSupport.h"

#include "RunIlanguage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using CommandRun = toolrun::Run;
using toolrun::RunIlanguage;

// Every command, with operands that would make it act; a test below holds
// the list to the one help gives.
const std::vector<std::vector<std::string>> kCommands = {
    {"check", "a.txt"},
    {"compare", "a.txt", "b.txt"},
    {"copy", "a", "b"},
    {"dump", "a.txt"},
    {"export", "--po", "a.txt"},
    {"folders", "."},
    {"get", "a.txt", "--", "KEY"},
    {"import", "a.po"},
    {"mkdir", "new"},
    {"name", "check", "a?b"},
    {"name", "clean", "a?b"},
    {"path", "abbrev", "C:\\a\\b.txt", "--max", "3"},
    {"path", "abs", "C:\\a\\b.txt", "c.txt"},
    {"path", "rel", "C:\\a\\b.txt", "C:\\a\\c.txt"},
    {"path", "split", "C:\\a\\b.txt"},
    {"pseudo", "a.txt"},
    {"shortcut", "C:\\a.exe", "a.lnk"},
};

// The words that name the command: one, or two for path and name.
std::size_t NameWords(const std::vector<std::string>& command) {
    // The result doubles as an index: the position just after the name, where the first operand
    // stands and where tests insert an option. The first word is read unchecked, so a command must
    // never be empty.
    return command[0] == "path" || command[0] == "name" ? 2 : 1;
}

// Joins with single spaces and no quoting, for traces and for the name in a usage line. The
// separator depends on what has been gathered so far, so an empty first word leaves no leading
// space.
std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
    return out;
}

// The list is taken by value, so the row in kCommands stays as it is for the next round. The
// position may run from 0 to the size of the list; at the size, the word is appended.
std::vector<std::string> With(std::vector<std::string> args, std::size_t at, const std::string& word) {
    args.insert(args.begin() + static_cast<std::ptrdiff_t>(at), word);
    return args;
}

::testing::AssertionResult OneLineOnStandardError(const CommandRun& run) {
    // The first line feed must also be the last character, which rules out both a second line and
    // a missing end of line. The prefix test has to come first: on empty text, size() - 1 wraps
    // round to npos, which is also what find returns, and the second test alone would pass.
    if (run.err.rfind("ilanguage: ", 0) == 0 && run.err.find('\n') == run.err.size() - 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "standard error: \"" << run.err << "\"";
}

// Runs the program inside the test's temporary folder, so that relative operands such as "new" or
// "b" in kCommands would leave their traces there and FolderIsEmpty can tell whether a command
// acted.
class CmdConventionsTest : public testsupport::TempDirTest {
protected:
    testsupport::ProgramSetup InFolder() const { return {m_dir.string(), "", false}; }
    // An iterator over a folder without entries equals the end iterator. The answer says something
    // about the command only in tests that put nothing into the folder themselves.
    bool FolderIsEmpty() const {
        return std::filesystem::directory_iterator(m_dir) == std::filesystem::directory_iterator();
    }
};

TEST(CmdConventionsListTest, EveryCommandHelpListsIsHere) {
    std::vector<std::vector<std::string>> listed = toolrun::ListedCommands();
    std::vector<std::vector<std::string>> here;
    for (const std::vector<std::string>& command : kCommands) {
        // Operands are dropped, so {"path", "rel", ...} becomes {"path", "rel"}, the form compared
        // with the list from help.
        here.emplace_back(command.begin(), command.begin() + static_cast<std::ptrdiff_t>(NameWords(command)));
    }
    // Both sides are sorted because the order in help does not matter. Duplicates still count: a
    // second row for one command would make the lists differ.
    std::sort(listed.begin(), listed.end());
    std::sort(here.begin(), here.end());
    EXPECT_EQ(here, listed) << "a command help lists has no row in kCommands, or a row names no command";
}

// --help before, between or after the operands: the usage, exit 0, nothing done.
TEST_F(CmdConventionsTest, EveryCommandTakesHelpAndDoesNothingElse) {
    for (const std::vector<std::string>& command : kCommands) {
        std::size_t words = NameWords(command);
        std::string name = Joined(std::vector<std::string>(command.begin(), command.begin() + words));
        // After a "--" it would be an operand: the last place is before it.
        std::size_t last = static_cast<std::size_t>(std::find(command.begin(), command.end(), "--") - command.begin());
        // For {"get", "a.txt", "--", "KEY"} the places are 1 and 2. A row without "--" has its end
        // as the last place, so for path abbrev the help word follows the "3" and is not swallowed
        // as the value of --max.
        for (std::size_t at : {words, last}) {
            for (const char* help : {"--help", "-h"}) {
                std::vector<std::string> args = With(command, at, help);
                SCOPED_TRACE(Joined(args));
                CommandRun run = RunIlanguage(args, InFolder());
                EXPECT_EQ(run.status, 0);
                // rfind with position 0 tests for a prefix only. The name holds both words for
                // path and name, so general usage in place of the command's own would fail here.
                EXPECT_EQ(run.out.rfind("usage: ilanguage " + name, 0), 0u) << run.out;
                EXPECT_NE(run.out.find("exit status: 0 on success"), std::string::npos);
                EXPECT_EQ(run.err, "");
                // The folder is shared by all rounds of the loop, so something left by one command
                // also fails the rounds after it; the first failing trace names the culprit.
                EXPECT_TRUE(FolderIsEmpty()) << "the command acted";
            }
        }
    }
    // The first element spells out its type so that the type of the whole braced list can be
    // deduced; the nested brace lists after it give the compiler nothing to deduce from.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"path", "--help"}, {"name", "-h"}}) {
        CommandRun run = RunIlanguage(args);
        EXPECT_EQ(run.status, 0) << Joined(args);
        EXPECT_EQ(run.out.rfind("usage: ilanguage ", 0), 0u) << Joined(args);
    }
    CommandRun version = RunIlanguage({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "ilanguage " ILANGUAGE_VERSION "\n");
}

TEST_F(CmdConventionsTest, UnknownOptionsAreBadUsageNamedInOneLine) {
    for (const std::vector<std::string>& command : kCommands) {
        for (const char* option : {"-x", "--nosuch", "--nosuch=1"}) {
            // The option goes straight after the name, which keeps it ahead of the "--" in the get
            // row, where it would count as an operand.
            std::vector<std::string> args = With(command, NameWords(command), option);
            SCOPED_TRACE(Joined(args));
            CommandRun run = RunIlanguage(args, InFolder());
            // Bad usage exits with 2, while a command that was understood but failed exits with 1,
            // as the tests further down expect.
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_TRUE(OneLineOnStandardError(run));
            // The message names the option without its value: "--nosuch=1" is cut to "--nosuch".
            // Without an equals sign find returns npos, and substr keeps the whole word.
            std::string name = std::string(option).substr(0, std::string(option).find('='));
            EXPECT_NE(run.err.find("unknown option '" + name + "'"), std::string::npos) << run.err;
            EXPECT_TRUE(FolderIsEmpty()) << "the command acted";
        }
    }
}

// After "--" nothing is an option, so a file named -x is reachable.
TEST_F(CmdConventionsTest, DoubleDashEndsTheOptions) {
    // The names have to be relative here, hence InFolder: a full path starts with a slash and
    // would never look like an option.
    EXPECT_EQ(RunIlanguage({"mkdir", "--", "-x"}, InFolder()).status, 0);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "-x"));
    WriteBytes("-source", "bytes");
    EXPECT_EQ(RunIlanguage({"copy", "--", "-source", "--help"}, InFolder()).status, 0);
    EXPECT_EQ(ReadBytes("--help"), "bytes");
    // "--json" is the name being checked, so the answer is the plain word and not JSON.
    CommandRun check = RunIlanguage({"name", "check", "--", "--json"});
    EXPECT_EQ(check.out, "valid\n");
}

TEST_F(CmdConventionsTest, OptionValuesAfterAnEqualsSignOrInTheNextWord) {
    const std::string path = "C:\\Users\\me\\Documents\\report.txt";
    CommandRun spaced = RunIlanguage({"path", "abbrev", "--max", "27", path});
    CommandRun joined = RunIlanguage({"path", "abbrev", path, "--max=27"});
    CommandRun hex = RunIlanguage({"path", "abbrev", "--max=0x1B", path});
    EXPECT_EQ(spaced.status, 0);
    // The result is exactly 27 characters long: 3 for the drive, 4 for the dots and their
    // backslash, 10 for "Documents\" and 10 for the file name. The limit is therefore inclusive;
    // the full path has 32.
    EXPECT_EQ(spaced.out, "C:\\...\\Documents\\report.txt\n");
    EXPECT_EQ(joined.out, spaced.out);
    EXPECT_EQ(hex.out, spaced.out);
    // Mixes both ways of giving a value with decimal and hexadecimal numbers. The file holds them
    // in decimal: 0x641 is 6 * 256 + 4 * 16 + 1 = 1601, and the icon index 0x2 becomes 2.
    EXPECT_EQ(RunIlanguage(
                  {"shortcut", "--show=3", "--hotkey", "0x641", "--icon=C:\\i.ico,0x2", "C:\\a.exe", Native("a.url")})
                  .status,
              0);
    EXPECT_NE(ReadBytes("a.url").find("IconIndex=2\r\nHotKey=1601\r\nShowCommand=3\r\n"), std::string::npos)
        << ReadBytes("a.url");
}

// One message form: the option, the value and the range.
TEST_F(CmdConventionsTest, NumbersAreCheckedAgainstTheirRanges) {
    const std::string p = "C:\\a\\b.txt";
    // The rows sit just outside the ranges: 2147483648 and 0x10000 (65536) are each one above the
    // highest value allowed. "-3" and "-1" start with a dash but are still taken as the option's
    // value, not as unknown options. The message repeats the value as typed, hexadecimal included.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"path", "abbrev", p, "--max", "0"}, "--max 0: expects a number from 1 to 2147483647"},
        {{"path", "abbrev", p, "--max", "-3"}, "--max -3: expects a number from 1 to 2147483647"},
        {{"path", "abbrev", p, "--max", "3x"}, "--max 3x: expects a number from 1 to 2147483647"},
        {{"path", "abbrev", p, "--max", "2147483648"}, "--max 2147483648: expects a number from 1 to 2147483647"},
        {{"path", "abbrev", p, "--width", "40", "--size", "0"}, "--size 0: expects a number from 1 to 1000"},
        {{"path", "abbrev", p, "--width", "0x"}, "--width 0x: expects a number from 1 to 2147483647"},
        {{"shortcut", "a", "b.lnk", "--hotkey", "-1"}, "--hotkey -1: expects a number from 0 to 65535"},
        {{"shortcut", "a", "b.lnk", "--hotkey", "0x10000"}, "--hotkey 0x10000: expects a number from 0 to 65535"},
        {{"shortcut", "a", "b.lnk", "--show", "42"}, "--show 42: expects a number from 0 to 11"},
        {{"shortcut", "a", "b.lnk", "--description", "x", "--description=y"}, "option --description given twice"},
        {{"shortcut", "a", "b.lnk", "--icon", "x.ico"}, "--icon x.ico: expects FILE,INDEX"},
        {{"shortcut", "a", "b.lnk", "--icon", "x.ico,-1"}, "--icon x.ico,-1: expects FILE,INDEX"},
        {{"path", "abbrev", p, "--max"}, "option --max needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        CommandRun run = RunIlanguage(c.args, InFolder());
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(OneLineOnStandardError(run));
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Checked once after all rows: a shortcut command that wrote before checking its options would
    // have left b.lnk here.
    EXPECT_TRUE(FolderIsEmpty());
}

// Each row has one obstacle, and the message must give that reason and no general one. All of them
// exit with 1, since the usage itself is correct.
TEST_F(CmdConventionsTest, ACopyThatFailsSaysWhy) {
    WriteBytes("source", "bytes");
    std::filesystem::create_directory(m_dir / "folder");
    // Opening a fifo for reading waits for a writer, so a copy that did not look at the file type
    // first could hang. The assertion stops the test if the fifo cannot be made, as its row would
    // then meet a missing source.
    ASSERT_EQ(::mkfifo(Native("fifo").c_str(), 0600), 0);
    // The link's target is never created, so a check that follows links finds nothing there
    // although the name is taken.
    std::filesystem::create_symlink(m_dir / "nowhere", m_dir / "dangling");
    struct Case {
        std::string source;
        std::string destination;
        std::string reason;
    } cases[] = {
        {Native("missing"), Native("copy"), "the source does not exist"},
        {Native("folder"), Native("copy"), "the source is a folder or a special file"},
        {Native("fifo"), Native("copy"), "the source is a folder or a special file"},
        {Native("source"), Native("./source"), "the destination is the source itself"},
        {Native("source"), Native("missing/copy"), "the destination's folder does not exist"},
        {Native("source"), Native("folder"), "the destination is a folder"},
        {Native("source"), Native("dangling"), "the destination is a symbolic link that leads nowhere"},
        {Native("source"), "", "an empty or invalid argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " -> " + c.destination);
        CommandRun run = RunIlanguage({"copy", c.source, c.destination});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(OneLineOnStandardError(run));
        // The whole text is compared, with the paths exactly as they were passed: "./source" is
        // not tidied up, and the empty destination leaves "to : " in the message.
        EXPECT_EQ(run.err,
                  "ilanguage: copy: cannot copy " + c.source + " to " + c.destination + ": " + c.reason + "\n");
    }
}

TEST_F(CmdConventionsTest, MessageFilesThatCannotBeReadSayWhy) {
    std::filesystem::create_directory(m_dir / "folder.txt");
    WriteBytes("nomark.txt", "A = \"a\"\n");
    struct Case {
        std::string file;
        std::string reason;
    } cases[] = {
        {Native("missing.txt"), "it does not exist"},
        {Native("folder.txt"), "it is a folder or a special file"},
        {Native("nomark.txt"), "it has no byte order mark"},
    };
    // The readable partner for commands that take two files, so the file under test is the only
    // one that can fail.
    WriteUtf16("good.txt", u"A = \"a\"\n");
    for (const Case& c : cases) {
        // export and compare get the bad file in the second place too, after a file that reads
        // well. In every row the first word is the whole command name, which the expected message
        // relies on.
        const std::vector<std::vector<std::string>> commands = {{"get", c.file, "--", "A"},
                                                                {"dump", c.file},
                                                                {"pseudo", c.file},
                                                                {"export", "--po", c.file},
                                                                {"export", "--po", Native("good.txt"), c.file},
                                                                {"compare", c.file, Native("good.txt")},
                                                                {"compare", Native("good.txt"), c.file}};
        for (const std::vector<std::string>& args : commands) {
            CommandRun run = RunIlanguage(args);
            EXPECT_EQ(run.status, 1) << args[0] << " " << c.file;
            EXPECT_EQ(run.err,
                      "ilanguage: " + args[0] + ": cannot read " + c.file + " as a message file: " + c.reason + "\n");
            // This includes the rows where good.txt comes first: nothing of it may be printed
            // before the second file turns out to be unreadable.
            EXPECT_EQ(run.out, "") << args[0];
        }
    }
    CommandRun mkdir = RunIlanguage({"mkdir", ""});
    EXPECT_EQ(mkdir.err, "ilanguage: mkdir: cannot create '': the name is empty\n");
}

// Standard output on a full device, or closed: what was printed is lost,
// and the command says so and fails.
TEST_F(CmdConventionsTest, OutputThatCannotBeWrittenFailsTheCommand) {
    WriteUtf16("m.txt", u"A = \"a\"\n");
    // Gives folders something to list; without output there would be no write that could fail.
    std::filesystem::create_directory(m_dir / "sub");
    const std::vector<std::vector<std::string>> printing = {
        {"--help"},
        {"--version"},
        {"get", Native("m.txt"), "--", "A"},
        {"dump", Native("m.txt")},
        {"compare", Native("m.txt"), Native("m.txt")},
        {"pseudo", Native("m.txt")},
        {"folders", m_dir.string()},
        {"folders", "--json", m_dir.string()},
        {"name", "check", "a"},
        {"name", "clean", "a?b"},
        {"path", "split", "C:\\a.txt"},
        {"path", "rel", "C:\\a\\b.txt", "C:\\a\\c.txt"},
        {"path", "abs", "C:\\a\\b.txt", "c.txt"},
        {"path", "abbrev", "C:\\a\\b.txt", "--max", "3"},
        {"copy", "--help"},
    };
    for (const std::vector<std::string>& args : printing) {
        for (bool closed : {false, true}) {
            SCOPED_TRACE(Joined(args) + (closed ? " >&-" : " >/dev/full"));
            // Writes to /dev/full fail for lack of space. Buffered output may meet that error only
            // when it is flushed, so a command has to check the flush as well to end with 1. The
            // rows use full paths, so no working folder is set.
            CommandRun run = RunIlanguage(args, {"", closed ? "" : "/dev/full", closed});
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(OneLineOnStandardError(run));
            EXPECT_NE(run.err.find("cannot write the output"), std::string::npos);
        }
    }
}

// Names as bytes: one that is not UTF-8, one with a real U+FFFD (EF BF BD)
// and one with a line feed, each reached as itself.
TEST_F(CmdConventionsTest, NamesThatAreNotUtf8AreReachedAsThemselves) {
    // FF and FE never occur in UTF-8, and C3 needs a continuation byte, which "(" is not. Decoding
    // such a name loosely would put U+FFFD in place of the bad bytes, which is why a name that
    // really holds that character is tested beside it.
    const std::string invalid = "x\xff\xfe\xc3(";
    const std::string replacement = "x\xef\xbf\xbd";
    const std::string lineFeed = "line\nfeed";
    // The contents differ, so a copy that mixed up the two names would show in the comparison
    // below.
    WriteBytes(invalid, "invalid");
    WriteBytes(replacement, "replacement");
    WriteUtf16(lineFeed, u"K = \"line feed\"\n");
    for (const std::string& name : {invalid, replacement}) {
        ASSERT_EQ(RunIlanguage({"copy", Native(name), Native(name + ".copy")}).status, 0) << name;
        EXPECT_EQ(ReadBytes(name + ".copy"), ReadBytes(name)) << name;
    }
    EXPECT_EQ(RunIlanguage({"get", Native(lineFeed), "--", "K"}).out, "line feed\n");

    // A folder of its own, so that the files written above stay out of the listing.
    std::filesystem::create_directory(m_dir / "folders");
    for (const std::string& name : {invalid, replacement, lineFeed}) {
        EXPECT_EQ(RunIlanguage({"mkdir", Native("folders/" + name)}).status, 0) << name;
        EXPECT_TRUE(std::filesystem::is_directory(m_dir / "folders" / name)) << name;
    }
    // Made directly and not through the mkdir command, to put a name into the folder that the
    // listing has to leave out.
    std::filesystem::create_directory(m_dir / "folders" / "back\\slash");
    CommandRun plain = RunIlanguage({"folders", Native("folders")});
    EXPECT_EQ(plain.status, 0);
    for (const std::string& name : {invalid, replacement, lineFeed})
        EXPECT_NE(plain.out.find(name + "\n"), std::string::npos) << name;
    EXPECT_EQ(plain.out.find("slash"), std::string::npos) << "a name with a backslash cannot be listed";

    CommandRun json = RunIlanguage({"folders", "--json", Native("folders")});
    EXPECT_EQ(json.status, 0);
    nlohmann::json list = nlohmann::json::parse(json.out);
    // Three of the four folders: the one with the backslash is missing here as well.
    ASSERT_EQ(list.size(), 3u) << json.out;
    std::vector<std::string> names;
    for (const nlohmann::json& entry : list) {
        names.push_back(entry["name"].get<std::string>());
        if (entry.contains("name_bytes")) {
            // The name's bytes in hexadecimal: 78 is "x", then FF, FE, C3, and 28 is "(". An entry
            // for one of the other two names would fail here if it carried this field, since their
            // bytes differ.
            EXPECT_EQ(entry["name_bytes"], "78fffec328");
        }
    }
    EXPECT_NE(std::find(names.begin(), names.end(), lineFeed), names.end()) << json.out;
    EXPECT_NE(std::find(names.begin(), names.end(), replacement), names.end()) << json.out;
}

TEST_F(CmdConventionsTest, JsonAnswersForScripts) {
    // The stored text of MARKED has the very form that get returns for a key it does not find, so
    // only the "found" field can tell the two apart. The file holds a backslash and a "t", which
    // get turns into a real tab.
    WriteUtf16("m.txt", u"A = \"tab\\there\"\nMARKED = \"MARKED : 미등록 문자열\"\n");
    CommandRun get = RunIlanguage({"get", "--json", Native("m.txt"), "--", "A", "MARKED", "NONE"});
    // A missing key, here NONE, does not make the command fail.
    ASSERT_EQ(get.status, 0) << get.err;
    // Parsed values are compared, so spacing and the order of fields do not matter, but the
    // entries must follow the order of the keys asked for.
    EXPECT_EQ(nlohmann::json::parse(get.out),
              nlohmann::json::parse(R"([{"key":"A","text":"tab\there","found":true},)"
                                    R"({"key":"MARKED","text":"MARKED : 미등록 문자열","found":true},)"
                                    R"({"key":"NONE","text":"NONE : 미등록 문자열","found":false}])"));
    // No relative path leads from drive C: to drive D:, so the result is null and the status 1,
    // yet standard output still holds JSON that a script can parse.
    CommandRun rel = RunIlanguage({"path", "rel", "--json", "C:\\a\\b.txt", "D:\\c.txt"});
    EXPECT_EQ(rel.status, 1);
    EXPECT_EQ(nlohmann::json::parse(rel.out)["result"], nullptr);
    CommandRun split = RunIlanguage({"path", "split", "--json", "C:\\d\\n.e"});
    EXPECT_EQ(nlohmann::json::parse(split.out)["extension"], "e");
    CommandRun check = RunIlanguage({"name", "check", "--json", "a?b"});
    // An invalid name gives both a status of 1 and a full answer on standard output, so a script
    // may use either.
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(nlohmann::json::parse(check.out), nlohmann::json::parse(R"({"name":"a?b","valid":false})"));
}

}  // namespace
