// The code-page conversions: conversions in the calling thread's code page,
// sizes, failures and the per-thread last error. On Linux they are the
// stand-ins (iconv in the thread locale's codeset), on Windows the system's
// own, under Wine in the tests; each case says where Windows answers
// otherwise.
#include "TestSupport.h"
#include "ThreadCodePage.h"

#include "CodePage.h"
#include "WideUnits.h"
#include "WinBool.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

using testsupport::Hex;
using testsupport::Printable;
using testsupport::ThreadCodePage;

using testsupport::kAsciiCodePage;
using testsupport::kKoreanCodePage;
using testsupport::kUtf8CodePage;
using testsupport::kWindows;

// The whole text with its NUL through a buffer of the size asked for first.
std::string ToNarrow(const std::u16string& text, bool* usedDefault = nullptr) {
    // With no buffer and a size of 0 the call only measures. The length -1 means the text up to
    // and including its NUL, so the count covers that too.
    int needed = WideCharToMultiByte(CP_THREAD_ACP, 0, AsWide(text.c_str()), -1, nullptr, 0, nullptr, nullptr);
    if (needed == 0) return "<failed>";
    // The filler is not a NUL, so a NUL found in the last place must have been written by the
    // conversion.
    std::string out(static_cast<std::size_t>(needed), '\x7F');
    BOOL used = FALSE;
    int written = WideCharToMultiByte(CP_THREAD_ACP, 0, AsWide(text.c_str()), -1, out.data(), needed, nullptr, &used);
    // Failures come back as marker texts, so the caller's comparison shows them next to the
    // expected value instead of ending the test here.
    if (written != needed || out.back() != '\0') return "<bad count>";
    if (usedDefault != nullptr) *usedDefault = used == TRUE;
    // The NUL was counted and written as content of the string, so it is taken off before the text
    // is compared.
    out.pop_back();
    return out;
}

// This is the way back with the same two calls, but the sizes now count UTF-16 units instead of
// bytes.
std::u16string ToWide(const std::string& text) {
    int needed = MultiByteToWideChar(CP_THREAD_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (needed == 0) return u"<failed>";
    std::u16string out(static_cast<std::size_t>(needed), u'\x7F');
    int written = MultiByteToWideChar(CP_THREAD_ACP, 0, text.c_str(), -1, AsWide(out.data()), needed);
    if (written != needed || out.back() != u'\0') return u"<bad count>";
    out.pop_back();
    return out;
}

struct NarrowCase {
    testsupport::CodePageName codePage;
    std::u16string wide;
    std::string narrow;
    bool usedDefault;
};

TEST(CodePageTest, WideToNarrowFollowsTheThreadCodePage) {
    const NarrowCase cases[] = {
        {kUtf8CodePage, u"abc", "abc", false},
        {kUtf8CodePage, u"한글", "\xED\x95\x9C\xEA\xB8\x80", false},
        {kUtf8CodePage, u"\xD83D\xDE00", "\xF0\x9F\x98\x80", false},
        {kUtf8CodePage,
         u"a\xD800"
         u"b",
         "a?b", true},  // a lone surrogate
        {kUtf8CodePage, u"a\xDC00", "a?", true},
        {kUtf8CodePage, u"a\xDB40\xDC20", "a\xF3\xA0\x80\xA0", false},
        {kKoreanCodePage, u"한글", "\xC7\xD1\xB1\xDB", false},
        {kKoreanCodePage, u"A€", "A\xA2\xE6", false},
        // Windows takes a near letter from its best-fit table first.
        {kKoreanCodePage, u"café", kWindows ? "cafe" : "caf?", !kWindows},
        // Windows gives each unit of a character outside the basic plane its
        // own substitute; the stand-in one for the character.
        {kKoreanCodePage, u"x\xD83D\xDE00y", kWindows ? "x??y" : "x?y", true},
        {kKoreanCodePage,
         u"a\xDB40\xDC20"
         u"b\xDB40\xDC7F",
         kWindows ? "a??b??" : "a?b?", true},  // tag characters
        {kAsciiCodePage, u"한 b", "? b", true},
    };
    for (const NarrowCase& c : cases) {
        // The scope is made inside the loop, so each row runs in its own code page, and a row
        // whose page does not exist is passed over without stopping the others.
        ThreadCodePage scope(c.codePage);
        if (!scope.Exists()) continue;
        ASSERT_CODE_PAGE(scope);
        // The flag starts as the opposite of what is expected, so a conversion that fails or never
        // reports it cannot pass by chance.
        bool used = !c.usedDefault;
        EXPECT_EQ(Hex(ToNarrow(c.wide, &used)), Hex(c.narrow)) << c.codePage.posixLocale << " " << Printable(c.wide);
        EXPECT_EQ(used, c.usedDefault) << c.codePage.posixLocale << " " << Printable(c.wide);
    }
}

struct WideCase {
    testsupport::CodePageName codePage;
    std::string narrow;
    std::u16string wide;
};

TEST(CodePageTest, NarrowToWideFollowsTheThreadCodePage) {
    // The cut sequence ED 95 gives two U+FFFD here, one for each byte, whereas CString::FromUtf8
    // gives one for a cut sequence. The two decoders are not interchangeable on bad input.
    const WideCase cases[] = {
        {kUtf8CodePage, "abc", u"abc"},
        {kUtf8CodePage, "\xED\x95\x9C\xEA\xB8\x80", u"한글"},
        {kUtf8CodePage, "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {kUtf8CodePage,
         "a\xFF"
         "b",
         u"a\xFFFD"
         u"b"},
        {kUtf8CodePage, "a\xED\x95", u"a\xFFFD\xFFFD"},  // cut short at the end
        {kKoreanCodePage, "\xC7\xD1\xB1\xDB", u"한글"},
        {kKoreanCodePage, "A\xA2\xE6", u"A€"},
    };
    for (const WideCase& c : cases) {
        ThreadCodePage scope(c.codePage);
        if (!scope.Exists()) continue;
        ASSERT_CODE_PAGE(scope);
        // Both sides are made printable first, so a mismatch shows readable units in the message.
        EXPECT_EQ(Printable(ToWide(c.narrow)), Printable(c.wide)) << c.codePage.posixLocale << " " << Hex(c.narrow);
    }
}

TEST(CodePageTest, ExplicitLengthsConvertExactlyThatMuchWithoutANul) {
    ThreadCodePage scope(kKoreanCodePage);
    ASSERT_CODE_PAGE(scope);
    // The z filler shows where the writing stopped. One unit of Korean text becomes the two bytes
    // C7 D1, and the third byte has to be z still: with an explicit length no NUL is added.
    char narrow[8] = "zzzzzzz";
    EXPECT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, AsWide(u"한글"), 1, narrow, 8, nullptr, nullptr), 2);
    EXPECT_EQ(Hex(std::string(narrow, 3)), Hex("\xC7\xD1z"));
    WCHAR wide[4] = {L'z', L'z', L'z', L'z'};
    EXPECT_EQ(MultiByteToWideChar(CP_THREAD_ACP, 0, "abc", 2, wide, 4), 2);
    EXPECT_EQ(Printable(std::u16string(AsUnits(wide), 3)), Printable(u"abz"));
}

