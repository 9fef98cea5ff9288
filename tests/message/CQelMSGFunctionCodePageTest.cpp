// CQelMSGFunction's conversions in the thread's code page, as the POSIX
// backend takes it from the thread's locale (iconv), and texts too long to
// convert, made in little memory by mapping one chunk again and again.
#include "TestSupport.h"
#include "ThreadLocale.h"

#include "AfxException.h"
#include "CQelMSGFunction.h"

#include <cstring>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::Printable;
using testsupport::ThreadLocale;

std::string Hex(const char* bytes) { return bytes == nullptr ? "(null)" : testsupport::Hex(bytes); }

std::string Wide(const WCHAR* text) { return text == nullptr ? "(null)" : Printable(text); }

struct ConversionCase {
    const char* locale;
    std::u16string wide;
    std::string narrow;
};

// Each case both ways: the narrow form of the wide text, and back.
TEST(CQelMSGFunctionTest, ConvertsBothWaysInTheThreadCodePage) {
    const ConversionCase cases[] = {
        {"C.UTF-8", u"", ""},
        {"C.UTF-8", u"Open", "Open"},
        // Three bytes a unit, more than two: the buffer is sized to the text.
        {"C.UTF-8", u"한글", "\xED\x95\x9C\xEA\xB8\x80"},
        {"C.UTF-8", u"파일 없음", "\xED\x8C\x8C\xEC\x9D\xBC \xEC\x97\x86\xEC\x9D\x8C"},
        {"C.UTF-8", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"ko_KR.EUC-KR", u"한글", "\xC7\xD1\xB1\xDB"},
        {"ko_KR.EUC-KR", u"File 열기", "File \xBF\xAD\xB1\xE2"},
    };
    for (const ConversionCase& c : cases) {
        ThreadLocale scope(c.locale);
        ASSERT_LOCALE(scope);
        EXPECT_EQ(Hex(CQelMSGFunction::ConvertW2A(c.wide.c_str())), Hex(c.narrow.c_str()))
            << c.locale << " " << Printable(c.wide);
        EXPECT_EQ(Wide(CQelMSGFunction::ConvertA2W(c.narrow.c_str())), Printable(c.wide))
            << c.locale << " " << Hex(c.narrow.c_str());
    }
}

TEST(CQelMSGFunctionTest, CharactersTheCodePageLacksBecomeQuestionMarks) {
    {
        ThreadLocale korean("ko_KR.EUC-KR");
        ASSERT_LOCALE(korean);
        EXPECT_EQ(Hex(CQelMSGFunction::ConvertW2A(u"café 한")), Hex("caf? \xC7\xD1"));
    }
    ThreadLocale ascii("C");
    ASSERT_LOCALE(ascii);
    EXPECT_EQ(Hex(CQelMSGFunction::ConvertW2A(u"한글")), Hex("??"));
}

TEST(CQelMSGFunctionTest, NullGivesNull) {
    EXPECT_EQ(CQelMSGFunction::ConvertA2W(nullptr), nullptr);
    EXPECT_EQ(CQelMSGFunction::ConvertW2A(nullptr), nullptr);
}

// A text of size bytes 'a' and then two NUL bytes, in little real memory:
// one chunk of a memory file mapped again and again.
class CHugeText {
public:
    explicit CHugeText(std::size_t size) : m_length(((size + 2) / kChunk + 1) * kChunk) {
        int fd = ::memfd_create("huge-text", 0);
        if (fd < 0 || ::ftruncate(fd, kChunk) != 0) return;
        void* chunk = ::mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (chunk != MAP_FAILED) {
            std::memset(chunk, 'a', kChunk);
            ::munmap(chunk, kChunk);
            m_base = MapText(fd, size);
        }
        ::close(fd);
    }
    CHugeText(const CHugeText&) = delete;
    CHugeText& operator=(const CHugeText&) = delete;
    ~CHugeText() {
        if (m_base != nullptr) ::munmap(m_base, m_length);
    }
    const char* Narrow() const { return m_base; }
    const WCHAR* Wide() const { return reinterpret_cast<const WCHAR*>(m_base); }

private:
    static constexpr std::size_t kChunk = std::size_t{1} << 21;

