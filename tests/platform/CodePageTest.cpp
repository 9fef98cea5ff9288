// The code-page stand-ins: conversions in the calling thread's codeset,
// sizes, failures and the per-thread last error.
#include "TestSupport.h"
#include "ThreadLocale.h"

#include "CodePage.h"
#include "WinBool.h"

#include <functional>
#include <string>
#include <thread>

namespace {

using testsupport::Printable;
using testsupport::ThreadLocale;

using testsupport::Hex;

// The whole text with its NUL through a buffer of the size asked for first.
std::string ToNarrow(const std::u16string& text, bool* usedDefault = nullptr) {
    int needed = WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (needed == 0) return "<failed>";
    std::string out(static_cast<std::size_t>(needed), '\x7F');
    BOOL used = FALSE;
    int written = WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, out.data(), needed, nullptr, &used);
    if (written != needed || out.back() != '\0') return "<bad count>";
    if (usedDefault != nullptr) *usedDefault = used == TRUE;
    out.pop_back();
    return out;
}

std::u16string ToWide(const std::string& text) {
    int needed = MultiByteToWideChar(CP_THREAD_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (needed == 0) return u"<failed>";
    std::u16string out(static_cast<std::size_t>(needed), u'\x7F');
    int written = MultiByteToWideChar(CP_THREAD_ACP, 0, text.c_str(), -1, out.data(), needed);
    if (written != needed || out.back() != u'\0') return u"<bad count>";
    out.pop_back();
    return out;
}

struct NarrowCase {
    const char* locale;
    std::u16string wide;
    std::string narrow;
    bool usedDefault;
};

TEST(CodePageTest, WideToNarrowFollowsTheThreadLocale) {
    const NarrowCase cases[] = {
        {"C.UTF-8", u"abc", "abc", false},
        {"C.UTF-8", u"한글", "\xED\x95\x9C\xEA\xB8\x80", false},
        {"C.UTF-8", u"\xD83D\xDE00", "\xF0\x9F\x98\x80", false},
        {"C.UTF-8",
         u"a\xD800"
         u"b",
         "a?b", true},  // a lone surrogate
        {"C.UTF-8", u"a\xDC00", "a?", true},
        {"ko_KR.EUC-KR", u"한글", "\xC7\xD1\xB1\xDB", false},
        {"ko_KR.EUC-KR", u"A€", "A\xA2\xE6", false},
        {"ko_KR.EUC-KR", u"café", "caf?", true},
        {"ko_KR.EUC-KR", u"x\xD83D\xDE00y", "x?y", true},  // one substitute for the pair
        {"ko_KR.EUC-KR",
         u"a\xDB40\xDC20"
         u"b\xDB40\xDC7F",
         "a?b?", true},  // tag characters
        {"C.UTF-8", u"a\xDB40\xDC20", "a\xF3\xA0\x80\xA0", false},
        {"C", u"한 b", "? b", true},
    };
    for (const NarrowCase& c : cases) {
        ThreadLocale scope(c.locale);
        ASSERT_LOCALE(scope);
        bool used = !c.usedDefault;
        EXPECT_EQ(Hex(ToNarrow(c.wide, &used)), Hex(c.narrow)) << c.locale << " " << Printable(c.wide);
        EXPECT_EQ(used, c.usedDefault) << c.locale << " " << Printable(c.wide);
    }
}

struct WideCase {
    const char* locale;
    std::string narrow;
    std::u16string wide;
};

TEST(CodePageTest, NarrowToWideFollowsTheThreadLocale) {
    const WideCase cases[] = {
        {"C.UTF-8", "abc", u"abc"},
        {"C.UTF-8", "\xED\x95\x9C\xEA\xB8\x80", u"한글"},
        {"C.UTF-8", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"C.UTF-8",
         "a\xFF"
         "b",
         u"a\xFFFD"
         u"b"},
        {"C.UTF-8", "a\xED\x95", u"a\xFFFD\xFFFD"},  // cut short at the end
        {"ko_KR.EUC-KR", "\xC7\xD1\xB1\xDB", u"한글"},
        {"ko_KR.EUC-KR", "A\xA2\xE6", u"A€"},
    };
    for (const WideCase& c : cases) {
        ThreadLocale scope(c.locale);
        ASSERT_LOCALE(scope);
        EXPECT_EQ(Printable(ToWide(c.narrow)), Printable(c.wide)) << c.locale << " " << Hex(c.narrow);
    }
}

TEST(CodePageTest, ExplicitLengthsConvertExactlyThatMuchWithoutANul) {
    ThreadLocale scope("C.UTF-8");
    ASSERT_LOCALE(scope);
    char narrow[8] = "zzzzzzz";
    EXPECT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, u"한글", 1, narrow, 8, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(narrow, 4), "\xED\x95\x9Cz");
    WCHAR wide[4] = {u'z', u'z', u'z', u'z'};
    EXPECT_EQ(MultiByteToWideChar(CP_THREAD_ACP, 0, "abc", 2, wide, 4), 2);
    EXPECT_EQ(std::u16string(wide, 3), u"abz");
}

