// What the command asks of the system it runs on, written once for POSIX
// (posix/) and once for Windows (win32/): standard output made ready,
// standard input copied into a file, a scratch file, and the entry point.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace ilanguage {

// Makes standard output ready for the command's bytes; false when it was
// closed at start (its number is then held, so that no file the command
// opens becomes its output).
bool PrepareStandardOutput();
// Standard input copied into a new file of the command's own; its native
// name, or "" when the copy cannot be made.
std::string CopyStandardInput();
// Removes the copy CopyStandardInput made.
void RemoveStandardInputCopy(const std::string& name);
// A file for reading and writing, removed when it is closed; null when
// none can be made.
std::FILE* OpenScratchFile();

// The command line after the program's name, as native names; the exit status.
int RunCommandLine(const std::vector<std::string>& args);

}  // namespace ilanguage
