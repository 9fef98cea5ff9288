// ilanguage path split and abbrev, run as a shell runs them.
#include "TestSupport.h"

#include "CDC.h"
#include "CQelMSGFileCtrl.h"
#include "FreeTypeFont.h"
#include "RunIlanguage.h"

#include <string>

using CommandRun = toolrun::Run;
using toolrun::RunIlanguage;

TEST(CmdPathTest, SplitPrintsThePiecesAndTheJoinedForms) {
    CommandRun run = RunIlanguage({"path", "split", "C:\\dir.old\\a.b.c"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "folder:                C:\\dir.old\\\n"
              "name:                  a.b\n"
              "extension:             c\n"
              "name.extension:        a.b.c\n"
              "folder+name:           C:\\dir.old\\a.b\n"
              "folder+name.extension: C:\\dir.old\\a.b.c\n");
}

TEST(CmdPathTest, AbbrevToCharacters) {
    struct Case {
        const char* max;
        const char* expected;
    } cases[] = {{"32", "C:\\Users\\me\\Documents\\report.txt\n"},
                 {"27", "C:\\...\\Documents\\report.txt\n"},
                 {"1", "report.txt\n"},
                 {"0x1b", "C:\\...\\Documents\\report.txt\n"}};
    for (const Case& c : cases) {
        CommandRun run = RunIlanguage({"path", "abbrev", "C:\\Users\\me\\Documents\\report.txt", "--max", c.max});
        EXPECT_EQ(run.status, 0) << c.max;
        EXPECT_EQ(run.out, c.expected) << c.max;
    }
}

TEST(CmdPathTest, AbbrevToPixelsInTheDefaultFontAndANamedOne) {
    const std::string path = "C:\\Users\\me\\Documents\\report.txt";
    std::unique_ptr<CFreeTypeFont> font = CFreeTypeFont::OpenDefault(20);
    ASSERT_NE(font, nullptr);
    CDC dc;
    dc.SelectObject(font.get());
    RECT rect{0, 0, 200, 0};
    CQelMSGFileCtrl object(CString::FromUtf8(path));
    std::string expected = object.GetAbbPathNameExt(&dc, &rect).ToUtf8() + "\n";
    EXPECT_NE(expected, path + "\n");
    EXPECT_NE(expected, "report.txt\n");

    CommandRun run = RunIlanguage({"path", "abbrev", path, "--width", "200", "--size", "20"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
    run = RunIlanguage(
        {"path", "abbrev", "--font", CFreeTypeFont::FindFontFile("DejaVu Sans"), "--width", "200", "--size", "20", path});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
}

TEST(CmdPathTest, BadUsageAndAMissingFont) {
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"path"}, 2},
        {{"path", "nosuch"}, 2},
        {{"path", "split"}, 2},
        {{"path", "split", "a", "b"}, 2},
        {{"path", "abbrev", "C:\\a\\b.txt"}, 2},
        {{"path", "abbrev", "C:\\a\\b.txt", "--max"}, 2},
        {{"path", "abbrev", "C:\\a\\b.txt", "--max", "x"}, 2},
        {{"path", "abbrev", "C:\\a\\b.txt", "--max", "3", "--width", "40"}, 2},
        {{"path", "abbrev", "C:\\a\\b.txt", "--max", "3", "--size", "12"}, 2},
        {{"path", "abbrev", "C:\\a\\b.txt", "--width", "40", "--size", "0"}, 2},
        {{"path", "abbrev", "C:\\a\\b.txt", "--max", "0"}, 2},
        {{"path", "abbrev", "C:\\a\\b.txt", "--max", "-3"}, 2},
        {{"path", "abbrev", "C:\\a\\b.txt", "--width", "40", "--font", "/nonexistent.ttf"}, 1},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        CommandRun run = RunIlanguage(c.args);
        EXPECT_EQ(run.status, c.status) << shown;
        EXPECT_EQ(run.out, "") << shown;
    }
}
