// Runs the built ilanguage program with the given arguments.
#pragma once

#include "RunProgram.h"

namespace toolrun {

using Run = testsupport::ProgramRun;

inline Run RunIlanguage(const std::vector<std::string>& args, const testsupport::ProgramSetup& setup = {}) {
    std::vector<std::string> command{ILANGUAGE_BINARY_DIR "/tools/ilanguage"};
    command.insert(command.end(), args.begin(), args.end());
    return testsupport::RunProgram(command, setup);
}

}  // namespace toolrun
