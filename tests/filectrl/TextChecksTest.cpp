// Text file checks on real files: existence, read-only, byte order marks and
// line counts, including folders, FIFOs and sockets.
#include "CQelMSGFileCtrl.h"
#ifndef _WIN32
#include "PosixFiles.h"
#endif

#include "TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

// Fixture shared by the checks below: a test makes its files in the temporary folder m_dir and
// hands their paths to the static functions of CQelMSGFileCtrl.
class TextChecksTest : public testsupport::TempDirTest {
protected:
    // Names that exist (but the first) and are no regular files to read.
    std::vector<const char*> MakeUnreadables() {
        // The entries are made on disk here and only their names are returned. The names are
        // string literals, so the pointers stay valid after the call.
        std::filesystem::create_directory(m_dir / "folder");
#ifdef _WIN32
        return {"missing.txt", "folder"};
#else
        testsupport::MakeFifo(Native("fifo"));
        testsupport::MakeSocketFile(Native("socket"));
        return {"missing.txt", "folder", "fifo", "socket"};
#endif
    }
};

TEST_F(TextChecksTest, NullPathGivesFalseOrZero) {
    // Starts at a value other than NONE, so the check below shows that a failing call still resets
    // its output argument.
    TEXT_ENCODING encoding = TEXT_ENCODING_UTF8;
    EXPECT_FALSE(CQelMSGFileCtrl::FileExists(nullptr));
    EXPECT_FALSE(CQelMSGFileCtrl::IsReadOnlyFile(nullptr));
    EXPECT_FALSE(CQelMSGFileCtrl::GetTextFileEncodingInfo(nullptr, encoding));
    EXPECT_EQ(encoding, TEXT_ENCODING_NONE);
    EXPECT_FALSE(CQelMSGFileCtrl::IsUnicodeFile(nullptr));
    EXPECT_EQ(CQelMSGFileCtrl::GetNumberOfFileLines(nullptr), 0u);
}

TEST_F(TextChecksTest, FileExistsForFilesAndFoldersOnly) {
    WriteBytes("a.txt", "x");
    std::filesystem::create_directory(m_dir / "folder");
    EXPECT_TRUE(CQelMSGFileCtrl::FileExists(Path("a.txt")));
    EXPECT_TRUE(CQelMSGFileCtrl::FileExists(Path("folder")));
    EXPECT_FALSE(CQelMSGFileCtrl::FileExists(Path("missing.txt")));
}

TEST_F(TextChecksTest, FileExistsTakesBackslashPaths) {
    WriteBytes("a.txt", "x");
    EXPECT_TRUE(CQelMSGFileCtrl::FileExists(Backslashed("a.txt")));
}