TEST(CodePageTest, TooSmallABufferFailsWithInsufficientBuffer) {
    ThreadCodePage scope(kKoreanCodePage);
    ASSERT_CODE_PAGE(scope);
    // The two letters take two bytes each and the NUL one, so 5 is the exact need. A size of 4
    // would hold the letters and fails only because of the NUL.
    char narrow[5];
    // The last error is set to a known value before the call, so what is read afterwards can only
    // come from this failure.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, AsWide(u"한글"), -1, narrow, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, AsWide(u"한글"), -1, narrow, 5, nullptr, nullptr), 5);
    // Two letters and the NUL need three units, one more than there is room for.
    WCHAR wide[2];
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MultiByteToWideChar(CP_THREAD_ACP, 0, "ab", -1, wide, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(CodePageTest, AGivenDefaultCharacterReplacesTheUnrepresentable) {
    ThreadCodePage scope(kKoreanCodePage);
    ASSERT_CODE_PAGE(scope);
    char narrow[8] = {};
    BOOL used = FALSE;
    // The Thai letter has no place in the Korean code page and becomes the given "*". The count is
    // 1 for it, 2 for the Korean letter and 1 for the NUL, 4 in all.
    EXPECT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, AsWide(u"ก한"), -1, narrow, 8, "*", &used), 4);
    EXPECT_EQ(Hex(narrow), Hex("*\xC7\xD1"));
    EXPECT_EQ(used, TRUE);
}

// What Windows does with a call the stand-in refuses.
enum class OnWindows { kSame, kConverts, kNotChecked };

// The error is the one expected wherever the call is refused; it is not looked at in rows where
// Windows converts instead.
struct BadCall {
    const char* what;
    std::function<int()> call;
    DWORD error;
    OnWindows windows;
};

