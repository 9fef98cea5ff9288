// ilanguage --help against the commands the program dispatches: every command
// and path sub-command it runs is listed, and every one listed runs.
#include "RunIlanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using toolrun::RunIlanguage;

namespace {

const std::vector<std::vector<std::string>> kCommands = {
    {"copy"}, {"dump"}, {"folders"}, {"get"}, {"mkdir"}, {"name"}, {"shortcut"}, {"path"},
    {"path", "split"}, {"path", "abbrev"}, {"path", "rel"}, {"path", "abs"},
};

std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += " " + word;
    return out;
}

}  // namespace

TEST(CmdHelpTest, ListsEveryCommandAndPathSubCommand) {
    toolrun::Run help = RunIlanguage({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_NE(help.out.find("Exit status: 0 on success, 1 when the operation fails, 2 for bad usage."),
              std::string::npos);
    toolrun::Run pathHelp = RunIlanguage({"path", "--help"});
    EXPECT_EQ(pathHelp.status, 0);
    for (const std::vector<std::string>& words : kCommands) {
        std::string line = "  ilanguage" + Joined(words) + " ";
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
        if (words[0] == "path" && words.size() > 1) {
            EXPECT_NE(pathHelp.out.find(line), std::string::npos) << line;
        }
    }
}

// Without arguments each one is bad usage of a known command, never an unknown one.
TEST(CmdHelpTest, EveryListedCommandIsDispatched) {
    for (const std::vector<std::string>& words : kCommands) {
        toolrun::Run run = RunIlanguage(words);
        EXPECT_EQ(run.status, 2) << Joined(words);
        EXPECT_EQ(run.err.find("unknown"), std::string::npos) << Joined(words) << ": " << run.err;
    }
    EXPECT_NE(RunIlanguage({"nosuch"}).err.find("unknown command 'nosuch'"), std::string::npos);
    EXPECT_NE(RunIlanguage({"path", "nosuch"}).err.find("unknown sub-command 'nosuch'"), std::string::npos);
}