TEST_F(TextChecksTest, ReadOnlyFollowsTheWriteBits) {
    WriteBytes("ro.txt", "x");
    WriteBytes("rw.txt", "x");
    // With no option given, permissions() replaces the whole mode, here with 0440, so no write bit
    // is left for anyone.
    std::filesystem::permissions(Native("ro.txt"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_TRUE(CQelMSGFileCtrl::IsReadOnlyFile(Path("ro.txt")));
    EXPECT_FALSE(CQelMSGFileCtrl::IsReadOnlyFile(Path("rw.txt")));
    // False does not mean writable: a missing file gives it too.
    EXPECT_FALSE(CQelMSGFileCtrl::IsReadOnlyFile(Path("missing.txt")));
}

struct MarkCase {
    // Holds NUL bytes, so cases containing them need the s suffix; without it the text would end
    // at its first NUL, and "\0\0\xFE\xFF" would be empty.
    std::string bytes;
    TEXT_ENCODING encoding;
};

TEST_F(TextChecksTest, ByteOrderMarks) {
    // Some literals are split because a hex escape takes every hex digit after it: "\xFE" followed
    // directly by A would be read as \xFEA.
    const MarkCase cases[] = {
        {"\xFF\xFE"
         "A\0"s,
         TEXT_ENCODING_UTF16LE},
        {"\xFF\xFE\0\0"s, TEXT_ENCODING_UTF16LE},  // the UTF-32 LE mark reads as UTF-16 LE
        {"\xFE\xFF\0A"s, TEXT_ENCODING_UTF16BE},
        {"\xEF\xBB\xBF"
         "abc",
         TEXT_ENCODING_UTF8},
        {"\xEF\xBB\xBF", TEXT_ENCODING_UTF8},
        {"\0\0\xFE\xFF"s, TEXT_ENCODING_UTF32BE},
        {"\xEF\xBB\x41", TEXT_ENCODING_NONE},  // a failed comparison tries no other mark
        {"\xEF\xBB", TEXT_ENCODING_NONE},
        {"\xFF", TEXT_ENCODING_NONE},
        {"\0\0\xFE"s, TEXT_ENCODING_NONE},
        {"\0\0\xFF\xFE"s, TEXT_ENCODING_NONE},
        {"\xFE\xFE", TEXT_ENCODING_NONE},
        {"plain text", TEXT_ENCODING_NONE},
        {"", TEXT_ENCODING_NONE},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        WriteBytes("mark.txt", c.bytes);
        // Differs from every expected value but the UTF-32 BE one, so a result of NONE must have
        // been written by the call.
        TEXT_ENCODING encoding = TEXT_ENCODING_UTF32BE;
        // True says that the file could be opened, not that a mark was found: the empty file gives
        // true and NONE.
        EXPECT_TRUE(CQelMSGFileCtrl::GetTextFileEncodingInfo(Path("mark.txt"), encoding));
        EXPECT_EQ(encoding, c.encoding);
        EXPECT_EQ(CQelMSGFileCtrl::IsUnicodeFile(Path("mark.txt")), c.encoding != TEXT_ENCODING_NONE);
    }
}

TEST_F(TextChecksTest, FilesThatCannotBeOpenedHaveNoMark) {
    // The range expression is evaluated once, so the folder, FIFO and socket are made before the
    // first pass and not again.
    for (const char* name : MakeUnreadables()) {
        SCOPED_TRACE(name);
        CString path = Path(name);
        // Both flags start as true, so the false expected below has to come from the calls.
        bool opened = true;
        bool unicode = true;
        TEXT_ENCODING encoding = TEXT_ENCODING_UTF8;
        // Opening a FIFO for reading normally blocks until a writer comes, and none does here; the
        // time limit turns such a hang into a failure.
        EXPECT_TRUE(testsupport::FinishesWithin(5s, [&] {
            opened = CQelMSGFileCtrl::GetTextFileEncodingInfo(path, encoding);
            unicode = CQelMSGFileCtrl::IsUnicodeFile(path);
        }));
        EXPECT_FALSE(opened);
        EXPECT_EQ(encoding, TEXT_ENCODING_NONE);
        EXPECT_FALSE(unicode);
    }
}

struct LineCase {
    // The expected count is the number of 0A bytes, plus one if the last byte is not 0A; an empty
    // file has 0. So "a\nb" gives 1 + 1 = 2, and "a\nb\n" gives 2 + 0 = 2.
    std::string bytes;
    std::uint64_t lines;
};

TEST_F(TextChecksTest, LineCounts) {
    const LineCase cases[] = {
        {"", 0},
        {"\n", 1},
        {"a", 1},
        {"a\nb", 2},
        {"a\nb\n", 2},
        {"\n\n", 2},
        {"\r\n", 1},
        {"a\r\nb", 2},
        {"a\r\nb\r\n", 2},
        {"\r\n\r\n", 2},
        {"a\rb", 1},        // a lone carriage return ends no line
        {"A\0\n\0"s, 2},    // UTF-16 LE: the 00 after the last 0A is a line of its own
        {"a\x1A\nb\n", 2},  // no text mode: 1A is an ordinary byte
        {"\xFF\xFE\n\0"s, 2},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        WriteBytes("lines.txt", c.bytes);
        EXPECT_EQ(CQelMSGFileCtrl::GetNumberOfFileLines(Path("lines.txt")), c.lines);
    }
}

TEST_F(TextChecksTest, LineCountsOfLargeFilesMatchTheBytes) {
    // Sizes around the counter's blocks and its reading blocks, with line
    // feeds dense enough to overflow a byte counter that is not emptied.
    std::mt19937 random(7);
    for (std::size_t size : {63u, 64u, 65u, 4096u + 17, 64u * 255 + 3, 256u * 1024, 256u * 1024 + 1, 700u * 1024}) {
        SCOPED_TRACE(size);
        std::string bytes(size, 'x');
        // About a third of the bytes become line feeds, and the random rest may hold 0A as well,
        // so the expected count is taken from the finished bytes. The fixed seed repeats the same
        // contents on each run.
        for (char& b : bytes) b = random() % 3 == 0 ? '\n' : static_cast<char>(random());
        WriteBytes("big.txt", bytes);
        std::uint64_t expected = static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        // back() needs a non-empty string, so a size of 0 must not join the list above.
        if (bytes.back() != '\n') ++expected;
        EXPECT_EQ(CQelMSGFileCtrl::GetNumberOfFileLines(Path("big.txt")), expected);
    }
}

TEST_F(TextChecksTest, NoLinesWithoutAReadableFile) {
    for (const char* name : MakeUnreadables()) {
        SCOPED_TRACE(name);
        CString path = Path(name);
        // Starts at a value other than 0, so the zero must come from the call. An empty file gives
        // 0 too, so the count alone cannot tell the two apart.
        std::uint64_t lines = 99;
        EXPECT_TRUE(testsupport::FinishesWithin(5s, [&] { lines = CQelMSGFileCtrl::GetNumberOfFileLines(path); }));
        EXPECT_EQ(lines, 0u);
    }
}

}  // namespace
