// ilanguage name: file names checked for and cleaned of forbidden characters.
#include "CQelMSGFileCtrl.h"
#include "Command.h"

#include <cstdio>

namespace ilanguage {

static int runCheck(const CString& name) {
    bool valid = CQelMSGFileCtrl::ValidateFileName(name);
    std::printf("%s\n", valid ? "valid" : "not valid");
    return valid ? 0 : 1;
}

static int runClean(const CString& name) {
    std::printf("%s\n", CQelMSGFileCtrl::GetValidFileName(name).ToUtf8().c_str());
    return 0;
}

static int runName(const Args& args) {
    if (args.size() != 2 || (args[0] != "check" && args[0] != "clean"))
        return Usage("name: expects 'check NAME' or 'clean NAME'");
    CString name = CString::FromUtf8(args[1]);
    return args[0] == "check" ? runCheck(name) : runClean(name);
}

static const bool registered = RegisterCommand(
    {"name", "(check | clean) NAME",
     "check: exit 1 when NAME holds one of / * \\ ? \" < > |; clean: NAME with each of them made a space", runName});

}  // namespace ilanguage
