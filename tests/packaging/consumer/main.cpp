// Builds only when the library's headers and link interface arrive through
// the one target name.
#include "CQelMSGFileCtrl.h"
#include "CQelMSGParser.h"

#include <cstdio>

int main() {
    CQelMSGFileCtrl path(u"C:\\dir\\linked.txt");
    std::printf("%s %s\n", path.GetFileName().ToUtf8().c_str(), path.GetFileExt().ToUtf8().c_str());
    return 0;
}
