// ilanguage --help against the commands the program dispatches: every command
// and sub-command it lists runs, and every help fits 80 columns.
#include "RunIlanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using toolrun::RunIlanguage;

namespace {

// Groups of sub-commands, which help lists by their sub-commands only.
const std::vector<std::vector<std::string>> kGroups = {{"name"}, {"path"}};

std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += " " + word;
    return out;
}

}  // namespace

TEST(CmdHelpTest, ListsEveryCommandAndSubCommandInEightyColumns) {
    toolrun::Run help = RunIlanguage({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    std::string joined = help.out;  // the closing sentence, wrapped at 80 columns
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_NE(joined.find("Exit status: 0 on success, 1 when the operation fails, 2 for bad usage."),
              std::string::npos);
    std::vector<std::vector<std::string>> commands = toolrun::ListedCommands();
    EXPECT_GE(commands.size(), 17u);
    for (const std::vector<std::string>& command : commands) {
        ASSERT_FALSE(command.empty());
        if (command.size() == 1) continue;
        toolrun::Run groupHelp = RunIlanguage({command[0], "--help"});
        EXPECT_EQ(groupHelp.status, 0) << command[0];
        EXPECT_NE(groupHelp.out.find("  ilanguage" + Joined(command) + " "), std::string::npos) << Joined(command);
    }
    // Every help a command prints fits 80 columns.
    std::vector<std::vector<std::string>> helps = {{"--help"}};
    for (const std::vector<std::string>& group : kGroups) helps.push_back({group[0], "--help"});
    for (std::vector<std::string> command : commands) {
        command.push_back("--help");
        helps.push_back(command);
    }
    for (const std::vector<std::string>& args : helps) {
        std::istringstream lines(RunIlanguage(args).out);
        for (std::string line; std::getline(lines, line);) {
            std::size_t columns = 0;
            for (unsigned char c : line) columns += (c & 0xC0) != 0x80;  // UTF-8 characters
            EXPECT_LE(columns, 80u) << Joined(args) << ": " << line;
        }
    }
}

// Without arguments each one is bad usage of a known command, never an unknown one.
TEST(CmdHelpTest, EveryListedCommandIsDispatched) {
    std::vector<std::vector<std::string>> commands = toolrun::ListedCommands();
    commands.insert(commands.end(), kGroups.begin(), kGroups.end());
    for (const std::vector<std::string>& words : commands) {
        toolrun::Run run = RunIlanguage(words);
        EXPECT_EQ(run.status, 2) << Joined(words);
        EXPECT_EQ(run.err.find("unknown"), std::string::npos) << Joined(words) << ": " << run.err;
    }
    EXPECT_NE(RunIlanguage({"nosuch"}).err.find("unknown command 'nosuch'"), std::string::npos);
    EXPECT_NE(RunIlanguage({"path", "nosuch"}).err.find("unknown sub-command 'nosuch'"), std::string::npos);
}
