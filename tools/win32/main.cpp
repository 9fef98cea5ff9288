// The command's entry on Windows: the UTF-16 command line, each argument
// turned into the native name the library reads back without loss.
#include "CString.h"
#include "SystemFiles.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(CString(argv[i]).ToNativeName());
    return ilanguage::RunCommandLine(args);
}
