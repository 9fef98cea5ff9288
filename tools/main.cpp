// ilanguage: the library's main job from a shell.
#include "Command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace ilanguage {

// Subcommands are kept in one list inside a function, so it is built on first use, even when
// RegisterCommand runs during another file's static initialization. main matches its first
// argument against that list and passes the remaining arguments to the command's run, whose result
// becomes the exit status. Help and version are answered before the lookup, and bad usage ends in
// Usage with status 2.
static std::vector<Command>& registry() {
    static std::vector<Command> commands;
    return commands;
}

bool RegisterCommand(const Command& command) {
    registry().push_back(command);
    return true;
}

int Usage(const std::string& message) {
    std::fprintf(stderr, "ilanguage: %s (see ilanguage --help)\n", message.c_str());
    return 2;
}

static void printHelp() {
    // Sorts a copy, so the registry itself stays in registration order.
    std::vector<Command> commands = registry();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    std::printf("usage: ilanguage COMMAND [ARGS...]\n       ilanguage --help | --version\n\n");
    for (const Command& c : commands) {
        std::printf("  ilanguage %s %s\n      %s\n", c.name, c.usage, c.help);
        if (c.printSubCommands != nullptr) c.printSubCommands();
    }
    std::printf("\nExit status: 0 on success, 1 when the operation fails, 2 for bad usage.\n");
}

}  // namespace ilanguage

int main(int argc, char** argv) {
    using namespace ilanguage;
    if (argc < 2) return Usage("missing command");
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp();
        return 0;
    }
    if (name == "--version") {
        std::printf("ilanguage %s\n", ILANGUAGE_VERSION);
        return 0;
    }
    for (const Command& c : registry()) {
        // With no further arguments both pointers are equal and Args is empty.
        if (name == c.name) return c.run(Args(argv + 2, argv + argc));
    }
    return Usage("unknown command '" + name + "'");
}
