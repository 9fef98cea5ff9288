// File-system faults on real files: copies that fail half-way or cannot
// start, and paths of 4,000 units, both within the system's limit (they must
// work) and beyond it (they must fail cleanly, creating nothing).
#include "ChildProcess.h"
#include "PosixFiles.h"
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"
#include "CQelMSGFunction.h"
#include "CQelMSGParser.h"
#include "LongPath.h"

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

using testsupport::SameText;

namespace {

class FileSystemFaultsTest : public testsupport::TempDirTest {
protected:
    // The temporary folder as the library writes it, with backslashes.
    std::u16string Root() const { return std::u16string(Backslashed().View()) + u"\\"; }
    static std::string NativeOf(const std::u16string& path) {
        std::string native = CString(path).ToUtf8();
        for (char& c : native) c = c == '\\' ? '/' : c;
        return native;
    }
    static std::u16string Parent(const std::u16string& path) { return path.substr(0, path.rfind(u'\\')); }
};

// A failed copy touches nothing but, at most, its own destination. A FIFO
// source is refused at once: opening one for reading waits for a writer.
TEST_F(FileSystemFaultsTest, FailedCopiesLeaveSourceAndFoldersAlone) {
    WriteBytes("source", std::string(1 << 20, 's'));
    std::filesystem::create_directory(m_dir / "folder");
    testsupport::MakeFifo(Native("fifo"));
    const CString source = Path("source");
    const CString missing = Path("missing");
    const CString folder = Path("folder");
    const CString fifo = Path("fifo");
    const CString into = Path("d");
    const CString deep = Path("missing/sub/copy");
    struct Case {
        const char* what;
        const WCHAR* source;
        const WCHAR* destination;
    } cases[] = {
        {"from nothing", missing, into}, {"from a folder", folder, into},         {"from a FIFO", fifo, into},
        {"from no path", nullptr, into}, {"into a missing folder", source, deep}, {"to no path", source, nullptr},
    };
    for (const Case& c : cases) {
        auto copied = std::make_shared<bool>(true);
        EXPECT_TRUE(testsupport::FinishesWithin(std::chrono::seconds(20), [=] {
            *copied = CQelMSGFileCtrl::CopyFileW(c.source, c.destination);
        })) << c.what;
        EXPECT_FALSE(*copied) << c.what;
        EXPECT_FALSE(std::filesystem::exists(m_dir / "d")) << c.what;
    }
    EXPECT_EQ(ReadBytes("source"), std::string(1 << 20, 's'));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "missing"));
    EXPECT_EQ(std::filesystem::directory_iterator(m_dir / "folder"), std::filesystem::directory_iterator());
}

// Whether a copy that fails part way kept the old destination and left no
// temporary file in its folder.
::testing::AssertionResult DestinationAsBefore(const std::filesystem::path& folder, const std::string& old) {
    std::ifstream in(folder / "old", std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (now != old) return ::testing::AssertionFailure() << "the old destination holds " << now.size() << " bytes";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name != "old") return ::testing::AssertionFailure() << "left behind: " << name;
    }
    return ::testing::AssertionSuccess();
}

