// ilanguage path rel and abs: relative and absolute paths against the folder
// of a reference path.
#include "CQelMSGFileCtrl.h"
#include "Command.h"
#include "Output.h"

namespace ilanguage {

using Conversion = bool (*)(CString, CString, CString&);

namespace {

// Converts a path against a reference path in either direction, with one routine for both
// commands. runRel and runAbs differ only in the conversion function and the failure sentence they
// pass in. The reference is the first operand both on the command line and in the call. A failed
// conversion still gives a JSON answer when asked for one, and then the error as well.
int convert(const Invocation& invocation, Conversion conversion, const char* failure) {
    CString reference = Argument(invocation.operands[0]);
    CString path = Argument(invocation.operands[1]);
    CString result;
    bool converted = conversion(reference, path, result);
    if (invocation.Has("--json")) {
        nlohmann::json answer;
        PutName(answer, "reference", reference);
        PutName(answer, "path", path);
        // The result is read only after a successful conversion. On failure the key stays in the
        // object as null, so a reader can count on finding it.
        if (converted)
            PutName(answer, "result", result);
        else
            answer["result"] = nullptr;
        PrintJson(answer);
    } else if (converted) {
        PrintLine(NativeName(result));
    }
    // Without --json a failure prints no result line, so the message from Fail is the only sign
    // besides the status.
    return converted ? 0 : Fail(invocation, failure);
}

int runRel(const Invocation& invocation) {
    return convert(invocation, &CQelMSGFileCtrl::GetAbsoluteToRelativePath,
                   "no relative path (another drive or share, or longer than 259 characters)");
}

// The limit of 259 characters matches Windows' MAX_PATH of 260, which counts the terminating null.
int runAbs(const Invocation& invocation) {
    return convert(invocation, &CQelMSGFileCtrl::GetRelativeToAbsolutePath,
                   "the joined path is longer than 259 characters");
}

}  // namespace

void AddPathRelCommands(std::vector<Command>& commands) {
    commands.push_back(
        {"path rel",
         "REFERENCE TARGET",
         "TARGET relative to the folder of REFERENCE (C:\\a\\b\\file.txt gives C:\\a\\b)",
         "when there is none (another drive or share, or 260 characters or more)",
         2,
         2,
         {{"--json", nullptr, "one JSON object {reference, path, result} instead (result null when there is none)"}},
         runRel});

    commands.push_back(
        {"path abs",
         "REFERENCE PATH",
         "PATH resolved against the folder of REFERENCE, \".\" and \"..\" steps removed; an absolute PATH as it is",
         "when the joined path is 260 characters or more",
         2,
         2,
         {{"--json", nullptr, "one JSON object {reference, path, result} instead (result null when there is none)"}},
         runAbs});
}

}  // namespace ilanguage
