// On Windows a device name (NUL, COM1) names no file in any folder: the
// library refuses it as a special file instead of reading or copying it.
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"
#include "CQelMSGParser.h"

#include <windows.h>

namespace {

class WindowsDevicesTest : public testsupport::TempDirTest {};

TEST_F(WindowsDevicesTest, ADeviceIsNoFileToReadOrCopy) {
    for (const wchar_t* device : {L"NUL", L"COM1"}) {
        SCOPED_TRACE(testing::PrintToString(CString(device).ToUtf8()));
        ::SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(CQelMSGFileCtrl::CopyFileW(device, Path("copy.txt")));
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
        EXPECT_FALSE(std::filesystem::exists(m_dir / "copy.txt"));
        CQelMSGParser parser;
        parser.AddPath(device);
        parser.Load();
        EXPECT_EQ(parser.GetValue(CString(L"A")), CString(L"A : 미등록 문자열"));
    }
}

}  // namespace
