// ilanguage name check and clean: file names checked for and cleaned of
// forbidden characters.
#include "CQelMSGFileCtrl.h"
#include "Command.h"
#include "Output.h"

namespace ilanguage {

namespace {

// Tests one file name, or prints a usable form of it, with the rules themselves left to
// CQelMSGFileCtrl. The check answers twice, in its output and in its exit status, while cleaning
// has no failing path.
int runCheck(const Invocation& invocation) {
    CString name = Argument(invocation.operands[0]);
    bool valid = CQelMSGFileCtrl::ValidateFileName(name);
    if (invocation.Has("--json")) {
        nlohmann::json result;
        PutName(result, "name", name);
        result["valid"] = valid;
        PrintJson(result);
    } else {
        PrintLine(valid ? "valid" : "not valid");
    }
    // A script can rely on the status alone: it is 1 for a name that is not valid, with --json as
    // well as without.
    return valid ? 0 : 1;
}

int runClean(const Invocation& invocation) {
    PrintLine(NativeName(CQelMSGFileCtrl::GetValidFileName(Argument(invocation.operands[0]))));
    return 0;
}

}  // namespace

void AddNameCommands(std::vector<Command>& commands) {
    commands.push_back({"name check",
                        "NAME",
                        "says whether NAME is a valid file name: none of / * \\ ? \" < > |",
                        "when NAME is not valid",
                        1,
                        1,
                        {{"--json", nullptr, "one JSON object {name, valid} instead"}},
                        runCheck});

    // The text "never" stands where other entries say when they fail, and it holds because
    // runClean returns 0 on its only path.
    commands.push_back(
        {"name clean", "NAME", "NAME with each of / * \\ ? \" < > | made a space", "never", 1, 1, {}, runClean});
}

}  // namespace ilanguage
