// Builds only when the library's headers and link interface arrive through
// the one target name.
#include "CQelMSGFileCtrl.h"
#include "CQelMSGParser.h"

#include <cstdio>

int main() {
    CString text(u"linked");
    TEXT_ENCODING encoding = TEXT_ENCODING_NONE;
    bool opened = CQelMSGFileCtrl::GetTextFileEncodingInfo(u"/nonexistent/file", encoding);
    std::printf("%s %d %d\n", text.ToUtf8().c_str(), opened ? 1 : 0, static_cast<int>(encoding));
    return opened ? 1 : 0;
}
