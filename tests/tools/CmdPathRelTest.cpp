// ilanguage path rel and abs, run as a program.
#include "RunIlanguage.h"

#include <gtest/gtest.h>

#include <string>

using toolrun::RunIlanguage;

// Runs path rel and path abs, which turn a target into a path relative to a reference and back.
// The last piece of the reference counts as a file unless a backslash ends it, so both start from
// its folder. A result that cannot be given, such as a relative path across drives, is status 1
// with no output; a wrong argument count is 2.
TEST(CmdPathRelTest, RelPrintsTheRelativePath) {
    struct Case {
        const char* reference;
        const char* target;
        int status;
        const char* out;
    } cases[] = {
        {"C:\\a\\b\\file.txt", "C:\\a\\c\\y.txt", 0, "..\\c\\y.txt\n"},
        {"C:\\a\\b\\", "C:\\a\\b\\x.txt", 0, ".\\x.txt\n"},
        {"C:\\a\\b\\file.txt", "D:\\x.txt", 1, ""},
    };
    for (const Case& c : cases) {
        toolrun::Run run = RunIlanguage({"path", "rel", c.reference, c.target});
        EXPECT_EQ(run.status, c.status) << c.reference << " " << c.target;
        EXPECT_EQ(run.out, c.out) << c.reference << " " << c.target;
    }
}

// From the folder C:\a\b\, ..\x.txt climbs one level to C:\a\x.txt. Forward slashes are taken as
// separators and come out as backslashes, and a path with its own drive ignores the reference.
TEST(CmdPathRelTest, AbsPrintsTheResolvedPath) {
    struct Case {
        const char* reference;
        const char* path;
        int status;
        const char* out;
    } cases[] = {
        {"C:\\a\\b\\file.txt", "..\\x.txt", 0, "C:\\a\\x.txt\n"},
        {"C:\\a\\b\\file.txt", "../../x.txt", 0, "C:\\x.txt\n"},
        {"C:\\a\\b\\file.txt", "D:\\data\\x.txt", 0, "D:\\data\\x.txt\n"},
        {"C:\\\xEC\x96\xB8\xEC\x96\xB4\\file.txt", ".\\ko.txt", 0, "C:\\\xEC\x96\xB8\xEC\x96\xB4\\ko.txt\n"},
    };
    for (const Case& c : cases) {
        toolrun::Run run = RunIlanguage({"path", "abs", c.reference, c.path});
        EXPECT_EQ(run.status, c.status) << c.reference << " " << c.path;
        EXPECT_EQ(run.out, c.out) << c.reference << " " << c.path;
    }
    std::string tooLong = std::string(300, 'x');
    toolrun::Run run = RunIlanguage({"path", "abs", "C:\\a\\file.txt", tooLong});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
}

TEST(CmdPathRelTest, BadUsageExitsWithTwo) {
    for (const char* sub : {"rel", "abs"}) {
        toolrun::Run missing = RunIlanguage({"path", sub, "C:\\a"});
        EXPECT_EQ(missing.status, 2) << sub;
        toolrun::Run extra = RunIlanguage({"path", sub, "C:\\a", "b", "c"});
        EXPECT_EQ(extra.status, 2) << sub;
    }
}
