// CopyFileW on real files: exact bytes, failures reported, never onto itself.
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"

#include <fstream>
#include <random>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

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

TEST_F(FileCopyTest, MissingSourceOrFolderSourceCreatesNothing) {
    std::filesystem::create_directory(m_dir / "folder");
    EXPECT_FALSE(CQelMSGFileCtrl::CopyFileW(Path("missing"), Path("d1")));
    EXPECT_FALSE(CQelMSGFileCtrl::CopyFileW(Path("folder"), Path("d2")));
    EXPECT_FALSE(CQelMSGFileCtrl::CopyFileW(nullptr, Path("d3")));
    for (const char* name : {"d1", "d2", "d3"}) EXPECT_FALSE(std::filesystem::exists(m_dir / name)) << name;
}

TEST_F(FileCopyTest, FailedWritesAndReadsGiveFalse) {
    WriteBytes("source", std::string(100000, 'x'));
    EXPECT_FALSE(CQelMSGFileCtrl::CopyFileW(Path("source"), u"/dev/full")) << "a full disk";
    EXPECT_FALSE(CQelMSGFileCtrl::CopyFileW(Path("source"), Path("missing\\destination")));
    EXPECT_FALSE(CQelMSGFileCtrl::CopyFileW(Path("source"), nullptr));
    // Reading this process's memory from offset 0 fails with an I/O error.
    EXPECT_FALSE(CQelMSGFileCtrl::CopyFileW(u"/proc/self/mem", Path("memory")));
}

// Where the kernel's copy call declines (a pipe) or reports nothing to copy
// (a file whose size the kernel gives as 0), the block copy carries on.
TEST_F(FileCopyTest, CopiesWhereTheKernelCallCannot) {
    std::string bytes(2 * (1 << 20) + 5, 'p');
    WriteBytes("source", bytes);
    ASSERT_EQ(::mkfifo(Native("fifo").c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        std::ifstream in(Native("fifo"), std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    bool copied = CQelMSGFileCtrl::CopyFileW(Path("source"), Path("fifo"));
    reader.join();
    EXPECT_TRUE(copied);
    EXPECT_TRUE(received == bytes) << received.size() << " bytes through the pipe";

    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(cmdline.empty());
    EXPECT_TRUE(CQelMSGFileCtrl::CopyFileW(u"/proc/self/cmdline", Path("cmdline")));
    EXPECT_EQ(ReadBytes("cmdline"), cmdline);
}

TEST_F(FileCopyTest, ReadOnlyDestination) {
    WriteBytes("source", "new");
    WriteBytes("locked", "old");
    ASSERT_EQ(::chmod(Native("locked").c_str(), 0444), 0);
    // The superuser writes through the permission bits.
    bool isRoot = ::getuid() == 0;
    EXPECT_EQ(CQelMSGFileCtrl::CopyFileW(Path("source"), Path("locked")), isRoot);
    EXPECT_EQ(ReadBytes("locked"), isRoot ? "new" : "old");
}

TEST_F(FileCopyTest, RefusesToCopyAFileOntoItself) {
    const std::string content = "precious content";
    WriteBytes("a.txt", content);
    std::filesystem::create_directory(m_dir / "sub");
    std::filesystem::create_hard_link(m_dir / "a.txt", m_dir / "hard.txt");
    std::filesystem::create_symlink(m_dir / "a.txt", m_dir / "soft.txt");
    CString backslashed = Path("a.txt");
    backslashed.Replace(u'/', u'\\');
    struct Case {
        const char* what;
        CString destination;
    } cases[] = {
        {"the same text", Path("a.txt")},
        {"backslashes", backslashed},
        {"a dot folder", Path("./a.txt")},
        {"a doubled separator", Path("sub//../a.txt")},
        {"a hard link", Path("hard.txt")},
        {"a symbolic link", Path("soft.txt")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CQelMSGFileCtrl::CopyFileW(Path("a.txt"), c.destination)) << c.what;
        EXPECT_EQ(ReadBytes("a.txt"), content) << c.what << ": the source is intact";
    }
}

}  // namespace
