// The ilanguage command's sub-commands register themselves here, one
// source file per group, so main() only dispatches.
#pragma once

#include <string>
#include <vector>

namespace ilanguage {

using Args = std::vector<std::string>;

// What a sub-command returns: 0 on success, 1 when the operation failed,
// 2 for bad usage (after printing one line to standard error via Usage()).
using CommandFn = int (*)(const Args& args);

struct Command {
    const char* name;   // the first word after "ilanguage"
    const char* usage;  // the rest of the usage line
    const char* help;   // one line on what it does
    CommandFn run;
    void (*printSubCommands)() = nullptr;  // for a command that has its own, so --help shows them too
};

// Registers a command at program start; returns true so it can initialise a static.
bool RegisterCommand(const Command& command);

// Prints "ilanguage: message" to standard error and returns 2.
int Usage(const std::string& message);

}  // namespace ilanguage
