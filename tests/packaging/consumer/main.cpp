// A host as a user writes one: registers the message file it is given, loads
// it and prints a text, a path piece and whether the framework side knows the
// library's language object, so that both libraries must load and link. It
// builds for Linux and Windows alike: AsWide gives u"..." as WCHAR texts.
#include "CQelMSGFileCtrl.h"
#include "CQelMSGFunction.h"
#include "ILanguageLib.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    CQelMSGFunction::AddFile(CString::FromUtf8(argv[1]));
    CQelMSGFunction::LoadFile();
    CQelMSGFileCtrl path(AsWide(u"C:\\dir\\linked.txt"));
    std::printf("%s|%s|%s\n", CQelMSGFunction::GetValue(AsWide(u"MENU_FILE_OPEN")).ToUtf8().c_str(),
                path.GetFileExt().ToUtf8().c_str(),
                qel::link::GetLanguageLib() == nullptr ? "no language object" : "language object known");
    return 0;
}
