// FindFolder and MakeDirectory on real folders.
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"
#include "CodePage.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// These tests run FindFolder and MakeDirectory against a temporary directory prepared by the
// fixture base, then compare both the returned value and what is left on disk. Paths go in with
// backslashes, native slashes or a trailing separator, so separator handling is checked along with
// the operation. A second fixture below drives copy, shortcut and encoding calls as well and reads
// the thread's last error after each one. There the order is fixed: set a known code, make the
// call, then read the code back before anything else can change it.
class FolderOperationsTest : public testsupport::TempDirTest {
protected:
    // Turns the array into UTF-8 strings so that a whole list compares with one == and prints
    // readably on failure. Order and duplicates are kept, which makes the comparisons below check
    // both.
    static std::vector<std::string> Names(const CStringArray& names) {
        std::vector<std::string> out;
        for (int i = 0; i < names.GetSize(); ++i) out.push_back(names[i].ToUtf8());
        return out;
    }
};

TEST_F(FolderOperationsTest, EmptyFolderPathLeavesNamesAlone) {
    CStringArray names;
    names.Add(u"kept");
    // The result is 0 although the array holds one entry, so an empty path does not report the
    // array's size. A missing folder does, as a later test shows.
    EXPECT_EQ(CQelMSGFileCtrl::FindFolder(CString(), names), 0);
    EXPECT_EQ(Names(names), std::vector<std::string>{"kept"});
}

TEST_F(FolderOperationsTest, AppendsTheFoldersOneLevelDeep) {
    // The nested "inner" must stay out of the result, which shows that the search does not
    // descend.
    std::filesystem::create_directories(m_dir / "beta" / "inner");
    std::filesystem::create_directory(m_dir / "Alpha");
    std::filesystem::create_directory(m_dir / ".hidden");
    WriteBytes("file1.txt", "");
    WriteBytes("file2", "");
    WriteBytes(".file3", "");
    // The comparison is exact, so order counts. The entry already present stays first even though
    // it would sort after "beta", and the three folders found follow in sorted order. The files
    // are absent, with or without an extension or a leading dot.
    const std::vector<std::string> expected = {"earlier", ".hidden", "Alpha", "beta"};
    struct Case {
        const char* what;
        CString folder;
    } cases[] = {
        {"no trailing separator", Backslashed()},
        {"trailing backslash", Backslashed() + u"\\"},
        {"native slashes", CString(std::u16string_view(m_dir.generic_u16string()))},
#ifndef _WIN32
        // POSIX reads a path that starts with two slashes as one from the root.
        {"two leading backslashes", u"\\" + Backslashed()},
#endif
    };
    for (const Case& c : cases) {
        // A fresh array for each spelling keeps one case's folders out of the next case's count.
        CStringArray names;
        names.Add(u"earlier");
        // The return value is the size of the whole array, not the number found: 1 earlier entry
        // plus 3 folders gives 4.
        EXPECT_EQ(CQelMSGFileCtrl::FindFolder(c.folder, names), 4) << c.what;
        EXPECT_EQ(Names(names), expected) << c.what;
    }
}

TEST_F(FolderOperationsTest, MissingFolderOrAFileGivesTheCurrentSize) {
    WriteBytes("plain", "");
    CStringArray names;
    names.Add(u"a");
    names.Add(u"b");
    // Both failures return the size of the untouched array, 2, so the return value alone does not
    // tell a failure from a search that found nothing.
    EXPECT_EQ(CQelMSGFileCtrl::FindFolder(Backslashed("missing"), names), 2);
    EXPECT_EQ(CQelMSGFileCtrl::FindFolder(Backslashed("plain"), names), 2);
    EXPECT_EQ(names.GetSize(), 2);
}

