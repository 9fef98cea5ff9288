// The path object: splitting, joining, copies, re-setting, the last path
// item, and the file status query on real files.
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"

#include <string>

using testsupport::SameText;

namespace {

// One row of the split table: the input, its three pieces, then the forms joined from them. The
// folder piece keeps its closing backslash, so joining it to the name needs no separator.
struct SplitCase {
    // May be null, which must give the same empty pieces as an empty text.
    const char16_t* text;
    const char16_t* folder;
    const char16_t* name;
    const char16_t* ext;
    const char16_t* nameExt;
    // Not always equal to the input: the dot is put back only when there is an extension, so
    // "C:\dir\a." comes back as "C:\dir\a".
    const char16_t* full;
    const char16_t* folderName;
};

// A null text is shown as "(null)", because a string view must not be built from a null pointer.
void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << '"' << testsupport::Printable(c.text ? std::u16string_view(c.text) : u"(null)") << '"';
}

class PathSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PathSplitTest, PiecesAndJoinedForms) {
    const SplitCase& c = GetParam();
    CQelMSGFileCtrl path(AsWide(c.text));
    EXPECT_TRUE(SameText(c.folder, path.GetFilePath()));
    EXPECT_TRUE(SameText(c.name, path.GetFileName()));
    EXPECT_TRUE(SameText(c.ext, path.GetFileExt()));
    EXPECT_TRUE(SameText(c.nameExt, path.GetFileNameExt()));
    EXPECT_TRUE(SameText(c.full, path.GetFilePathNameExt()));
    EXPECT_TRUE(SameText(c.folderName, path.GetFilePathName()));

