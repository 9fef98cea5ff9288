// Writes a .lnk with CreateShortcut into the folder given, so that lnkinfo
// on Linux reads what the shell's link object wrote on Windows. (Wine's
// Internet shortcut object has no IShellLinkW, so no .url is made here.)
#include "CQelMSGFileCtrl.h"
#include "CString.h"
#include "LastError.h"

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: write_shortcuts FOLDER\n", stderr);
        return 2;
    }
    CString folder(argv[1]);
    bool link = CQelMSGFileCtrl::CreateShortcut(L"C:\\windows\\notepad.exe", folder + L"\\notepad.lnk", L"The editor",
                                                L"/a readme.txt", L"C:\\windows\\notepad.exe", 0, 0, 1);
    if (!link) std::fprintf(stderr, "CreateShortcut failed with error %lu\n", GetLastError());
    return link ? 0 : 1;
}
