// A Windows host includes the library's headers before <windows.h>: the
// system's header must still give the host all of itself.
#include "CQelMSGFileCtrl.h"
#include "CQelMSGFunction.h"
#include "CQelMSGParser.h"
#include "CString.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(WindowsHeadersTest, TheLibrarysHeadersFirst) {
    CString text(L"abc");
    text += u"def";  // a portable host's u"..." texts are taken too
    EXPECT_EQ(text, L"abcdef");
    EXPECT_NE(::GetModuleHandleW(nullptr), nullptr) << "the system's header gives all of itself";
}

}  // namespace