// A copy onto a file system that fills up: a 1 MiB tmpfs and a 3 MB source.
TEST_F(FileSystemFaultsTest, ACopyOntoAFullFileSystemKeepsTheOldDestination) {
    std::filesystem::create_directory(m_dir / "small");
    if (::getuid() != 0 || ::mount("tmpfs", Native("small").c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "needs root and leave to mount a tmpfs";
    WriteBytes("source", std::string(3 << 20, 'n'));
    const std::string old(1000, 'o');
    WriteBytes("small/old", old);
    bool replaced = CQelMSGFileCtrl::CopyFileW(Path("source"), Path("small/old"));
    bool created = CQelMSGFileCtrl::CopyFileW(Path("source"), Path("small/new"));
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(created);
    EXPECT_TRUE(DestinationAsBefore(m_dir / "small", old));
    ::umount(Native("small").c_str());
}

// The write fails part way through (the file size limit, in a child), for a
// dense and a sparse source, onto an existing and onto a new destination.
TEST_F(FileSystemFaultsTest, ACopyThatFailsPartWayLeavesNoTrace) {
    WriteBytes("dense", std::string(3 << 20, 'd'));
    {
        std::ofstream sparse(Native("sparse"), std::ios::binary);
        sparse.seekp(8 << 20);
        sparse << "end";
    }
    std::filesystem::create_directory(m_dir / "out");
    const std::string old(1000, 'o');
    WriteBytes("out/old", old);
    for (const char* source : {"dense", "sparse"}) {
        CString from = Path(source);
        CString onto = Path("out/old");
        CString fresh = Path("out/new");
        testsupport::ChildResult child = testsupport::RunInChild(
            [&](std::string&) {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{1 << 20, 1 << 20};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
                return (CQelMSGFileCtrl::CopyFileW(from, onto) ? 1 : 0) +
                       (CQelMSGFileCtrl::CopyFileW(from, fresh) ? 1 : 0);
            },
            std::chrono::seconds(60));
        ASSERT_TRUE(child.finished) << source;
        EXPECT_EQ(child.exitCode, 0) << source << ": a copy past the limit succeeded";
        EXPECT_TRUE(DestinationAsBefore(m_dir / "out", old)) << source;
    }
}

// 4,000 ASCII units stay under the system's path limit: every function
// works on them, folder by folder, as on short paths.
TEST_F(FileSystemFaultsTest, LongPathWithinTheSystemLimitWorks) {
    const std::u16string file = longpath::Make(Root(), u"folder", u"deep.txt");
    ASSERT_EQ(file.size(), static_cast<std::size_t>(longpath::kLength));
    const std::u16string folder = Parent(file);
    for (std::size_t at = file.find(u'\\', Root().size()); at != std::u16string::npos; at = file.find(u'\\', at + 1)) {
        ASSERT_TRUE(CQelMSGFileCtrl::MakeDirectory(file.substr(0, at).c_str())) << at;
    }
    ASSERT_TRUE(std::filesystem::is_directory(NativeOf(folder)));
    WriteBytes(NativeOf(file).substr(m_dir.string().size() + 1), std::string("\xFF\xFE"
                                                                             "A\0=\0\"\0x\0\"\0\n\0",
                                                                             14));

    EXPECT_TRUE(CQelMSGFileCtrl::FileExists(file.c_str()));
    EXPECT_FALSE(CQelMSGFileCtrl::IsReadOnlyFile(file.c_str()));
    TEXT_ENCODING encoding = TEXT_ENCODING_NONE;
    EXPECT_TRUE(CQelMSGFileCtrl::GetTextFileEncodingInfo(file.c_str(), encoding));
    EXPECT_EQ(encoding, TEXT_ENCODING_UTF16LE);
    EXPECT_TRUE(CQelMSGFileCtrl::IsUnicodeFile(file.c_str()));
    EXPECT_EQ(CQelMSGFileCtrl::GetNumberOfFileLines(file.c_str()), 2u);
    CQelMSGFileCtrl object(file.c_str());
    CFileStatus status;
    EXPECT_TRUE(object.FileExists());
    EXPECT_TRUE(object.GetFileStatus(status));

    const std::u16string copy = folder + u"\\copy.txt";
    EXPECT_TRUE(CQelMSGFileCtrl::CopyFileW(file.c_str(), Path("short.txt")));
    EXPECT_TRUE(CQelMSGFileCtrl::CopyFileW(Path("short.txt"), copy.c_str()));
    EXPECT_EQ(ReadBytes(NativeOf(copy).substr(m_dir.string().size() + 1)), ReadBytes("short.txt"));

    CStringArray names;
    EXPECT_EQ(CQelMSGFileCtrl::FindFolder(CString(Parent(folder)), names), 1);
    EXPECT_TRUE(SameText(std::u16string_view(folder).substr(folder.rfind(u'\\') + 1), names[0]));

    CQelMSGParser parser;
    parser.AddPath(file.c_str());
    EXPECT_TRUE(parser.Load());
    EXPECT_TRUE(SameText(u"x", parser.GetValue(u"A")));

    // A shell link keeps a target of fewer than 260 units, so it refuses this
    // one and writes nothing; an Internet shortcut's URL has room for it.
    EXPECT_FALSE(
        CQelMSGFileCtrl::CreateShortcut(file.c_str(), Path("long.lnk"), nullptr, nullptr, file.c_str(), 0, 0, 1));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "long.lnk"));
    EXPECT_TRUE(CQelMSGFileCtrl::CreateShortcut(file.c_str(), Path("long.url"), nullptr, nullptr, nullptr, 0, 0, 1));
    EXPECT_NE(ReadBytes("long.url").find("URL=" + CString(file).ToUtf8()), std::string::npos);

    // The shortcut's folder part is longer than the splitter's 256 units.
    const std::u16string link = folder + u"\\link.lnk";
    EXPECT_FALSE(CQelMSGFileCtrl::CreateShortcut(file.c_str(), link.c_str(), u"d", nullptr, nullptr, -1, 0, 1));
    EXPECT_FALSE(std::filesystem::exists(NativeOf(link)));
}

