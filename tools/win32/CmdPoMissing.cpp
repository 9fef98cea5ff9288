// export and import in a Windows build made without libgettextpo (Debian
// builds it for Linux alone; scripts/gettextpo-windows builds it for
// Windows): the command says where they are instead of calling them unknown.
#include "Command.h"

namespace ilanguage {
namespace {

int runMissing(const Invocation& invocation) {
    return Fail(invocation,
                std::string("not in this Windows build, made without a PO library (scripts/gettextpo-windows "
                            "builds one): run 'ilanguage ") +
                    invocation.command->name + "' of the Linux build (message files are the same on both)");
}

const char* const kHelp = "in the Linux build only (PO files through libgettextpo, which Windows lacks)";

}  // namespace

void AddPoCommands(std::vector<Command>& commands) {
    commands.push_back({"export",
                        "BASE [TRANSLATION]",
                        kHelp,
                        "always, on Windows",
                        1,
                        kAny,
                        {{"--po", nullptr, "the format: PO"}, {"--language", "LL", "the translation's language code"}},
                        runMissing});

    commands.push_back({"import",
                        "FILE.po",
                        kHelp,
                        "always, on Windows",
                        1,
                        kAny,
                        {{"--keep-fuzzy", nullptr, "write fuzzy entries too"}},
                        runMissing});
}

}  // namespace ilanguage
