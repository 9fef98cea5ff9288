// CopyFileW on real files: exact bytes, failures reported, never onto itself,
// the source never written, permissions and holes kept.
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"

#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>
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
    CString backslashed = Backslashed("a.txt");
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

namespace {

// Names in the folder that a copy's temporary file would have.
std::vector<std::string> LeftoverTemporaries(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(".~copy-", 0) == 0) found.push_back(name);
    }
    return found;
}

// A thread that keeps swapping the destination's name between a plain file
// and a symbolic link to the source, while the copies run.
TEST_F(FileCopyTest, SwappingTheDestinationNameNeverTouchesTheSource) {
    const std::string content(64 * 1024, 's');
    WriteBytes("source", content);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) {
            std::error_code ignored;
            std::filesystem::create_symlink(Native("source"), Native("link.new"), ignored);
            std::filesystem::rename(Native("link.new"), Native("destination"), ignored);
            std::ofstream(Native("plain.new")) << "plain";
            std::filesystem::rename(Native("plain.new"), Native("destination"), ignored);
        }
    });
    int copied = 0;
    for (int i = 0; i < 300; ++i) {
        copied += CQelMSGFileCtrl::CopyFileW(Path("source"), Path("destination")) ? 1 : 0;
        ASSERT_TRUE(ReadBytes("source") == content) << "the source changed in call " << i;
    }
    stop = true;
    swapper.join();
    EXPECT_GT(copied, 0) << "every copy was refused";
    EXPECT_TRUE(LeftoverTemporaries(m_dir).empty());
}

// The source's read, write and execute bits, less the umask; never more open.
TEST_F(FileCopyTest, TheCopyHasTheSourcesPermissionsLessTheUmask) {
    for (mode_t mask : {mode_t{022}, mode_t{077}}) {
        for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}}) {
            WriteBytes("source", "bits");
            ASSERT_EQ(::chmod(Native("source").c_str(), mode), 0);
            WriteBytes("existing", "old");
            ASSERT_EQ(::chmod(Native("existing").c_str(), 0666), 0);
            std::filesystem::remove(m_dir / "new");
            mode_t previous = ::umask(mask);
            bool toNew = CQelMSGFileCtrl::CopyFileW(Path("source"), Path("new"));
            bool toExisting = CQelMSGFileCtrl::CopyFileW(Path("source"), Path("existing"));
            ::umask(previous);
            SCOPED_TRACE(testing::Message() << std::oct << "mode " << mode << ", umask " << mask);
            ASSERT_TRUE(toNew && toExisting);
            for (const char* name : {"new", "existing"}) {
                struct stat info {};
                ASSERT_EQ(::stat(Native(name).c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 07777, mode & ~mask) << name;
                EXPECT_EQ(ReadBytes(name), "bits") << name;
            }
        }
    }
}

TEST_F(FileCopyTest, ALinkDestinationReplacesTheFileItNamesOrIsRefusedWhenDangling) {
    WriteBytes("source", "new");
    std::filesystem::create_directory(m_dir / "elsewhere");
    WriteBytes("elsewhere/target", "old");
    std::filesystem::create_symlink(m_dir / "elsewhere" / "target", m_dir / "live");
    EXPECT_TRUE(CQelMSGFileCtrl::CopyFileW(Path("source"), Path("live")));
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir / "live")) << "the link stays a link";
    EXPECT_EQ(ReadBytes("elsewhere/target"), "new");
    EXPECT_TRUE(LeftoverTemporaries(m_dir / "elsewhere").empty());

    std::filesystem::create_symlink(m_dir / "elsewhere" / "nothing", m_dir / "dangling");
    std::filesystem::create_symlink(m_dir / "loop", m_dir / "loop");
    for (const char* name : {"dangling", "loop"}) {
        EXPECT_FALSE(CQelMSGFileCtrl::CopyFileW(Path("source"), Path(name))) << name;
        EXPECT_TRUE(std::filesystem::is_symlink(m_dir / name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "elsewhere" / "nothing")) << "the link's target was created";
}

// 16 MiB with three stretches of data: the copy is the same bytes and stays
// about as small on disk as its source.
TEST_F(FileCopyTest, HolesInTheSourceStayHoles) {
    constexpr off_t kSize = off_t{16} << 20;
    {
        int fd = ::open(Native("sparse").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string data(4096, 'd');
        for (off_t at : {off_t{0}, kSize / 2, kSize - 4096}) {
            ASSERT_EQ(::pwrite(fd, data.data(), data.size(), at), static_cast<ssize_t>(data.size()));
        }
        ASSERT_EQ(::ftruncate(fd, kSize), 0);
        ::close(fd);
    }
    struct stat source {};
    ASSERT_EQ(::stat(Native("sparse").c_str(), &source), 0);
    if (source.st_blocks * 512 >= kSize) GTEST_SKIP() << "this file system keeps no holes";
    WriteBytes("existing", std::string(1 << 20, 'o'));
    for (const char* name : {"copy", "existing"}) {
        ASSERT_TRUE(CQelMSGFileCtrl::CopyFileW(Path("sparse"), Path(name))) << name;
        struct stat copy {};
        ASSERT_EQ(::stat(Native(name).c_str(), &copy), 0);
        EXPECT_EQ(copy.st_size, kSize) << name;
        EXPECT_LE(copy.st_blocks, source.st_blocks + 64) << name << ": the holes were filled";
        EXPECT_TRUE(ReadBytes(name) == ReadBytes("sparse")) << name;
    }
}

}  // namespace