TEST_F(FolderOperationsTest, MakeDirectoryCreatesThatExactFolder) {
    // This sibling exists first so that making "abc" is a real test: a lookup that matched names
    // by prefix would take "abcdef" for it and create nothing.
    std::filesystem::create_directory(m_dir / "abcdef");
    struct Case {
        const char* what;
        CString path;
        const char* created;
    } cases[] = {
        {"trailing backslash", Backslashed("new") + u"\\", "new"},
        {"a sibling begins with the same letters", Backslashed("abc"), "abc"},
        {"native slashes", Path("plain"), "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(CQelMSGFileCtrl::MakeDirectory(c.path)) << c.what;
        // Checked on disk as well, because a true result alone would not show that the folder got
        // exactly this name, without the trailing separator or a truncated part.
        EXPECT_TRUE(std::filesystem::is_directory(m_dir / c.created)) << c.what;
    }
}

TEST_F(FolderOperationsTest, MakeDirectoryOnAnExistingFolder) {
    std::filesystem::create_directory(m_dir / "there");
    WriteBytes("there/inside", "x");
    // A folder that is already there counts as success, with or without a trailing backslash, and
    // its contents must survive both calls.
    EXPECT_TRUE(CQelMSGFileCtrl::MakeDirectory(Backslashed("there")));
    EXPECT_TRUE(CQelMSGFileCtrl::MakeDirectory(Backslashed("there") + u"\\"));
    EXPECT_EQ(ReadBytes("there/inside"), "x");
}

TEST_F(FolderOperationsTest, MakeDirectoryFailures) {
    WriteBytes("file", "x");
    struct Case {
        const char* what;
        CString path;
    } cases[] = {
        {"the parent is missing", Backslashed("missing\\child")},
        {"a file of that name", Backslashed("file")},
        {"a file of that name, trailing backslash", Backslashed("file") + u"\\"},
        {"empty", CString()},
    };
    for (const Case& c : cases) EXPECT_FALSE(CQelMSGFileCtrl::MakeDirectory(c.path)) << c.what;
    // Null is passed directly because the table stores CString values and so cannot carry a null
    // pointer.
    EXPECT_FALSE(CQelMSGFileCtrl::MakeDirectory(nullptr));
    // Only the last folder of a path is ever created: the failed "missing\child" must not leave
    // its parent behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "missing"));
    EXPECT_EQ(ReadBytes("file"), "x");
}

#ifndef _WIN32
// Mode bits are POSIX's.
TEST_F(FolderOperationsTest, MakeDirectoryWhenCreationIsRefused) {
    std::filesystem::create_directory(m_dir / "locked");
    // Mode 0555 gives everyone read and search permission but no write permission, so adding an
    // entry is refused. The assertion stops the test if the mode could not be set, since the
    // results below would then mean nothing.
    ASSERT_EQ(::chmod(Native("locked").c_str(), 0555), 0);
    // The superuser creates folders whatever the permission bits say.
    bool isRoot = ::getuid() == 0;
    // The return value and the disk must agree: an ordinary user gets false and no folder, the
    // superuser gets true and a folder.
    EXPECT_EQ(CQelMSGFileCtrl::MakeDirectory(Backslashed("locked\\child")), isRoot);
    EXPECT_EQ(std::filesystem::is_directory(m_dir / "locked" / "child"), isRoot);
}
#endif

}  // namespace

