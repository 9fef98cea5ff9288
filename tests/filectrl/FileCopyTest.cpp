// CopyFileW on real files, on both systems: exact bytes, an old destination
// replaced, never a file onto itself under another spelling.
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"

#include <filesystem>
#include <random>
#include <string>

namespace {

class FileCopyTest : public testsupport::TempDirTest {};

TEST_F(FileCopyTest, CopiesEveryByte) {
    std::string large(3 * (1 << 20) + 17, '\0');
    std::mt19937 random(7);
    for (char& c : large) c = static_cast<char>(random());
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"FF and 1A bytes", std::string("\xFF\x1A\x00\x1A\xFF\r\n\x1A", 8)},
        {"larger than one block", large},
    };
    for (const Case& c : cases) {
        WriteBytes("source", c.bytes);
        EXPECT_TRUE(CQelMSGFileCtrl::CopyFileW(Path("source"), Path(std::string("copy of ") + c.what))) << c.what;
        EXPECT_TRUE(ReadBytes(std::string("copy of ") + c.what) == c.bytes) << c.what;
    }
}

TEST_F(FileCopyTest, OverwritesAnExistingDestination) {
    WriteBytes("source", "short");
    WriteBytes("destination", "a much longer text that was here before");
    EXPECT_TRUE(CQelMSGFileCtrl::CopyFileW(Path("source"), Path("destination")));
    EXPECT_EQ(ReadBytes("destination"), "short");
}

TEST_F(FileCopyTest, RefusesToCopyAFileOntoItself) {
    const std::string content = "precious content";
    WriteBytes("a.txt", content);
    std::filesystem::create_directory(m_dir / "sub");
    std::filesystem::create_hard_link(m_dir / "a.txt", m_dir / "hard.txt");
    CString backslashed = Backslashed("a.txt");
    struct Case {
        const char* what;
        CString destination;
    } cases[] = {
        {"the same text", Path("a.txt")},  {"backslashes", backslashed},
        {"a dot folder", Path("./a.txt")}, {"a doubled separator", Path("sub//../a.txt")},
        {"a hard link", Path("hard.txt")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CQelMSGFileCtrl::CopyFileW(Path("a.txt"), c.destination)) << c.what;
        EXPECT_EQ(ReadBytes("a.txt"), content) << c.what << ": the source is intact";
    }
}

}  // namespace
