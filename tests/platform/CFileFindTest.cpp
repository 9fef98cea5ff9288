// The file finder: the wildcard rule and the entries of a real folder.
#include "TestSupport.h"

#include "CFileFind.h"
#include "WinBool.h"

#include <vector>

using testsupport::Printable;

namespace {

// The whole name has to match, without regard to case, and "?" takes exactly one unit. A ".*" at
// the end of a pattern also accepts a name with no dot, so "readme" fits "re*.*", while "*.txt"
// still demands its ending and refuses "a.txt.bak".
TEST(CFileFindTest, WildcardRule) {
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool matches;
    } cases[] = {
        {u"readme", u"*.*", true},
        {u"read.me", u"*.*", true},
        {u".", u"*.*", true},
        {u"readme", u"re*.*", true},
        {u"read.me", u"re*.*", true},
        {u"other", u"re*.*", false},
        {u"readme", u"*.txt", false},
        {u"a.txt", u"*.txt", true},
        {u"a.TXT", u"*.txt", true},
        {u"a.txt.bak", u"*.txt", false},
        {u"abc", u"a?c", true},
        {u"ac", u"a?c", false},
        {u"abbc", u"a?c", false},
        {u"ABC", u"abc", true},
        {u"abc", u"ab", false},
        {u"x.y.z", u"*.z", true},
        {u"x.y.z", u"x.*", true},
        {u"x", u"x.*", true},
        {u"\xC9T\xC9", u"\xE9t\xE9", true},
        {u"", u"*", true},
        {u"a", u"", false},
        {u"aaa", u"*a*a*a*", true},
        {u"aa", u"*a*a*a*", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFileFind::MatchesPattern(c.name, c.pattern), c.matches)
            << Printable(c.name) << " against " << Printable(c.pattern);
    }
}

class CFileFindFilesTest : public testsupport::TempDirTest {
protected:
    // FindNextFileW moves to an entry and tells whether another follows it, so the path is stored
    // after the call even when the answer was FALSE. A loop that stored paths only on TRUE would
    // lose the last entry.
    std::vector<std::string> AllFound(const CString& pattern) {
        std::vector<std::string> paths;
        CFileFind finder;
        if (!finder.FindFile(pattern)) return paths;
        bool more = true;
        while (more) {
            more = finder.FindNextFileW() != FALSE;
            paths.push_back(finder.GetFilePath().ToUtf8());
        }
        EXPECT_FALSE(finder.FindNextFileW()) << "nothing after the last entry";
        return paths;
    }
};

TEST_F(CFileFindFilesTest, YieldsDotsFirstThenNamesWithoutRegardToCase) {
    WriteBytes("b.txt", "");
    WriteBytes("A.txt", "");
    WriteBytes("noext", "");
    std::filesystem::create_directory(m_dir / "c");
    std::string root = m_dir.string() + "\\";
    // The folder "c" is listed among the files, so the finder does not filter by kind.
    std::vector<std::string> expected = {root + ".",     root + "..", root + "A.txt",
                                         root + "b.txt", root + "c",  root + "noext"};
    EXPECT_EQ(AllFound(CString::FromUtf8(root) + u"*.*"), expected);
    // The lists are compared whole, so this also proves that the dots, "c" and "noext" are left
    // out.
    EXPECT_EQ(AllFound(CString::FromUtf8(root) + u"*.TXT"), (std::vector<std::string>{root + "A.txt", root + "b.txt"}));
    EXPECT_EQ(AllFound(CString::FromUtf8(root) + u"n*.*"), (std::vector<std::string>{root + "noext"}));
}

TEST_F(CFileFindFilesTest, NothingFound) {
    WriteBytes("a.txt", "");
    CFileFind finder;
    // The dot entries do not fit "*.doc" either, so FindFile itself reports the failure and leaves
    // no path to read.
    EXPECT_FALSE(finder.FindFile(Path("*.doc")));
    EXPECT_FALSE(finder.FindNextFileW());
    EXPECT_TRUE(finder.GetFilePath().IsEmpty());
    EXPECT_FALSE(finder.FindFile(Path("missing\\*.*")));
    EXPECT_FALSE(finder.FindFile(Path("a.txt\\*.*"))) << "a file has no entries";
}

TEST_F(CFileFindFilesTest, OneEntryIsAlsoTheLast) {
    WriteBytes("only.txt", "");
    CFileFind finder;
    // A pattern without wildcards looks up a single name through the same calls.
    ASSERT_TRUE(finder.FindFile(Path("only.txt")));
    EXPECT_FALSE(finder.FindNextFileW()) << "the entry moved to is the last";
    EXPECT_EQ(finder.GetFilePath().ToUtf8(), Native("only.txt"));
}

}  // namespace