TEST(CodePageTest, BadArgumentsFailWithTheirError) {
    char narrow[8];
    WCHAR wide[8];
    const WCHAR* a = AsWide(u"a");
    // The calls are stored as functions and made later in the loop, so that the last error can be
    // reset right before each of them. They hold the local buffers by reference and must not
    // outlive the test.
    const BadCall cases[] = {
        {"flags", [&] { return WideCharToMultiByte(CP_THREAD_ACP, 1, a, -1, narrow, 8, nullptr, nullptr); },
         ERROR_INVALID_FLAGS, OnWindows::kSame},
        // The stand-in converts in the thread's code page alone.
        {"code page", [&] { return WideCharToMultiByte(65001, 0, a, -1, narrow, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER, OnWindows::kConverts},
        {"null text", [&] { return WideCharToMultiByte(CP_THREAD_ACP, 0, nullptr, -1, narrow, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER, OnWindows::kSame},
        {"zero length", [&] { return WideCharToMultiByte(CP_THREAD_ACP, 0, a, 0, narrow, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER, OnWindows::kSame},
        {"null buffer", [&] { return WideCharToMultiByte(CP_THREAD_ACP, 0, a, -1, nullptr, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER, OnWindows::kSame},
        // MB_COMPOSITE and the ANSI code page, which the stand-in does not take.
        {"wide flags", [&] { return MultiByteToWideChar(CP_THREAD_ACP, 2, "a", -1, wide, 8); }, ERROR_INVALID_FLAGS,
         OnWindows::kConverts},
        {"wide code page", [&] { return MultiByteToWideChar(0, 0, "a", -1, wide, 8); }, ERROR_INVALID_PARAMETER,
         OnWindows::kConverts},
        {"wide null text", [&] { return MultiByteToWideChar(CP_THREAD_ACP, 0, nullptr, -1, wide, 8); },
         ERROR_INVALID_PARAMETER, OnWindows::kSame},
        // Wine reads any negative length as -1; Windows documents -1 alone.
        {"wide length", [&] { return MultiByteToWideChar(CP_THREAD_ACP, 0, "a", -2, wide, 8); },
         ERROR_INVALID_PARAMETER, OnWindows::kNotChecked},
    };
    for (const BadCall& c : cases) {
        SetLastError(ERROR_SUCCESS);
        if (kWindows && c.windows == OnWindows::kNotChecked) continue;
        if (kWindows && c.windows == OnWindows::kConverts) {
            // The count of 2 is the letter and its NUL.
            EXPECT_EQ(c.call(), 2) << c.what << ": Windows converts it";
            continue;
        }
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

TEST(CodePageTest, EachThreadConvertsInItsOwnCodePageAndKeepsItsOwnError) {
    ThreadCodePage scope(kAsciiCodePage);
    ASSERT_CODE_PAGE(scope);
    // These plain variables are written by the other thread and read here only after the join,
    // which makes its writes visible. The two flags are atomic because both threads use them while
    // running.
    std::string korean;
    bool found = false;
    DWORD otherError = 0;
    std::atomic<bool> go{false};
    std::atomic<bool> failed{false};
    std::thread other([&] {
        ThreadCodePage otherScope(kKoreanCodePage);
        found = otherScope.ok();
        korean = ToNarrow(u"한글");
        // The other thread waits here until this one has stored its own error value; failing
        // earlier would prove nothing, as the value would then be set after the failure.
        while (!go) {
        }
        // Two bytes hold the first letter only, so the conversion, which needs five, has to fail.
        char tooSmall[2];
        WideCharToMultiByte(CP_THREAD_ACP, 0, AsWide(u"한글"), -1, tooSmall, 2, nullptr, nullptr);
        // The error is read at once, on the thread that failed, since no other thread can see it.
        otherError = GetLastError();
        failed = true;
    });
    // Only spinning between the two: starting and joining a thread may set
    // the last error on Windows.
    SetLastError(1234);
    go = true;
    while (!failed) {
    }
    // The value is taken before the join, which might itself change it.
    DWORD mine = GetLastError();
    other.join();
    EXPECT_EQ(mine, 1234u) << "the other thread's failure leaves this one's error alone";
    // This check comes after the join because it can leave the test early, and destroying a thread
    // that is still joinable ends the program.
    ASSERT_TRUE(found);
    EXPECT_EQ(Hex(korean), Hex("\xC7\xD1\xB1\xDB"));
    EXPECT_EQ(otherError, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Each of the two letters is missing from this thread's ASCII page and gives one "?", although
    // the other thread converted them in full.
    EXPECT_EQ(Hex(ToNarrow(u"한글")), Hex("??")) << "this thread's code page is its own";
}

}  // namespace
