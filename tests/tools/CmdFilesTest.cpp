// ilanguage copy, shortcut, folders and mkdir, run as a shell runs them.
#include "LinkFiles.h"
#include "TestSupport.h"

#include "RunIlanguage.h"

#include <string>
#include <vector>

namespace {

using CommandRun = toolrun::Run;
using toolrun::RunIlanguage;

// Exit status 1, nothing on standard output and one line on standard error
// that starts "ilanguage: " and the given words.
void ExpectFailure(const std::vector<std::string>& args, const std::string& start) {
    SCOPED_TRACE(::testing::PrintToString(args));
    CommandRun run = RunIlanguage(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Searching backwards from position 0 can match at the start alone, so 0 means that err begins
    // with these words.
    EXPECT_EQ(run.err.rfind("ilanguage: " + start, 0), 0u) << run.err;
    // The first line feed is also the last character. An empty err would pass here, since npos
    // equals 0 - 1, so the check above has to rule it out.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

class CmdFilesTest : public testsupport::TempDirTest {};

TEST_F(CmdFilesTest, Copy) {
    // 0x1A ends a file read in Windows text mode and 0xFF is not valid UTF-8, so a copy that
    // treated the bytes as text would show.
    WriteBytes("a", "bytes\x1A\xFF");
    EXPECT_EQ(RunIlanguage({"copy", Native("a"), Native("b")}).status, 0);
    EXPECT_EQ(ReadBytes("b"), "bytes\x1A\xFF");
    ExpectFailure({"copy", Native("a"), Native("a")}, "copy: cannot copy ");
    ExpectFailure({"copy", Native("missing"), Native("c")}, "copy: cannot copy ");
    EXPECT_EQ(RunIlanguage({"copy", Native("a")}).status, 2);
}

TEST_F(CmdFilesTest, Shortcut) {
    // The icon argument carries its index after the comma. 1601 is 0x0641: key 0x41 (A) in the low
    // byte, Ctrl and Alt (2 + 4) in the high byte.
    CommandRun run =
        RunIlanguage({"shortcut", "C:\\Apps\\tool.exe", Native("t.lnk"), "--description", "도구", "--arguments", "-v",
                      "--icon", "C:\\Apps\\tool.ico,3", "--hotkey", "1601", "--show", "7"});
    ASSERT_EQ(run.status, 0);
    std::string bytes = ReadBytes("t.lnk");
    // Fixed offsets in the shell link header: icon index, show command and the 16-bit hotkey. The
    // strings have no fixed place, so lnkinfo reads them below.
    EXPECT_EQ(linkfiles::U32At(bytes, 0x38), 3u);
    EXPECT_EQ(linkfiles::U32At(bytes, 0x3C), 7u);
    EXPECT_EQ(linkfiles::U16At(bytes, 0x40), 1601u);
    linkfiles::LnkinfoRun info = linkfiles::RunLnkinfo(Native("t.lnk"));
    EXPECT_TRUE(linkfiles::ShowsValue(info.output, "Description", "도구")) << info.output;
    EXPECT_TRUE(linkfiles::ShowsValue(info.output, "Command line arguments", "-v")) << info.output;
    EXPECT_TRUE(linkfiles::ShowsValue(info.output, "Icon location", "C:\\Apps\\tool.ico")) << info.output;

    if (toolrun::WindowsCommand() != nullptr) {
        // Wine's Internet shortcut object has no shell-link interface.
        ExpectFailure(
            {"shortcut", "https://example.com/", Native("s.url")},
            "shortcut: cannot write " + Native("s.url") + ": the system's shell cannot write this kind of shortcut");
    } else {
        EXPECT_EQ(RunIlanguage({"shortcut", "https://example.com/", Native("s.url")}).status, 0);
        EXPECT_EQ(ReadBytes("s.url").rfind("[InternetShortcut]\r\nURL=https://example.com/\r\n", 0), 0u);
    }
    // An unsuitable file extension is a failed operation, status 1; the malformed options that
    // follow are bad usage, status 2, and must leave no u.lnk behind.
    ExpectFailure({"shortcut", "C:\\a", Native("t.txt")}, "shortcut: cannot write ");
    EXPECT_EQ(RunIlanguage({"shortcut", "C:\\a", Native("u.lnk"), "--hotkey", "x"}).status, 2);
    EXPECT_EQ(RunIlanguage({"shortcut", "C:\\a", Native("u.lnk"), "--show"}).status, 2);
    EXPECT_EQ(RunIlanguage({"shortcut", "C:\\a", Native("u.lnk"), "--icon", "noindex"}).status, 2);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "u.lnk"));
}

TEST_F(CmdFilesTest, FoldersAndMkdir) {
    EXPECT_EQ(RunIlanguage({"mkdir", Native("one")}).status, 0);
    // A folder that is already there counts as success, while a missing parent is not created on
    // the way.
    EXPECT_EQ(RunIlanguage({"mkdir", Native("one")}).status, 0);
    ExpectFailure({"mkdir", Native("missing/two")}, "mkdir: cannot create ");
    std::filesystem::create_directory(m_dir / "Zed");
    WriteBytes("file", "");
    CommandRun run = RunIlanguage({"folders", m_dir.string()});
    EXPECT_EQ(run.status, 0);
    // Folders alone are listed, without "file", and case is ignored in the order: by bytes Z
    // (0x5A) would come before o (0x6F).
    EXPECT_EQ(run.out, "one\nZed\n");
    ExpectFailure({"folders", Native("missing")}, "folders: ");
    EXPECT_EQ(RunIlanguage({"folders"}).status, 2);
}

}  // namespace
