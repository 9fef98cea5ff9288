// A Windows host includes <windows.h> before the library's headers: they
// take its types as their own.
#include <windows.h>

#include "CArray.h"
#include "CDC.h"
#include "CFileFind.h"
#include "CFileStatus.h"
#include "CQelMSGFileCtrl.h"
#include "CQelMSGFunction.h"
#include "CQelMSGInfo.h"
#include "CQelMSGParser.h"
#include "CString.h"
#include "LastError.h"
#include "WideUnits.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

TEST(WindowsHeadersTest, TheSystemsHeadersFirst) {
    CQelMSGFileCtrl path(L"C:\\dir\\name.txt");
    EXPECT_EQ(path.GetFileName(), L"name");
    ::SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "one last error, kernel32's";
    static_assert(std::is_same_v<WCHAR, wchar_t>, "WCHAR is the SDK's");
}

}  // namespace
