// On Windows the abbreviation measures with GDI on the host's device
// context: the font the host selected and the context's mapping mode.
#include "TestSupport.h"

#include "CDC.h"
#include "CQelMSGFileCtrl.h"

#include <windows.h>

namespace {

// A memory context with the system's fixed font, as a host's would be.
class WindowsAbbreviationTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_hdc = ::CreateCompatibleDC(nullptr);
        ASSERT_NE(m_hdc, nullptr);
        ::SelectObject(m_hdc, ::GetStockObject(SYSTEM_FIXED_FONT));
        ASSERT_TRUE(m_dc.Attach(m_hdc));
    }
    void TearDown() override {
        EXPECT_EQ(m_dc.Detach(), m_hdc);
        ::DeleteDC(m_hdc);
    }

    LONG Width(const CString& text) {
        SIZE size{};
        EXPECT_TRUE(::GetTextExtentPoint32W(m_hdc, text, text.GetLength(), &size));
        return size.cx;
    }

    HDC m_hdc = nullptr;
    CDC m_dc;
};

TEST_F(WindowsAbbreviationTest, TheTextFitsTheRectangleInTheSelectedFont) {
    CQelMSGFileCtrl path(L"C:\\Program Files\\Vendor\\Product\\Languages\\Korean\\messages.txt");
    CString full = path.GetFilePathNameExt();
    for (LONG width : {Width(full), Width(full) - 1, Width(full) / 2, Width(L"messages.txt")}) {
        SCOPED_TRACE(width);
        RECT rect{0, 0, width, 20};
        CString shown = path.GetAbbPathNameExt(&m_dc, &rect);
        EXPECT_LE(Width(shown), width);
        if (width < Width(full)) {
            EXPECT_TRUE(shown.Find(L"...") != -1 || shown == path.GetFileNameExt()) << shown.ToUtf8();
        } else {
            EXPECT_EQ(shown.ToUtf8(), full.ToUtf8());
        }
    }
}

// A font is given in logical units, so under a scale of two device units to
// one logical unit the same text is twice as wide on the device: the measure
// must be taken to device units (LPtoDP) before it is held against the
// rectangle, which is in device units.
TEST_F(WindowsAbbreviationTest, AScaledContextMeasuresInDeviceUnits) {
    CQelMSGFileCtrl path(L"C:\\a\\bb\\ccc\\dddd\\eeeee\\name.txt");
    CString full = path.GetFilePathNameExt();
    RECT rect{0, 0, Width(full), 20};
    EXPECT_EQ(path.GetAbbPathNameExt(&m_dc, &rect).ToUtf8(), full.ToUtf8()) << "1:1, the whole path fits";
    ::SetMapMode(m_hdc, MM_ANISOTROPIC);
    ::SetWindowExtEx(m_hdc, 1, 1, nullptr);
    ::SetViewportExtEx(m_hdc, 2, 2, nullptr);
    CString shown = path.GetAbbPathNameExt(&m_dc, &rect);
    EXPECT_NE(shown.ToUtf8(), full.ToUtf8());
    EXPECT_LE(2 * Width(shown), rect.right) << shown.ToUtf8();
}

}  // namespace
