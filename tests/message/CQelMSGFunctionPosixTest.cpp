// CQelMSGFunction's conversions of texts too long to convert, made in
// little memory by mapping one chunk again and again, and in a locale whose
// codeset no converter knows: Linux only (memory files, localedef).
#include "TestSupport.h"
#include "ThreadLocale.h"

#include "AfxException.h"
#include "CQelMSGFunction.h"

#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using testsupport::ThreadLocale;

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

}  // namespace
