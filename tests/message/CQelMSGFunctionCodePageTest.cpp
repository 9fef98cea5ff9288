// CQelMSGFunction's conversions in the thread's code page: on Linux the
// thread locale's codeset (iconv), on Windows the thread locale's ANSI code
// page (the system's own conversion, under Wine in the tests).
#include "TestSupport.h"
#include "ThreadCodePage.h"

#include "CQelMSGFunction.h"
#include "WideUnits.h"

#include <string>
#include <thread>

namespace {

using testsupport::kAsciiCodePage;
using testsupport::kKoreanCodePage;
using testsupport::kUtf8CodePage;
using testsupport::kWindows;
using testsupport::Printable;
using testsupport::ThreadCodePage;

std::string Hex(const char* bytes) { return bytes == nullptr ? "(null)" : testsupport::Hex(bytes); }
std::string Wide(const WCHAR* text) { return text == nullptr ? "(null)" : Printable(AsUnits(text)); }

struct ConversionCase {
    testsupport::CodePageName codePage;
    std::u16string wide;
    std::string narrow;
};

// Each case both ways: the narrow form of the wide text, and back.
TEST(CQelMSGFunctionTest, ConvertsBothWaysInTheThreadCodePage) {
    const ConversionCase cases[] = {
        {kUtf8CodePage, u"", ""},
        {kUtf8CodePage, u"Open", "Open"},
        // Three bytes a unit, more than two: the buffer is sized to the text.
        {kUtf8CodePage, u"한글", "\xED\x95\x9C\xEA\xB8\x80"},
        {kUtf8CodePage, u"파일 없음", "\xED\x8C\x8C\xEC\x9D\xBC \xEC\x97\x86\xEC\x9D\x8C"},
        {kUtf8CodePage, u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {kKoreanCodePage, u"", ""},
        {kKoreanCodePage, u"한글", "\xC7\xD1\xB1\xDB"},
        {kKoreanCodePage, u"File 열기", "File \xBF\xAD\xB1\xE2"},
        {kKoreanCodePage, u"A€", "A\xA2\xE6"},
        {kAsciiCodePage, u"Open", "Open"},
    };
    for (const ConversionCase& c : cases) {
        ThreadCodePage scope(c.codePage);
        if (!scope.Exists()) continue;
        ASSERT_CODE_PAGE(scope);
        EXPECT_EQ(Hex(CQelMSGFunction::ConvertW2A(AsWide(c.wide.c_str()))), Hex(c.narrow.c_str()))
            << c.codePage.posixLocale << " " << Printable(c.wide);
        EXPECT_EQ(Wide(CQelMSGFunction::ConvertA2W(c.narrow.c_str())), Printable(c.wide))
            << c.codePage.posixLocale << " " << Hex(c.narrow.c_str());
    }
}

TEST(CQelMSGFunctionTest, CharactersTheCodePageLacksBecomeQuestionMarks) {
    {
        ThreadCodePage korean(kKoreanCodePage);
        ASSERT_CODE_PAGE(korean);
        // Windows first maps a letter by its best-fit table (é to e), which
        // iconv has not, and gives a character outside the basic plane a
        // question mark for each of its two units.
        EXPECT_EQ(Hex(CQelMSGFunction::ConvertW2A(AsWide(u"café 한"))),
                  Hex(kWindows ? "cafe \xC7\xD1" : "caf? \xC7\xD1"));
        EXPECT_EQ(Hex(CQelMSGFunction::ConvertW2A(AsWide(u"ก"))), Hex("?"));
        EXPECT_EQ(Hex(CQelMSGFunction::ConvertW2A(AsWide(u"x\xD83D\xDE00y"))), Hex(kWindows ? "x??y" : "x?y"));
    }
    ThreadCodePage ascii(kAsciiCodePage);
    ASSERT_CODE_PAGE(ascii);
    EXPECT_EQ(Hex(CQelMSGFunction::ConvertW2A(AsWide(u"한글"))), Hex("??"));
}

TEST(CQelMSGFunctionTest, NullGivesNull) {
    EXPECT_EQ(CQelMSGFunction::ConvertA2W(nullptr), nullptr);
    EXPECT_EQ(CQelMSGFunction::ConvertW2A(nullptr), nullptr);
}

TEST(CQelMSGFunctionTest, TheResultStaysUntilTheSameThreadConvertsAgain) {
    const char* mine = CQelMSGFunction::ConvertW2A(AsWide(u"mine"));
    const WCHAR* mineWide = CQelMSGFunction::ConvertA2W("wide");
    std::string theirs;
    std::thread other([&] { theirs = CQelMSGFunction::ConvertW2A(AsWide(u"theirs, and longer than mine")); });
    other.join();
    EXPECT_EQ(theirs, "theirs, and longer than mine");
    EXPECT_STREQ(mine, "mine");
    EXPECT_EQ(Wide(mineWide), "wide") << "the other direction has its own buffer";
    EXPECT_STREQ(CQelMSGFunction::ConvertW2A(AsWide(u"next")), "next");
}

}  // namespace