TEST(CodePageTest, TooSmallABufferFailsWithInsufficientBuffer) {
    ThreadLocale scope("C.UTF-8");
    ASSERT_LOCALE(scope);
    char narrow[7];
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, u"한글", -1, narrow, 6, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, u"한글", -1, narrow, 7, nullptr, nullptr), 7);
    WCHAR wide[2];
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MultiByteToWideChar(CP_THREAD_ACP, 0, "ab", -1, wide, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(CodePageTest, AGivenDefaultCharacterReplacesTheUnrepresentable) {
    ThreadLocale scope("ko_KR.EUC-KR");
    ASSERT_LOCALE(scope);
    char narrow[8] = {};
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, u"é한", -1, narrow, 8, "*", &used), 4);
    EXPECT_EQ(std::string(narrow), "*\xC7\xD1");
    EXPECT_EQ(used, TRUE);
}

struct BadCall {
    const char* what;
    std::function<int()> call;
    DWORD error;
};

TEST(CodePageTest, BadArgumentsFailWithTheirError) {
    char narrow[8];
    WCHAR wide[8];
    const BadCall cases[] = {
        {"flags", [&] { return WideCharToMultiByte(CP_THREAD_ACP, 1, u"a", -1, narrow, 8, nullptr, nullptr); },
         ERROR_INVALID_FLAGS},
        {"code page", [&] { return WideCharToMultiByte(65001, 0, u"a", -1, narrow, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"null text", [&] { return WideCharToMultiByte(CP_THREAD_ACP, 0, nullptr, -1, narrow, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"zero length", [&] { return WideCharToMultiByte(CP_THREAD_ACP, 0, u"a", 0, narrow, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"null buffer", [&] { return WideCharToMultiByte(CP_THREAD_ACP, 0, u"a", -1, nullptr, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"wide flags", [&] { return MultiByteToWideChar(CP_THREAD_ACP, 2, "a", -1, wide, 8); }, ERROR_INVALID_FLAGS},
        {"wide code page", [&] { return MultiByteToWideChar(0, 0, "a", -1, wide, 8); }, ERROR_INVALID_PARAMETER},
        {"wide null text", [&] { return MultiByteToWideChar(CP_THREAD_ACP, 0, nullptr, -1, wide, 8); },
         ERROR_INVALID_PARAMETER},
        {"wide length", [&] { return MultiByteToWideChar(CP_THREAD_ACP, 0, "a", -2, wide, 8); },
         ERROR_INVALID_PARAMETER},
    };
    for (const BadCall& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

class CodePageUnknownCodesetTest : public testsupport::TempDirTest {};

TEST_F(CodePageUnknownCodesetTest, ACodesetTheConverterLacksFailsBothWays) {
    ThreadLocale scope = testsupport::LocaleWithUnknownCodeset(m_dir);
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

TEST(CodePageTest, EachThreadConvertsInItsOwnLocaleAndKeepsItsOwnError) {
    ThreadLocale scope("C.UTF-8");
    ASSERT_LOCALE(scope);
    SetLastError(1234);
    std::string korean;
    bool localeFound = false;
    DWORD otherError = 0;
    std::thread other([&] {
        ThreadLocale otherScope("ko_KR.EUC-KR");
        localeFound = otherScope.ok();
        korean = ToNarrow(u"한글");
        otherError = GetLastError();
    });
    other.join();
    ASSERT_TRUE(localeFound);
    EXPECT_EQ(Hex(korean), Hex("\xC7\xD1\xB1\xDB"));
    EXPECT_EQ(Hex(ToNarrow(u"한글")), Hex("\xED\x95\x9C\xEA\xB8\x80"));
    EXPECT_EQ(otherError, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), 1234u);
}

}  // namespace
