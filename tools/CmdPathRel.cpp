// ilanguage path rel and abs: relative and absolute paths against the folder
// of a reference path.
#include "CQelMSGFileCtrl.h"
#include "PathCommands.h"

#include <cstdio>
#include <string>

namespace ilanguage {

using Conversion = bool (*)(CString, CString, CString&);

static int convert(const char* name, Conversion conversion, const char* failure, const Args& args) {
    if (args.size() != 2) return Usage(std::string("path ") + name + ": expects REFERENCE and a path");
    CString result;
    if (!conversion(CString::FromUtf8(args[0]), CString::FromUtf8(args[1]), result)) {
        std::fprintf(stderr, "ilanguage: path %s: %s\n", name, failure);
        return 1;
    }
    std::printf("%s\n", result.ToUtf8().c_str());
    return 0;
}

static int runRel(const Args& args) {
    return convert("rel", &CQelMSGFileCtrl::GetAbsoluteToRelativePath,
                   "no relative path (another drive or share, or longer than 259 characters)", args);
}

static int runAbs(const Args& args) {
    return convert("abs", &CQelMSGFileCtrl::GetRelativeToAbsolutePath, "the joined path is longer than 259 characters",
                   args);
}

static const bool relRegistered = RegisterPathCommand(
    {"rel", "REFERENCE TARGET",
     "TARGET relative to the folder of REFERENCE (C:\\a\\b\\file.txt gives C:\\a\\b); exit 1 when there is none",
     runRel});
static const bool absRegistered = RegisterPathCommand(
    {"abs", "REFERENCE PATH",
     "PATH resolved against the folder of REFERENCE, \".\" and \"..\" steps removed; an absolute PATH as it is",
     runAbs});

}  // namespace ilanguage
