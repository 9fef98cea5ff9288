// On Windows the shell's own objects write shortcuts. Wine's Internet
// shortcut object has no shell-link interface, so a .url cannot be written
// there: the call must say so through the last error, not leave it at 0.
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"

#include <windows.h>

namespace {

class WindowsShortcutTest : public testsupport::TempDirTest {};

TEST_F(WindowsShortcutTest, AnInternetShortcutIsWrittenOrRefusedWithAReason) {
    CString shortcut = Backslashed("site.url");
    ::SetLastError(ERROR_SUCCESS);
    bool written = CQelMSGFileCtrl::CreateShortcut(L"https://example.com/", shortcut, nullptr, nullptr, nullptr, -1, 0,
                                                   SW_SHOWNORMAL);
    if (testsupport::RunsUnderWine()) {
        EXPECT_FALSE(written);
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
        EXPECT_FALSE(std::filesystem::exists(m_dir / "site.url"));
    } else {
        EXPECT_TRUE(written);
        EXPECT_TRUE(std::filesystem::exists(m_dir / "site.url"));
    }
}

}  // namespace
