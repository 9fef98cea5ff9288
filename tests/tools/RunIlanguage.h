// Runs the built ilanguage program with the given arguments.
#pragma once

#include "RunProgram.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace toolrun {

using Run = testsupport::ProgramRun;

// The folder that ILANGUAGE_WINDOWS_COMMAND names, whose ilanguage runs the
// Windows build's under Wine; null when this build's command is tested.
inline const char* WindowsCommand() { return std::getenv("ILANGUAGE_WINDOWS_COMMAND"); }

// The folder of the ilanguage under test.
inline std::string CommandFolder() {
    return WindowsCommand() != nullptr ? WindowsCommand() : ILANGUAGE_BINARY_DIR "/tools";
}

inline Run RunIlanguageIn(const std::string& folder, const std::vector<std::string>& args,
                          const testsupport::ProgramSetup& setup) {
    std::vector<std::string> command{folder + "/ilanguage"};
    command.insert(command.end(), args.begin(), args.end());
    return testsupport::RunProgram(command, setup);
}

inline Run RunIlanguage(const std::vector<std::string>& args, const testsupport::ProgramSetup& setup = {}) {
    return RunIlanguageIn(CommandFolder(), args, setup);
}

// This build's own command, also when another is under test: for what only
// it can do (PO files), to make the files the other is tested on.
inline Run RunOwnIlanguage(const std::vector<std::string>& args) {
    return RunIlanguageIn(ILANGUAGE_BINARY_DIR "/tools", args, {});
}

// The synopses ilanguage --help lists, each on one line again (a synopsis
// too long for 80 columns goes on in lines indented by four).
inline std::vector<std::string> ListedSynopses() {
    std::istringstream lines(RunIlanguage({"--help"}).out);
    std::vector<std::string> synopses;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  ilanguage ", 0) == 0) {
            synopses.emplace_back(line, 2);
        } else if (line.rfind("    ", 0) == 0 && line.rfind("      ", 0) != 0 && !synopses.empty()) {
            synopses.back().append(1, ' ').append(line, 4);
        }
    }
    return synopses;
}

// The command names help lists, each as its words (path abbrev: two): the
// registry's own list, so that no command can be left out of a test.
inline std::vector<std::vector<std::string>> ListedCommands() {
    std::vector<std::vector<std::string>> commands;
    for (const std::string& synopsis : ListedSynopses()) {
        std::istringstream words(std::string(synopsis, std::string("ilanguage ").size()));
        std::vector<std::string> name;
        for (std::string word; words >> word;) {
            if (std::isupper(static_cast<unsigned char>(word[0])) || word[0] == '[' || word[0] == '-') break;
            name.push_back(word);
        }
        commands.push_back(name);
    }
    return commands;
}

}  // namespace toolrun
