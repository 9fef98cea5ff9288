// FindFolder and MakeDirectory on real folders.
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class FolderOperationsTest : public testsupport::TempDirTest {
protected:
    // The temporary folder in the library's form: backslash separators.
    CString Backslashed(const std::string& name = "") const {
        CString path = CString::FromUtf8(name.empty() ? m_dir.string() : Native(name));
        path.Replace(u'/', u'\\');
        return path;
    }
    static std::vector<std::string> Names(const CStringArray& names) {
        std::vector<std::string> out;
        for (int i = 0; i < names.GetSize(); ++i) out.push_back(names[i].ToUtf8());
        return out;
    }
};

TEST_F(FolderOperationsTest, EmptyFolderPathLeavesNamesAlone) {
    CStringArray names;
    names.Add(u"kept");
    EXPECT_EQ(CQelMSGFileCtrl::FindFolder(CString(), names), 0);
    EXPECT_EQ(Names(names), std::vector<std::string>{"kept"});
}

TEST_F(FolderOperationsTest, AppendsTheFoldersOneLevelDeep) {
    std::filesystem::create_directories(m_dir / "beta" / "inner");
    std::filesystem::create_directory(m_dir / "Alpha");
    std::filesystem::create_directory(m_dir / ".hidden");
    WriteBytes("file1.txt", "");
    WriteBytes("file2", "");
    WriteBytes(".file3", "");
    const std::vector<std::string> expected = {"earlier", ".hidden", "Alpha", "beta"};
    struct Case {
        const char* what;
        CString folder;
    } cases[] = {
        {"no trailing separator", Backslashed()},
        {"trailing backslash", Backslashed() + u"\\"},
        {"native slashes", CString::FromUtf8(m_dir.string())},
        {"two leading backslashes", u"\\" + Backslashed()},
    };
    for (const Case& c : cases) {
        CStringArray names;
        names.Add(u"earlier");
        EXPECT_EQ(CQelMSGFileCtrl::FindFolder(c.folder, names), 4) << c.what;
        EXPECT_EQ(Names(names), expected) << c.what;
    }
}

TEST_F(FolderOperationsTest, MissingFolderOrAFileGivesTheCurrentSize) {
    WriteBytes("plain", "");
    CStringArray names;
    names.Add(u"a");
    names.Add(u"b");
    EXPECT_EQ(CQelMSGFileCtrl::FindFolder(Backslashed("missing"), names), 2);
    EXPECT_EQ(CQelMSGFileCtrl::FindFolder(Backslashed("plain"), names), 2);
    EXPECT_EQ(names.GetSize(), 2);
}

TEST_F(FolderOperationsTest, MakeDirectoryCreatesThatExactFolder) {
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
        EXPECT_TRUE(std::filesystem::is_directory(m_dir / c.created)) << c.what;
    }
}

TEST_F(FolderOperationsTest, MakeDirectoryOnAnExistingFolder) {
    std::filesystem::create_directory(m_dir / "there");
    WriteBytes("there/inside", "x");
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
    EXPECT_FALSE(CQelMSGFileCtrl::MakeDirectory(nullptr));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "missing"));
    EXPECT_EQ(ReadBytes("file"), "x");
}

TEST_F(FolderOperationsTest, MakeDirectoryWhenCreationIsRefused) {
    std::filesystem::create_directory(m_dir / "locked");
    ASSERT_EQ(::chmod(Native("locked").c_str(), 0555), 0);
    // The superuser creates folders whatever the permission bits say.
    bool isRoot = ::getuid() == 0;
    EXPECT_EQ(CQelMSGFileCtrl::MakeDirectory(Backslashed("locked\\child")), isRoot);
    EXPECT_EQ(std::filesystem::is_directory(m_dir / "locked" / "child"), isRoot);
}

}  // namespace
