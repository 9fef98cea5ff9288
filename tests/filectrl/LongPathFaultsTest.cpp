// A path of 4,000 units handed to every pure path function: each gives its
// documented answer, and none writes past a MAX_PATH buffer.
#include "TestSupport.h"

#include "CDC.h"
#include "CQelMSGFileCtrl.h"
#include "LongPath.h"
#include "ShellPath.h"
#include "WinBool.h"

#include <array>
#include <string>

using testsupport::SameText;

namespace {

// A generated path of this length goes through splitting, abbreviation, the shell path functions,
// the relative and absolute conversions and the file name checks. Functions that work on strings
// must give complete results at this length, while those that write to a MAX_PATH buffer must
// refuse it and leave the buffer empty. GuardedBuffer makes a write beyond that limit visible. The
// conversions must also leave the caller's result alone when they fail.
constexpr int kLongLength = longpath::kLength;

// With "C:\" and "report.txt" each folder takes 11 units with its backslash. The 362 folders from
// folder1000 to folder1361 bring the path to 3,985 units, then four x, a backslash and the 10-unit
// name make exactly 4,000.
std::u16string LongPath(std::u16string_view root, std::u16string_view name) {
    return longpath::Make(root, u"folder", name);
}

class GuardedBuffer {
public:
    // The value must be neither zero nor a unit of the test paths, which are ASCII, so that any
    // unit written over it shows.
    static constexpr WCHAR kGuard = 0xBEEF;
    GuardedBuffer() { m_units.fill(kGuard); }
    WCHAR* Data() { return m_units.data(); }
    // The constructor fills the first unit with the guard too, so finding zero there proves that
    // the function wrote a terminator rather than leaving the buffer alone.
    bool IntactAndEmpty() const {
        for (std::size_t i = MAX_PATH; i < m_units.size(); ++i) {
            if (m_units[i] != kGuard) return false;
        }
        return m_units[0] == 0;
    }

private:
    // Callers are told nothing of the extra 64 units. An overrun of up to that size lands inside
    // the array, where it can be detected instead of damaging other memory.
    std::array<WCHAR, MAX_PATH + 64> m_units;
};

}  // namespace

TEST(LongPathFaultsTest, PathObjectSplitsAndJoinsIt) {
    std::u16string path = LongPath(u"C:\\", u"report.txt");
    ASSERT_EQ(path.size(), static_cast<std::size_t>(kLongLength));
    CQelMSGFileCtrl object(path.c_str());
    std::size_t last = path.rfind(u'\\');
    // The folder part keeps its closing backslash, hence last + 1.
    EXPECT_TRUE(SameText(std::u16string_view(path).substr(0, last + 1), object.GetFilePath()));
    EXPECT_TRUE(SameText(u"report", object.GetFileName()));
    EXPECT_TRUE(SameText(u"txt", object.GetFileExt()));
    EXPECT_TRUE(SameText(path, object.GetFilePathNameExt()));
    // The 4 units removed are ".txt", the extension with its dot.
    EXPECT_TRUE(SameText(std::u16string_view(path).substr(0, path.size() - 4), object.GetFilePathName()));
    EXPECT_TRUE(SameText(std::u16string_view(path).substr(last + 1), CQelMSGFileCtrl::GetLastPathItem(CString(path))));
}

TEST(LongPathFaultsTest, AbbreviationFitsOrGivesTheName) {
    std::u16string path = LongPath(u"C:\\", u"report.txt");
    CQelMSGFileCtrl object(path.c_str());
    // The candidate that keeps as many of the last folders as 100 units allow.
    std::u16string_view tail(path);
    // The loop below moves cut back one backslash at a time while "C:\..." (6 units) plus the tail
    // still fits. The tail "\xxxx\report.txt" has 16 units and each folder adds 11, so seven
    // folders give 6 + 93 = 99 and an eighth would give 110.
    std::size_t cut = path.size();
    while (6 + (path.size() - path.rfind(u'\\', cut - 1)) <= 100) cut = path.rfind(u'\\', cut - 1);
    EXPECT_TRUE(SameText(u"C:\\..." + std::u16string(tail.substr(cut)), object.GetAbbPathNameExt(100)));
    EXPECT_TRUE(SameText(path, object.GetAbbPathNameExt(kLongLength)));
    // The shortest candidate, "C:\...\report.txt", needs 17 units, so a limit of 12 leaves the
    // name alone.
    EXPECT_TRUE(SameText(u"report.txt", object.GetAbbPathNameExt(12)));

    // The same by width: 10 device units a unit, so 100 units in 1,000.
    CFixedAdvanceFont font(10, 16);
    CDC dc;
    dc.SelectObject(&font);
    RECT rect{0, 0, 1000, 20};
    EXPECT_TRUE(SameText(object.GetAbbPathNameExt(100).View(), object.GetAbbPathNameExt(&dc, &rect)));
    rect.right = kLongLength * 10;
    EXPECT_TRUE(SameText(path, object.GetAbbPathNameExt(&dc, &rect)));
}

