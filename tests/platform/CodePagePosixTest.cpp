// The code-page stand-ins in a locale whose codeset no converter knows (one
// made with localedef): both directions fail.
#include "TestSupport.h"
#include "ThreadLocale.h"

#include "CodePage.h"

namespace {

class CodePageUnknownCodesetTest : public testsupport::TempDirTest {};

TEST_F(CodePageUnknownCodesetTest, ACodesetTheConverterLacksFailsBothWays) {
    testsupport::ThreadLocale scope = testsupport::LocaleWithUnknownCodeset(m_dir);
    ASSERT_TRUE(scope.ok());
    char narrow[8];
    WCHAR wide[8];
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, u"a", -1, narrow, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MultiByteToWideChar(CP_THREAD_ACP, 0, "a", -1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
