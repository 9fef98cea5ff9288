// The command's entry on POSIX: arguments are native names as they are.
#include "SystemFiles.h"

int main(int argc, char** argv) { return ilanguage::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc)); }