    // An object filled through the setter must give the same joined forms as one filled by the
    // constructor.
    CQelMSGFileCtrl set;
    set.SetFilePathNameExt(AsWide(c.text));
    EXPECT_TRUE(SameText(c.full, set.GetFilePathNameExt()));
    EXPECT_TRUE(SameText(c.folderName, set.GetFilePathName()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathSplitTest,
    ::testing::Values(
        SplitCase{u"C:\\dir\\file.txt", u"C:\\dir\\", u"file", u"txt", u"file.txt", u"C:\\dir\\file.txt",
                  u"C:\\dir\\file"},
        SplitCase{u"file.txt", u"", u"file", u"txt", u"file.txt", u"file.txt", u"file"},
        SplitCase{u"C:\\dir.old\\file", u"C:\\dir.old\\", u"file", u"", u"file", u"C:\\dir.old\\file",
                  u"C:\\dir.old\\file"},
        SplitCase{u"C:\\dir\\", u"C:\\dir\\", u"", u"", u"", u"C:\\dir\\", u"C:\\dir\\"},
        SplitCase{u"C:\\dir\\.profile", u"C:\\dir\\", u"", u"profile", u".profile", u"C:\\dir\\.profile", u"C:\\dir\\"},
        SplitCase{u"C:\\dir\\a.", u"C:\\dir\\", u"a", u"", u"a", u"C:\\dir\\a", u"C:\\dir\\a"},
        SplitCase{u"C:\\dir\\a.b.c", u"C:\\dir\\", u"a.b", u"c", u"a.b.c", u"C:\\dir\\a.b.c", u"C:\\dir\\a.b"},
        SplitCase{u"dir/sub/file.txt", u"", u"dir/sub/file", u"txt", u"dir/sub/file.txt", u"dir/sub/file.txt",
                  u"dir/sub/file"},
        SplitCase{u"\\\\srv\\share\\f.txt", u"\\\\srv\\share\\", u"f", u"txt", u"f.txt", u"\\\\srv\\share\\f.txt",
                  u"\\\\srv\\share\\f"},
        SplitCase{u"C:", u"", u"C:", u"", u"C:", u"C:", u"C:"}, SplitCase{u"\\", u"\\", u"", u"", u"", u"\\", u"\\"},
        SplitCase{u"D:\\문서\\보고서.한글", u"D:\\문서\\", u"보고서", u"한글", u"보고서.한글", u"D:\\문서\\보고서.한글",
                  u"D:\\문서\\보고서"},
        SplitCase{u"", u"", u"", u"", u"", u"", u""}, SplitCase{nullptr, u"", u"", u"", u"", u"", u""}));

// Checks the pieces and the joined forms alike, so a stray backslash or dot added while joining
// empty pieces would show. The label tells the calls apart in the failure output.
void ExpectEmpty(CQelMSGFileCtrl& path, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(SameText(u"", path.GetFilePath()));
    EXPECT_TRUE(SameText(u"", path.GetFileName()));
    EXPECT_TRUE(SameText(u"", path.GetFileExt()));
    EXPECT_TRUE(SameText(u"", path.GetFileNameExt()));
    EXPECT_TRUE(SameText(u"", path.GetFilePathName()));
    EXPECT_TRUE(SameText(u"", path.GetFilePathNameExt()));
}

// Compares two objects through their getters, since equal full paths alone would not prove that
// the pieces were split alike.
void ExpectSame(CQelMSGFileCtrl& expected, CQelMSGFileCtrl& actual) {
    EXPECT_EQ(expected.GetFilePath(), actual.GetFilePath());
    EXPECT_EQ(expected.GetFileName(), actual.GetFileName());
    EXPECT_EQ(expected.GetFileExt(), actual.GetFileExt());
    EXPECT_EQ(expected.GetFileNameExt(), actual.GetFileNameExt());
    EXPECT_EQ(expected.GetFilePathName(), actual.GetFilePathName());
    EXPECT_EQ(expected.GetFilePathNameExt(), actual.GetFilePathNameExt());
}

}  // namespace

TEST(PathObjectTest, EmptyObjects) {
    CQelMSGFileCtrl byDefault;
    CQelMSGFileCtrl fromEmpty(WSTR(""));
    CQelMSGFileCtrl fromNull(nullptr);
    ExpectEmpty(byDefault, "default");
    ExpectEmpty(fromEmpty, "empty text");
    ExpectEmpty(fromNull, "null pointer");
}

// The new path "y" has neither folder nor extension, so a leftover "C:\a\" or "txt" would be
// visible at once.
TEST(PathObjectTest, SettingAgainKeepsNothingOfTheEarlierPath) {
    CQelMSGFileCtrl path(WSTR("C:\\a\\x.txt"));
    path.SetFilePathNameExt(WSTR("y"));
    EXPECT_TRUE(SameText(u"", path.GetFilePath()));
    EXPECT_TRUE(SameText(u"y", path.GetFileName()));
    EXPECT_TRUE(SameText(u"", path.GetFileExt()));
    EXPECT_TRUE(SameText(u"y", path.GetFilePathNameExt()));
    path.SetFilePathNameExt(nullptr);
    ExpectEmpty(path, "after a null pointer");
}

// Each side is changed in turn and the other is then checked, so text shared between the two
// objects would be noticed in either direction.
TEST(PathObjectTest, CopyIsIndependentOfItsSource) {
    CQelMSGFileCtrl source(WSTR("C:\\dir\\a.b.c"));
    CQelMSGFileCtrl copy(source);
    ExpectSame(source, copy);
    copy.SetFilePathNameExt(WSTR("D:\\other\\z.md"));
    EXPECT_TRUE(SameText(u"C:\\dir\\a.b.c", source.GetFilePathNameExt()));
    source.SetFilePathNameExt(WSTR("e.f"));
    EXPECT_TRUE(SameText(u"D:\\other\\z.md", copy.GetFilePathNameExt()));
}

TEST(PathObjectTest, AssignmentReplacesEveryPieceAndReturnsTheObject) {
    CQelMSGFileCtrl source(WSTR("\\\\srv\\share\\f.txt"));
    CQelMSGFileCtrl target(WSTR("C:\\old\\name.ext"));
    // Keeps the result of the assignment as a reference, so its address can be compared with the
    // target's.
    CQelMSGFileCtrl& result = (target = source);
    EXPECT_EQ(&result, &target);
    ExpectSame(source, target);
    target.SetFilePathNameExt(WSTR("g"));
    EXPECT_TRUE(SameText(u"\\\\srv\\share\\f.txt", source.GetFilePathNameExt()));

    CQelMSGFileCtrl empty;
    // Assigning empty pieces must clear the old ones, not skip them.
    target = empty;
    ExpectEmpty(target, "assigned from an empty object");
    target.SetFilePathNameExt(WSTR("C:\\self\\s.txt"));
    // A second name for the same object makes the next line a self-assignment. Clearing the target
    // before copying would lose the path.
    CQelMSGFileCtrl& alias = target;
    target = alias;
    EXPECT_TRUE(SameText(u"C:\\self\\s.txt", target.GetFilePathNameExt())) << "assigned to itself";
}

TEST(PathObjectTest, LastPathItem) {
    struct Case {
        const char16_t* path;
        const char16_t* last;
    } cases[] = {
        {u"C:\\a\\b", u"b"}, {u"C:\\a\\b\\", u"b"}, {u"C:\\a\\b\\\\", u""},
        {u"abc", u"abc"},    {u"C:\\", u"C:"},      {u"\\", u""},
        {u"", u""},          {u"a/b/c", u"a/b/c"},  {u"\\\\srv\\share", u"share"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameText(c.last, CQelMSGFileCtrl::GetLastPathItem(CString(c.path))))
            << testsupport::Printable(c.path);
    }
}

class PathFileTest : public testsupport::TempDirTest {};

// The same object is asked before and after the file is created, so the answer must come from the
// disk at each call and not be remembered.
TEST_F(PathFileTest, FileExistsOnceTheFileIsCreated) {
    CQelMSGFileCtrl path(Path("notes.txt"));
    EXPECT_FALSE(path.FileExists());
    WriteBytes("notes.txt", "hello");
    EXPECT_TRUE(path.FileExists());
}

TEST_F(PathFileTest, BackslashPathsReachTheFile) {
    WriteBytes("data.bin", "12345");
    std::string native = Native("data.bin");
    // Turns every forward slash into a backslash, so that the folder can be split off on a
    // platform whose own paths use forward slashes.
    for (char& ch : native) {
        if (ch == '/') ch = '\\';
    }
    CQelMSGFileCtrl path(CString::FromUtf8(native));
    // Forward slashes do not separate, so getting just "data" shows that the split was made at a
    // backslash.
    EXPECT_TRUE(SameText(u"data", path.GetFileName()));
    EXPECT_TRUE(path.FileExists());
}

TEST_F(PathFileTest, GetFileStatusFillsTheCallersRecord) {
    WriteBytes("report.txt", "1234567");
    CQelMSGFileCtrl path(Path("report.txt"));
    CFileStatus status;
    // Must hold before the fields are read, so the test stops here on failure.
    ASSERT_TRUE(path.GetFileStatus(status));
    EXPECT_EQ(status.m_size, 7u);
    EXPECT_TRUE(SameText(Path("report.txt").View(), status.m_strFullName));

    CQelMSGFileCtrl missing(Path("missing.txt"));
    CFileStatus untouched;
    // A marker value: a failed query must leave the size in the caller's record as it was.
    untouched.m_size = 99;
    EXPECT_FALSE(missing.GetFileStatus(untouched));
    EXPECT_EQ(untouched.m_size, 99u);
}

// An empty path must not be taken for the current folder; both queries report failure.
TEST_F(PathFileTest, EmptyPathDoesNotExist) {
    CQelMSGFileCtrl empty;
    EXPECT_FALSE(empty.FileExists());
    CFileStatus status;
    EXPECT_FALSE(empty.GetFileStatus(status));
}
