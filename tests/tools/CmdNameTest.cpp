// ilanguage name check and clean, run as a program.
#include "RunIlanguage.h"

#include <gtest/gtest.h>

using toolrun::RunIlanguage;

TEST(CmdNameTest, CheckExitsWithOneWhenANameIsNotValid) {
    // A colon and even the empty name pass the check. The last name is a three-byte Hangul
    // syllable followed by a quote, and it is the quote that makes it invalid.
    struct Case {
        const char* name;
        int status;
        const char* out;
    } cases[] = {
        {"report.txt", 0, "valid\n"}, {"C:", 0, "valid\n"},       {"", 0, "valid\n"},
        {"a?b", 1, "not valid\n"},    {"a\\b", 1, "not valid\n"}, {"\xED\x95\x9C\"", 1, "not valid\n"},
    };
    for (const Case& c : cases) {
        toolrun::Run run = RunIlanguage({"name", "check", c.name});
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.out, c.out) << c.name;
    }
}

TEST(CmdNameTest, CleanPrintsTheNameWithSpaces) {
    // Each refused character becomes one space, so the length stays the same; the colon is kept,
    // in line with check, which accepts "C:".
    toolrun::Run run = RunIlanguage({"name", "clean", "a/b:c*d?.txt"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "a b:c d .txt\n");
    // UTF-8 in and out, a character outside the basic plane kept whole.
    run = RunIlanguage({"name", "clean", "\xED\x95\x9C|\xF0\x9F\x98\x80"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "\xED\x95\x9C \xF0\x9F\x98\x80\n");
}

TEST(CmdNameTest, BadUsageExitsWithTwo) {
    // In turn: no sub-command, no name, one name too many, and a sub-command that does not exist.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"name"}, {"name", "check"}, {"name", "check", "a", "b"}, {"name", "tidy", "a"}}) {
        toolrun::Run run = RunIlanguage(args);
        EXPECT_EQ(run.status, 2) << args.size();
        EXPECT_EQ(run.out, "");
    }
}