    // Whole chunks from the file, the rest and the NULs in ordinary memory.
    char* MapText(int fd, std::size_t size) {
        void* area =
            ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (area == MAP_FAILED) return nullptr;
        char* base = static_cast<char*>(area);
        std::size_t whole = size / kChunk;
        for (std::size_t i = 0; i < whole; ++i) {
            if (::mmap(base + i * kChunk, kChunk, PROT_READ, MAP_SHARED | MAP_FIXED | MAP_POPULATE, fd, 0) ==
                MAP_FAILED) {
                ::munmap(area, m_length);
                return nullptr;
            }
        }
        std::memset(base + whole * kChunk, 'a', size - whole * kChunk);
        base[size] = base[size + 1] = '\0';
        return base;
    }

    std::size_t m_length;
    char* m_base = nullptr;
};

TEST(CQelMSGFunctionTest, TextsOfTheLimitOrLongerGiveNull) {
    CHugeText narrow(0x3FFFFFFF);
    ASSERT_NE(narrow.Narrow(), nullptr);
    EXPECT_EQ(CQelMSGFunction::ConvertA2W(narrow.Narrow()), nullptr) << "0x3FFFFFFF bytes";
    CHugeText wide(2 * std::size_t{0x3FFFFFFF});
    ASSERT_NE(wide.Wide(), nullptr);
    EXPECT_EQ(CQelMSGFunction::ConvertW2A(wide.Wide()), nullptr) << "0x3FFFFFFF units";
}

TEST(CQelMSGFunctionTest, AKeyTooLongForItsMarkedTextIsRefused) {
    // 2^31 units: the marked key's length does not fit an int.
    CHugeText key(std::size_t{1} << 32);
    ASSERT_NE(key.Wide(), nullptr);
    EXPECT_THROW(CQelMSGFunction::GetValue(key.Wide()), CMemoryException);
    CHugeText longest(2 * std::size_t{0x3FFFFFFF - 8});
    ASSERT_NE(longest.Wide(), nullptr);
    EXPECT_THROW(CQelMSGFunction::GetValue(longest.Wide()), CMemoryException)
        << "the key fits a CString, the key and its marker do not";
}

class CQelMSGFunctionUnknownCodesetTest : public testsupport::TempDirTest {};

TEST_F(CQelMSGFunctionUnknownCodesetTest, AFailedConversionGivesNull) {
    ThreadLocale scope = testsupport::LocaleWithUnknownCodeset(m_dir);
    ASSERT_TRUE(scope.ok());
    EXPECT_EQ(CQelMSGFunction::ConvertA2W("a"), nullptr);
    EXPECT_EQ(CQelMSGFunction::ConvertW2A(u"a"), nullptr);
}

TEST(CQelMSGFunctionTest, TheResultStaysUntilTheSameThreadConvertsAgain) {
    ThreadLocale scope("C.UTF-8");
    ASSERT_LOCALE(scope);
    const char* mine = CQelMSGFunction::ConvertW2A(u"mine");
    const WCHAR* mineWide = CQelMSGFunction::ConvertA2W("wide");
    std::string theirs;
    std::thread other([&] { theirs = CQelMSGFunction::ConvertW2A(u"theirs, and longer than mine"); });
    other.join();
    EXPECT_EQ(theirs, "theirs, and longer than mine");
    EXPECT_STREQ(mine, "mine");
    EXPECT_EQ(Wide(mineWide), "wide") << "the other direction has its own buffer";
    EXPECT_STREQ(CQelMSGFunction::ConvertW2A(u"next"), "next");
}

}  // namespace
