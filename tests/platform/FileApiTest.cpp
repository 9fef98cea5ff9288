// The path splitter with its part sizes, and folder creation: the Linux
// stand-ins, and on Windows the C runtime's and kernel32's own.
#include "TestSupport.h"

#include "FileApi.h"
#include "WideUnits.h"

#include <string>

using testsupport::Printable;
using testsupport::SameText;

namespace {

struct Split {
    int result;
    std::u16string drive, dir, fname, ext;
};

// Splits with buffers of the largest standard sizes and copies the parts into strings, so the
// tests can compare them after the buffers are gone. The result code is kept beside them because a
// refusal is an expected outcome too.
Split SplitAll(const char16_t* path) {
    WCHAR drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    // The sizes count WCHAR units with the terminating zero included, not bytes.
    int result = _wsplitpath_s(AsWide(path), drive, _MAX_DRIVE, dir, _MAX_DIR, fname, _MAX_FNAME, ext, _MAX_EXT);
    return {result, AsUnits(drive), AsUnits(dir), AsUnits(fname), AsUnits(ext)};
}

// In each row the four parts joined together give the path back. The last separator, of either
// kind, ends the folder, and the extension starts at the last dot after it: "a.b.url" gives "a.b"
// and ".url", while the dot in "\dir.d\" belongs to the folder.
TEST(FileApiTest, SplitPathParts) {
    struct Case {
        const char16_t* path;
        const char16_t *drive, *dir, *fname, *ext;
    } cases[] = {
        {u"C:\\Links\\app.lnk", u"C:", u"\\Links\\", u"app", u".lnk"},
        {u"C:app.lnk", u"C:", u"", u"app", u".lnk"},
        {u"\\\\server\\share\\a.b.url", u"", u"\\\\server\\share\\", u"a.b", u".url"},
        {u"/tmp/x/app.LNK", u"", u"/tmp/x/", u"app", u".LNK"},
        {u"mixed\\dir/name", u"", u"mixed\\dir/", u"name", u""},
        {u"C:\\dir.d\\noext", u"C:", u"\\dir.d\\", u"noext", u""},
        {u"trailing.", u"", u"", u"trailing", u"."},
        {u".hidden", u"", u"", u"", u".hidden"},
        {u"C:\\dir\\", u"C:", u"\\dir\\", u"", u""},
        {u"z:x", u"z:", u"", u"x", u""},
        {u"1:\\dir\\x", u"1:", u"\\dir\\", u"x", u""},  // not only a letter: any unit before the colon
        {u"::x", u"::", u"", u"x", u""},
        {u"", u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        Split s = SplitAll(c.path);
        SCOPED_TRACE(Printable(c.path));
        EXPECT_EQ(s.result, 0);
        EXPECT_EQ(Printable(s.drive), Printable(c.drive));
        EXPECT_EQ(Printable(s.dir), Printable(c.dir));
        EXPECT_EQ(Printable(s.fname), Printable(c.fname));
        EXPECT_EQ(Printable(s.ext), Printable(c.ext));
    }
}

// Each buffer holds 256 units, one of them for the terminator, so 255 is the longest part that
// fits. The separators count as part of the folder: 1 + 253 + 1 = 255 passes, and one more 'd'
// gives 256 and ERANGE. The extension's dot counts in the same way.
TEST(FileApiTest, SplitPathRefusesPartsLongerThanTheirBuffers) {
    struct Case {
        const char* what;
        std::u16string path;
        int result;
    } cases[] = {
        {"folder of 255", u"C:\\" + std::u16string(253, u'd') + u"\\a.lnk", 0},
        {"folder of 256", u"C:\\" + std::u16string(254, u'd') + u"\\a.lnk", ERANGE},
        {"extension of 255", u"a." + std::u16string(254, u'e'), 0},
        {"extension of 256", u"a." + std::u16string(255, u'e'), ERANGE},
        {"name of 256", std::u16string(256, u'n') + u".lnk", ERANGE},
    };
    for (const Case& c : cases) {
        Split s = SplitAll(c.path.c_str());
        EXPECT_EQ(s.result, c.result) << c.what;
        // A refusal empties all four parts, also those that would have fitted, such as the drive
        // "C:".
        if (c.result != 0) {
            EXPECT_TRUE(s.drive.empty() && s.dir.empty() && s.fname.empty() && s.ext.empty()) << c.what;
        }
    }
}

// A null buffer with size 0 means the part is not wanted. The name of 400 units would overflow a
// name buffer, but as none is given it raises no ERANGE.
TEST(FileApiTest, SplitPathSkipsPartsNotAskedFor) {
    WCHAR ext[_MAX_EXT];
    std::u16string longName(400, u'n');
    longName += u".url";
    EXPECT_EQ(_wsplitpath_s(AsWide(longName.c_str()), nullptr, 0, nullptr, 0, nullptr, 0, ext, _MAX_EXT), 0);
    EXPECT_TRUE(SameText(u".url", CString(ext)));
    EXPECT_EQ(_wsplitpath_s(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, ext, _MAX_EXT), EINVAL);
    // A null buffer with a size of 3 contradicts itself, so it is an invalid argument and not a
    // skipped part.
    EXPECT_EQ(_wsplitpath_s(AsWide(u"a"), nullptr, 3, nullptr, 0, nullptr, 0, nullptr, 0), EINVAL);
}

class FileApiFilesTest : public testsupport::TempDirTest {};

TEST_F(FileApiFilesTest, CreateDirectoryMakesOneLevel) {
    EXPECT_TRUE(CreateDirectoryW(Path("one"), nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "one"));
    EXPECT_FALSE(CreateDirectoryW(Path("one"), nullptr)) << "it exists";
    EXPECT_FALSE(CreateDirectoryW(Path("two\\three"), nullptr)) << "the parent is missing";
    // The refused call must not have made the parent on its way.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "two"));
    EXPECT_FALSE(CreateDirectoryW(AsWide(u""), nullptr));
}

}  // namespace