// 4,000 Korean units are 12,000 bytes natively, beyond the system's path
// limit: every function answers false, 0 or nothing, and creates nothing.
TEST_F(FileSystemFaultsTest, LongPathBeyondTheSystemLimitFailsCleanly) {
    const std::u16string file = longpath::Make(Root(), u"폴더", u"파일.txt");
    ASSERT_EQ(file.size(), static_cast<std::size_t>(longpath::kLength));
    ASSERT_GT(NativeOf(file).size(), 4096u);
    const std::u16string folder = Parent(file);
    WriteUtf16("short.txt", u"A = \"x\"\n");

    EXPECT_FALSE(CQelMSGFileCtrl::FileExists(file.c_str()));
    EXPECT_FALSE(CQelMSGFileCtrl::IsReadOnlyFile(file.c_str()));
    TEXT_ENCODING encoding = TEXT_ENCODING_UTF8;
    EXPECT_FALSE(CQelMSGFileCtrl::GetTextFileEncodingInfo(file.c_str(), encoding));
    EXPECT_EQ(encoding, TEXT_ENCODING_NONE);
    EXPECT_FALSE(CQelMSGFileCtrl::IsUnicodeFile(file.c_str()));
    EXPECT_EQ(CQelMSGFileCtrl::GetNumberOfFileLines(file.c_str()), 0u);
    CQelMSGFileCtrl object(file.c_str());
    CFileStatus status;
    EXPECT_FALSE(object.FileExists());
    EXPECT_FALSE(object.GetFileStatus(status));

    EXPECT_FALSE(CQelMSGFileCtrl::CopyFileW(file.c_str(), Path("copy.txt")));
    EXPECT_FALSE(CQelMSGFileCtrl::CopyFileW(Path("short.txt"), file.c_str()));
    EXPECT_FALSE(CQelMSGFileCtrl::MakeDirectory(folder.c_str()));
    CStringArray names;
    names.Add(u"earlier");
    EXPECT_EQ(CQelMSGFileCtrl::FindFolder(CString(folder), names), 1);
    EXPECT_FALSE(CQelMSGFileCtrl::CreateShortcut(Path("short.txt"), (folder + u"\\link.lnk").c_str(), nullptr, nullptr,
                                                 nullptr, -1, 0, 1));

    CQelMSGParser parser;
    parser.AddPath(file.c_str());
    parser.AddPath(Path("short.txt"));
    EXPECT_TRUE(parser.Load());
    EXPECT_TRUE(SameText(u"x", parser.GetValue(u"A")));
    CQelMSGFunction::Reset();
    CQelMSGFunction::AddFile(file.c_str());
    EXPECT_TRUE(CQelMSGFunction::LoadFile());
    EXPECT_TRUE(CQelMSGFunction::IsEmptyMap());
    CQelMSGFunction::Reset();

    std::filesystem::remove(m_dir / "short.txt");
    EXPECT_EQ(std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator()) << "created nothing";
}

}  // namespace
