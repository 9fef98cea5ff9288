// What the command asks of the system it runs on, written once for POSIX
// (posix/) and once for Windows (win32/): standard output made ready,
// standard input copied into a file, a scratch file, and the entry point.
#pragma once

#include <cstdint>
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

// A name for a file that a C library opens by name (libgettextpo), in a
// folder of the command's own, removed with the folder when the object goes;
// empty when none could be made. On Windows the name is plain ASCII, as
// that library opens names in the ANSI code page.
class NamedScratchFile {
public:
    NamedScratchFile();
    ~NamedScratchFile();
    NamedScratchFile(const NamedScratchFile&) = delete;
    NamedScratchFile& operator=(const NamedScratchFile&) = delete;
    const std::string& Name() const { return m_name; }

private:
    std::string m_folder;
    std::string m_name;
};

// Whether the file of this native name is a regular file, or there is
// nothing of that name: not a folder, a FIFO or a device, which a library
// reading by name would block on or misread.
bool IsRegularOrMissing(const std::string& native);

// When the file of this native name last changed, in seconds since 1970
// (UTC); 0 when that cannot be asked.
std::int64_t LastChangeTime(const std::string& native);

// The name by which a C library's fopen opens the file of this native
// name: the name itself where fopen takes it (POSIX, or plain ASCII on
// Windows), else the file copied into scratch; empty when that copy
// cannot be made.
std::string NameForFopen(const std::string& native, NamedScratchFile& scratch);

// The command line after the program's name, as native names; the exit status.
int RunCommandLine(const std::vector<std::string>& args);

}  // namespace ilanguage
