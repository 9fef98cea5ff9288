// CopyFileW on POSIX files: the kernel's copy call and its fallback, special
// files, owners, modes, attributes, links and holes kept, a running program
// replaced, the copy nameless until complete, races on the destination's name.
#include "PosixFiles.h"
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"
#include "LastError.h"
#include "SystemCalls.h"

#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

class FileCopyPosixTest : public testsupport::TempDirTest {};

// Where the kernel's copy call declines (a pipe) or reports nothing to copy
// (a file whose size the kernel gives as 0), the block copy carries on.
TEST_F(FileCopyPosixTest, CopiesWhereTheKernelCallCannot) {
    std::string bytes(2 * (1 << 20) + 5, 'p');
    WriteBytes("source", bytes);
    ASSERT_EQ(::mkfifo(Native("fifo").c_str(), 0600), 0);
    // The reading end is open before the copy starts: a FIFO nobody reads is refused.
    int readEnd = ::open(Native("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    ASSERT_EQ(::fcntl(readEnd, F_SETFL, 0), 0);
    // A writing end of the test's own, held until the copy is done: without
    // a writer a read is the end at once, and the reader would be gone
    // before the copy starts.
    int heldWriter = ::open(Native("fifo").c_str(), O_WRONLY);
    ASSERT_GE(heldWriter, 0);
    std::string received;
    std::thread reader([&] {
        char block[65536];
        for (ssize_t got; (got = ::read(readEnd, block, sizeof block)) > 0;)
            received.append(block, static_cast<std::size_t>(got));
        ::close(readEnd);
    });
    bool copied = CQelMSGFileCtrl::CopyFileW(Path("source"), Path("fifo"));
    ::close(heldWriter);
    reader.join();
    EXPECT_TRUE(copied);
    EXPECT_TRUE(received == bytes) << received.size() << " bytes through the pipe";

    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(cmdline.empty());
    EXPECT_TRUE(CQelMSGFileCtrl::CopyFileW(u"/proc/self/cmdline", Path("cmdline")));
    EXPECT_EQ(ReadBytes("cmdline"), cmdline);
}

// Special files as destinations: written in order where a user would
// (a character device, a FIFO that is read), refused at once otherwise.
TEST_F(FileCopyPosixTest, SpecialDestinationsAreWrittenInOrderOrRefusedAtOnce) {
    std::string sparse(1 << 20, '\0');
    sparse += "end";
    WriteBytes("source", sparse);
    testsupport::MakeFifo(Native("unread"));
    testsupport::MakeSocketFile(Native("socket"));
    struct Case {
        std::string destination;
        bool copied;
        DWORD error;
    } cases[] = {
        {Native("unread"), false, ERROR_PIPE_NOT_CONNECTED},
        {Native("socket"), false, ERROR_BAD_FILE_TYPE},
        {"/dev/null", true, 0},
    };
    for (const Case& c : cases) {
        auto result = std::make_shared<std::pair<bool, DWORD>>();  // outlives a call that blocks
        CString destination = CString::FromUtf8(c.destination);
        CString source = Path("source");
        EXPECT_TRUE(testsupport::FinishesWithin(std::chrono::seconds(20), [=] {
            SetLastError(0);
            result->first = CQelMSGFileCtrl::CopyFileW(source, destination);
            result->second = GetLastError();
        })) << c.destination;
        EXPECT_EQ(result->first, c.copied) << c.destination;
        if (!c.copied) {
            EXPECT_EQ(result->second, c.error) << c.destination;
        }
    }
    struct stat info {};
    ASSERT_EQ(::lstat(Native("unread").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "a refused FIFO stays a FIFO";
}

// The replacement keeps what the old file carried: owner and group (which
// only root can give to another user's file), mode bits, extended attributes.
TEST_F(FileCopyPosixTest, AReplacedFileKeepsItsOwnerModeAndExtendedAttributes) {
    WriteBytes("source", "new");
    ASSERT_EQ(::chmod(Native("source").c_str(), 0600), 0);
    WriteBytes("destination", "old");
    ASSERT_EQ(::chmod(Native("destination").c_str(), 0664), 0);
    bool isRoot = ::getuid() == 0;
    if (isRoot) {
        ASSERT_EQ(::chown(Native("destination").c_str(), 65534, 65534), 0);
    }
    bool attributes = ::setxattr(Native("destination").c_str(), "user.note", "kept", 4, 0) == 0;
    // A POSIX ACL in the kernel's form: version 2, then tag, permissions, id
    // for the owner (rw), user 65534 (r), the group (r), the mask (r), others (r).
    const std::uint32_t acl[] = {2,          1 | 6u << 16,    0xFFFFFFFF, 2 | 4u << 16,    65534,     4 | 4u << 16,
                                 0xFFFFFFFF, 0x10 | 4u << 16, 0xFFFFFFFF, 0x20 | 4u << 16, 0xFFFFFFFF};
    bool hasAcl = ::setxattr(Native("destination").c_str(), "system.posix_acl_access", acl, sizeof acl, 0) == 0;
    struct stat before {};
    ASSERT_EQ(::stat(Native("destination").c_str(), &before), 0);
    ASSERT_TRUE(CQelMSGFileCtrl::CopyFileW(Path("source"), Path("destination")));
    EXPECT_EQ(ReadBytes("destination"), "new");
    struct stat after {};
    ASSERT_EQ(::stat(Native("destination").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a new file";
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << "664, or 644 with the ACL's mask";
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (attributes) {
        char value[16] = {};
        EXPECT_EQ(::getxattr(Native("destination").c_str(), "user.note", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
    if (hasAcl) {
        std::uint32_t kept[16] = {};
        EXPECT_EQ(::getxattr(Native("destination").c_str(), "system.posix_acl_access", kept, sizeof kept),
                  static_cast<ssize_t>(sizeof acl));
        EXPECT_EQ(std::memcmp(kept, acl, sizeof acl), 0) << "the ACL is kept";
    }
    if (!isRoot) GTEST_SKIP() << "another user's file: as root only";
}

// A destination with other hard links is written through, as cp writes it:
// every name sees the copy.
TEST_F(FileCopyPosixTest, AHardLinkedDestinationIsWrittenThrough) {
    WriteBytes("source", "new contents");
    WriteBytes("destination", "old, and longer than the new contents");
    ASSERT_EQ(::link(Native("destination").c_str(), Native("other name").c_str()), 0);
    ASSERT_TRUE(CQelMSGFileCtrl::CopyFileW(Path("source"), Path("destination")));
    EXPECT_EQ(ReadBytes("destination"), "new contents");
    EXPECT_EQ(ReadBytes("other name"), "new contents");
    struct stat info {};
    ASSERT_EQ(::stat(Native("destination").c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, 2u);
}

// A running program cannot be opened for writing (ETXTBSY), but it can be
// replaced by a rename, as an installer replaces it.
TEST_F(FileCopyPosixTest, ARunningProgramIsReplaced) {
    std::filesystem::copy_file("/bin/sleep", Native("program"));
    WriteBytes("source", "not a program");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(Native("program").c_str(), "program", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Until the child runs it, the program is not busy; wait for the exec.
    for (int i = 0; i < 500; ++i) {
        int fd = ::open(Native("program").c_str(), O_WRONLY);
        if (fd < 0 && errno == ETXTBSY) break;
        if (fd >= 0) ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(CQelMSGFileCtrl::CopyFileW(Path("source"), Path("program"))) << GetLastError();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(ReadBytes("program"), "not a program");
}

// What the folder held each time the copy wrote: a copy killed part way
// must leave no partial file with a name.
struct WritesSeen {
    static inline std::filesystem::path folder;
    static inline std::vector<std::string> names;  // entries seen during writes
    static void Look() {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    }
    static ssize_t Write(int fd, const void* data, std::size_t size) {
        Look();
        return g_defaultSystemCalls.write(fd, data, size);
    }
    static ssize_t CopyRange(int from, off_t* fromOffset, int to, off_t* toOffset, std::size_t size, unsigned flags) {
        Look();
        return g_defaultSystemCalls.copy_file_range(from, fromOffset, to, toOffset, size, flags);
    }
};

TEST_F(FileCopyPosixTest, TheCopyHasNoNameUntilItIsComplete) {
    WriteBytes("source", std::string(3 << 20, 'x'));
    ASSERT_EQ(::mkdir(Native("out").c_str(), 0755), 0);
    WriteBytes("out/replaced", "old");
    WritesSeen::folder = m_dir / "out";
    WritesSeen::names.clear();
    g_systemCalls.write = WritesSeen::Write;
    g_systemCalls.copy_file_range = WritesSeen::CopyRange;
    bool toNew = CQelMSGFileCtrl::CopyFileW(Path("source"), Path("out/new"));
    bool toOld = CQelMSGFileCtrl::CopyFileW(Path("source"), Path("out/replaced"));
    g_systemCalls = g_defaultSystemCalls;
    ASSERT_TRUE(toNew && toOld);
    ASSERT_FALSE(WritesSeen::names.empty());
    for (const std::string& name : WritesSeen::names) {
        EXPECT_TRUE(name == "replaced" || name == "new") << name << " was there while the copy was written";
    }
    EXPECT_EQ(ReadBytes("out/replaced").size(), std::size_t{3} << 20);
}

TEST_F(FileCopyPosixTest, ReadOnlyDestination) {
    WriteBytes("source", "new");
    WriteBytes("locked", "old");
    ASSERT_EQ(::chmod(Native("locked").c_str(), 0444), 0);
    // The superuser writes through the permission bits.
    bool isRoot = ::getuid() == 0;
    EXPECT_EQ(CQelMSGFileCtrl::CopyFileW(Path("source"), Path("locked")), isRoot);
    EXPECT_EQ(ReadBytes("locked"), isRoot ? "new" : "old");
}

// A symbolic link to the source names the source too.
TEST_F(FileCopyPosixTest, RefusesToCopyAFileOntoItselfThroughASymbolicLink) {
    WriteBytes("a.txt", "precious content");
    std::filesystem::create_symlink(m_dir / "a.txt", m_dir / "soft.txt");
    EXPECT_FALSE(CQelMSGFileCtrl::CopyFileW(Path("a.txt"), Path("soft.txt")));
    EXPECT_EQ(ReadBytes("a.txt"), "precious content");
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
TEST_F(FileCopyPosixTest, SwappingTheDestinationNameNeverTouchesTheSource) {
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

// A new file gets the source's read, write and execute bits, less the
// umask, never more open; a replaced one keeps its own bits.
TEST_F(FileCopyPosixTest, ANewCopyHasTheSourcesPermissionsLessTheUmaskAReplacedOneItsOwn) {
    for (mode_t mask : {mode_t{022}, mode_t{077}}) {
        for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}, mode_t{04755}}) {
            WriteBytes("source", "bits");
            ASSERT_EQ(::chmod(Native("source").c_str(), mode), 0);
            WriteBytes("existing", "old");
            ASSERT_EQ(::chmod(Native("existing").c_str(), 0664), 0);
            std::filesystem::remove(m_dir / "new");
            mode_t previous = ::umask(mask);
            bool toNew = CQelMSGFileCtrl::CopyFileW(Path("source"), Path("new"));
            bool toExisting = CQelMSGFileCtrl::CopyFileW(Path("source"), Path("existing"));
            ::umask(previous);
            SCOPED_TRACE(testing::Message() << std::oct << "mode " << mode << ", umask " << mask);
            ASSERT_TRUE(toNew && toExisting);
            struct stat info {};
            ASSERT_EQ(::stat(Native("new").c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, mode & 0777 & ~mask) << "set-id bits are dropped";
            ASSERT_EQ(::stat(Native("existing").c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0664u);
            for (const char* name : {"new", "existing"}) EXPECT_EQ(ReadBytes(name), "bits") << name;
        }
    }
}

TEST_F(FileCopyPosixTest, ALinkDestinationReplacesTheFileItNamesOrIsRefusedWhenDangling) {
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
TEST_F(FileCopyPosixTest, HolesInTheSourceStayHoles) {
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