namespace {

// The reason of each failure, the platform's way, beside the result the
// interface gives.
class LastErrorTest : public testsupport::TempDirTest {};

// A device names no file to read or copy.
#ifdef _WIN32
const WCHAR* const kDevice = L"NUL";
#else
// The path exists and can be opened, so a check for existence alone would let it through. The
// cases below expect ERROR_NOT_SUPPORTED for it.
const WCHAR* const kDevice = u"/dev/null";
#endif

TEST_F(LastErrorTest, FailedFileOperationsSayWhy) {
    WriteBytes("file", "x");
    std::filesystem::create_directory(m_dir / "folder");
    struct Case {
        const char* what;
        // Wrapping each call in a function lets operations with different arguments share one
        // loop, and delays the call until the last error has been reset.
        std::function<bool()> call;
        DWORD expected;
    } cases[] = {
        {"copy from nothing", [&] { return CQelMSGFileCtrl::CopyFileW(Path("missing"), Path("c")); },
         ERROR_FILE_NOT_FOUND},
        {"copy from a folder", [&] { return CQelMSGFileCtrl::CopyFileW(Path("folder"), Path("c")); },
         ERROR_NOT_SUPPORTED},
        {"copy onto itself", [&] { return CQelMSGFileCtrl::CopyFileW(Path("file"), Path("file")); },
         ERROR_SHARING_VIOLATION},
        {"copy into no folder", [&] { return CQelMSGFileCtrl::CopyFileW(Path("file"), Path("no/c")); },
         ERROR_PATH_NOT_FOUND},
        {"copy onto a folder", [&] { return CQelMSGFileCtrl::CopyFileW(Path("file"), Path("folder")); },
         ERROR_DIRECTORY_NOT_SUPPORTED},
        {"copy from a device", [&] { return CQelMSGFileCtrl::CopyFileW(kDevice, Path("c")); }, ERROR_NOT_SUPPORTED},
#ifndef _WIN32
        {"copy onto /dev/full", [&] { return CQelMSGFileCtrl::CopyFileW(Path("file"), WSTR("/dev/full")); },
         ERROR_DISK_FULL},
#endif
        {"mkdir over a file", [&] { return CQelMSGFileCtrl::MakeDirectory(Path("file")); }, ERROR_ALREADY_EXISTS},
        {"mkdir without parent", [&] { return CQelMSGFileCtrl::MakeDirectory(Path("no/sub")); }, ERROR_PATH_NOT_FOUND},
        {"mkdir of nothing", [&] { return CQelMSGFileCtrl::MakeDirectory(WSTR("")); }, ERROR_INVALID_NAME},
        {"shortcut of another kind",
         [&] {
             // The shortcut's own name ends in .txt here, while the other shortcut cases use .lnk
             // or .url.
             return CQelMSGFileCtrl::CreateShortcut(WSTR("C:\\a.exe"), Path("a.txt"), nullptr, nullptr, nullptr, 0, 0,
                                                    1);
         },
         ERROR_NOT_SUPPORTED},
#ifndef _WIN32
        // The Linux shortcut writer stores no share; the shell's link does.
        {"shortcut to a share",
         [&] {
             return CQelMSGFileCtrl::CreateShortcut(WSTR("\\\\s\\a"), Path("a.lnk"), nullptr, nullptr, nullptr, 0, 0,
                                                    1);
         },
         ERROR_BAD_PATHNAME},
#endif
        {"shortcut with a line break",
         [&] {
             // The break is in the fifth argument. A .url file is made of text lines, so a break
             // inside a value would split it into two lines.
             return CQelMSGFileCtrl::CreateShortcut(WSTR("u"), Path("a.url"), nullptr, nullptr, WSTR("i\r\n"), 0, 0, 1);
         },
         ERROR_INVALID_DATA},
        {"shortcut into no folder",
         [&] {
             return CQelMSGFileCtrl::CreateShortcut(WSTR("C:\\a"), Path("no/a.lnk"), nullptr, nullptr, nullptr, 0, 0,
                                                    1);
         },
         ERROR_PATH_NOT_FOUND},
        {"encoding of a folder",
         [&] {
             TEXT_ENCODING encoding;
             return CQelMSGFileCtrl::GetTextFileEncodingInfo(Path("folder"), encoding);
         },
         ERROR_NOT_SUPPORTED},
        {"encoding of a device",
         [&] {
             TEXT_ENCODING encoding;
             return CQelMSGFileCtrl::GetTextFileEncodingInfo(kDevice, encoding);
         },
         ERROR_NOT_SUPPORTED},
#ifdef _WIN32
        // Answered "invalid parameter" when asked for file facts first.
        {"copy from a serial port", [&] { return CQelMSGFileCtrl::CopyFileW(L"COM1", Path("c")); },
         ERROR_NOT_SUPPORTED},
#endif
    };
    for (const Case& c : cases) {
        // Without this reset a stale code could pass for the right one: the two encoding cases in
        // a row both expect ERROR_NOT_SUPPORTED.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(GetLastError(), c.expected) << c.what;
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        left.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"file", "folder"})) << "a failed call made nothing";
    // The listing above covers one level only. A copy onto "folder" could have put the file inside
    // it, which only this check would show.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "folder"));
}

// A call that succeeds leaves the last error as the caller had it, though
// it asked questions on the way that failed (a folder not there yet).
TEST_F(LastErrorTest, SucceededOperationsLeaveTheLastErrorAsItWas) {
    std::filesystem::create_directories(m_dir / "listed" / "sub");
    struct Case {
        const char* what;
        std::function<bool()> call;
    } cases[] = {
        {"mkdir of a new folder", [&] { return CQelMSGFileCtrl::MakeDirectory(Path("new")); }},
        {"mkdir of a folder there", [&] { return CQelMSGFileCtrl::MakeDirectory(Path("listed")); }},
        {"listing of a folder",
         [&] {
             CStringArray names;
             // The array starts empty, so the returned size equals the number of folders found: 1
             // for "sub".
             return CQelMSGFileCtrl::FindFolder(Path("listed"), names) == 1;
         }},
        {"listing of an empty folder",
         [&] {
             CStringArray names;
             return CQelMSGFileCtrl::FindFolder(Path("listed\\sub"), names) == 0;
         }},
    };
    // The value is not zero, so a call that resets the error to ERROR_SUCCESS is caught as well as
    // one that leaves a failure code of its own.
    constexpr DWORD kCallers = 0x2A;  // any code a caller left
    for (const Case& c : cases) {
        SetLastError(kCallers);
        EXPECT_TRUE(c.call()) << c.what;
        EXPECT_EQ(GetLastError(), kCallers) << c.what;
    }
}

}  // namespace
