// The sub-commands of "ilanguage path": each tools/Cmd*.cpp that adds one
// registers it here, as top-level commands register with RegisterCommand.
#pragma once

#include "Command.h"

namespace ilanguage {

// name is the word after "ilanguage path"; run gets the arguments after it.
// Returns true so it can initialise a static.
bool RegisterPathCommand(const Command& command);

}  // namespace ilanguage