TEST(LongPathFaultsTest, ShellFunctionsRefuseItWithinTheirBuffer) {
    std::u16string path = LongPath(u"C:\\", u"report.txt");
    GuardedBuffer canonical;
    EXPECT_EQ(PathCanonicalizeW(canonical.Data(), path.c_str()), FALSE);
    EXPECT_TRUE(canonical.IntactAndEmpty());
    // Each call gets a new buffer, because the zero left by an earlier call would satisfy the
    // emptiness check.
    GuardedBuffer fromLong;
    EXPECT_EQ(PathRelativePathToW(fromLong.Data(), path.c_str(), FILE_ATTRIBUTE_DIRECTORY, u"C:\\x.txt",
                                  FILE_ATTRIBUTE_NORMAL),
              FALSE);
    EXPECT_TRUE(fromLong.IntactAndEmpty());
    GuardedBuffer toLong;
    EXPECT_EQ(
        PathRelativePathToW(toLong.Data(), u"C:\\", FILE_ATTRIBUTE_DIRECTORY, path.c_str(), FILE_ATTRIBUTE_NORMAL),
        FALSE);
    EXPECT_TRUE(toLong.IntactAndEmpty());
    EXPECT_EQ(PathIsRelativeW(path.c_str()), FALSE);
    // Skipping the 3 units of "C:\" leaves a relative path of 3,997 units. This function only
    // inspects the text, so length is no reason to fail.
    EXPECT_EQ(PathIsRelativeW(path.c_str() + 3), TRUE);
}

TEST(LongPathFaultsTest, ConversionsFailAndLeaveTheResult) {
    std::u16string path = LongPath(u"C:\\", u"report.txt");
    std::u16string relative = path.substr(3);
    struct Case {
        const char* what;
        // Both conversions share this signature: the reference file, the path to convert, then the
        // result.
        bool (*convert)(CString, CString, CString&);
        std::u16string reference;
        std::u16string path;
    } cases[] = {
        {"relative, long reference", CQelMSGFileCtrl::GetAbsoluteToRelativePath, path, u"C:\\folder1000\\x.txt"},
        {"relative, long target", CQelMSGFileCtrl::GetAbsoluteToRelativePath, u"C:\\a.txt", path},
        {"absolute, long reference", CQelMSGFileCtrl::GetRelativeToAbsolutePath, path, u"x.txt"},
        {"absolute, long relative path", CQelMSGFileCtrl::GetRelativeToAbsolutePath, u"C:\\a.txt", relative},
    };
    for (const Case& c : cases) {
        // The preset text reveals a result that was cleared or partly written before the failure.
        CString result(u"before");
        EXPECT_FALSE(c.convert(CString(c.reference), CString(c.path), result)) << c.what;
        EXPECT_TRUE(SameText(u"before", result)) << c.what;
    }
    // An absolute path to resolve is taken as it is, however long.
    CString result;
    EXPECT_TRUE(CQelMSGFileCtrl::GetRelativeToAbsolutePath(u"C:\\a.txt", CString(path), result));
    EXPECT_TRUE(SameText(path, result));
}

TEST(LongPathFaultsTest, NameChecksKeepTheLength) {
    std::u16string path = LongPath(u"C:\\", u"report.txt");
    EXPECT_FALSE(CQelMSGFileCtrl::ValidateFileName(path.c_str()));
    CString cleaned = CQelMSGFileCtrl::GetValidFileName(path.c_str());
    EXPECT_EQ(cleaned.GetLength(), kLongLength);
    EXPECT_TRUE(CQelMSGFileCtrl::ValidateFileName(cleaned));
    // Characters are replaced one for one: the separators between folders become spaces, and
    // "folder1000" still starts at index 3, after the three units of "C:\".
    EXPECT_EQ(cleaned.Find(u"folder1000 folder1001 "), 3);
}
