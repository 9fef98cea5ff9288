// ilanguage path split and abbrev, run as a shell runs them.
#include "TestSupport.h"

#include "FontReference.h"
#include "RunIlanguage.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using CommandRun = toolrun::Run;
using toolrun::RunIlanguage;

TEST(CmdPathTest, SplitPrintsThePiecesAndTheJoinedForms) {
    // The last dot of the last component splits name from extension, giving a.b and c; the dot in
    // dir.old plays no part. The folder keeps its closing backslash and the extension is shown
    // without its dot, so the joined forms have to put that dot back.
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
    // The full path has 32 characters and the form with "..." has 27, so both limits are met
    // exactly. The file name is the shortest form and is printed even where it is longer than the
    // limit, as with 1. 0x1b is 27 again, written in hexadecimal.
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

// Each form of the path, measured straight with FreeType: a width that
// holds it exactly prints it, one pixel less the next shorter form; the
// default font and the same font named by its file agree.
TEST(CmdPathTest, AbbrevToPixelsInTheDefaultFontAndANamedOne) {
    const std::string path = "C:\\Users\\me\\Documents\\report.txt";
    const std::string font = testsupport::FontFileFor("DejaVu Sans");
    testsupport::ReferenceFace face(font, 20);
    ASSERT_TRUE(face.Ok());
    // From longest to shortest: folders give way to "..." starting next to the drive, and the file
    // name stays whole.
    const std::u16string_view forms[] = {u"C:\\Users\\me\\Documents\\report.txt", u"C:\\...\\me\\Documents\\report.txt",
                                         u"C:\\...\\Documents\\report.txt", u"C:\\...\\report.txt"};
    for (std::size_t i = 0; i < std::size(forms); ++i) {
        std::string width = std::to_string(face.Width(forms[i]));
        std::string narrower = std::to_string(face.Width(forms[i]) - 1);
        SCOPED_TRACE(width);
        CommandRun fits = RunIlanguage({"path", "abbrev", path, "--width", width, "--size", "20"});
        EXPECT_EQ(fits.status, 0);
        EXPECT_EQ(fits.out, CString(forms[i]).ToUtf8() + "\n");
        // The options come before the path here and after it above, so both orders of arguments
        // are covered too.
        CommandRun named = RunIlanguage({"path", "abbrev", "--font", font, "--width", width, "--size", "20", path});
        EXPECT_EQ(named.out, fits.out);
        // The last form has no successor in the list, and forms[i + 1] would read past its end.
        if (i + 1 == std::size(forms)) break;
        CommandRun less = RunIlanguage({"path", "abbrev", path, "--width", narrower, "--size", "20"});
        EXPECT_EQ(less.out, CString(forms[i + 1]).ToUtf8() + "\n");
    }
}

TEST(CmdPathTest, BadUsageAndAMissingFont) {
    // The rules behind the cases: one of --max and --width must be given, not both; --size does
    // not go with --max; limits and sizes must be numbers above zero. The font that does not exist
    // is the one case with status 1, since its arguments are well formed and the operation itself
    // fails.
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
// Files that are not fonts, or fonts cut short, are refused, not measured in
// whatever font the system would put in their place.
class CmdPathFontFileTest : public testsupport::TempDirTest {};

TEST_F(CmdPathFontFileTest, WhatIsNotAWholeFontIsRefused) {
    std::ifstream real(testsupport::FontFileFor("DejaVu Sans"), std::ios::binary);
    std::string font((std::istreambuf_iterator<char>(real)), std::istreambuf_iterator<char>());
    // A font that could not be opened would give an empty string, and the cut files below would
    // then be refused for being empty, not for being cut.
    ASSERT_GT(font.size(), 4096u);
    WriteBytes("text.ttf", "A = \"x\"\n");
    WriteBytes("empty.ttf", "");
    // Twelve bytes are just the header of a TrueType file, without the table directory that
    // follows it. half.ttf keeps the beginning but loses whatever is stored in the second half.
    WriteBytes("header.ttf", font.substr(0, 12));
    WriteBytes("half.ttf", font.substr(0, font.size() / 2));
    std::filesystem::create_directory(m_dir / "folder.ttf");
    for (const char* name : {"text.ttf", "empty.ttf", "header.ttf", "half.ttf", "folder.ttf"}) {
        CommandRun run = RunIlanguage({"path", "abbrev", "C:\\a\\b.txt", "--width", "40", "--font", Native(name)});
        // Status 1, not 2: the command line is right and the file is at fault, and no path is
        // printed in another font's measure.
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_NE(run.err.find("cannot open the font"), std::string::npos) << name << ": " << run.err;
    }
}
