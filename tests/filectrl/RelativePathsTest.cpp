// Relative and absolute paths against the folder of a reference path.
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"

#include <string>

using testsupport::Printable;
using testsupport::SameText;

namespace {

constexpr const char16_t* kUnchanged = u"(unchanged)";

// Runs a conversion into a result that holds kUnchanged beforehand; a failed
// conversion must leave it so.
::testing::AssertionResult Converts(bool (*convert)(CString, CString, CString&), const char16_t* reference,
                                    const char16_t* path, const char16_t* expected) {
    CString result(kUnchanged);
    bool ok = convert(reference, path, result);
    bool wantOk = expected != nullptr;
    std::u16string_view want = wantOk ? expected : kUnchanged;
    if (ok == wantOk && result.View() == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Printable(reference) << " + " << Printable(path) << ": expected " << wantOk
                                         << " \"" << Printable(want) << "\", got " << ok << " \""
                                         << Printable(result.View()) << "\"";
}

using testsupport::Repeat;

// One row of a conversion table: reference, the path to convert, the result.
struct ConversionCase {
    const char16_t* reference;
    const char16_t* path;
    const char16_t* expected;  // nullptr: false, result unchanged
    bool wineDiffers = false;  // Wine's shlwapi answers otherwise
};

}  // namespace

TEST(RelativePathsTest, RelativePathFromTheReferencesFolder) {
    ConversionCase cases[] = {
        // A file gives its folder C:\a\b; a closing backslash names C:\a\b;
        // a folder without one gives its parent C:\a.
        {u"C:\\a\\b\\file.txt", u"C:\\a\\b\\x.txt", u".\\x.txt"},
        {u"C:\\a\\b\\file.txt", u"C:\\a\\c\\y.txt", u"..\\c\\y.txt"},
        {u"C:\\a\\b\\", u"C:\\a\\b\\x.txt", u".\\x.txt"},
        {u"C:\\a\\b\\", u"C:\\a\\c\\y.txt", u"..\\c\\y.txt"},
        {u"C:\\a\\b", u"C:\\a\\b\\x.txt", u".\\b\\x.txt"},
        {u"C:\\a\\b", u"C:\\a\\c\\y.txt", u".\\c\\y.txt"},
        {u"C:\\a\\b\\file.txt", u"C:\\x.txt", u"..\\..\\x.txt"},
        {u"C:\\file.txt", u"C:\\sub\\x.txt", u".\\sub\\x.txt", true},
        {u"c:\\A\\B\\file.txt", u"C:\\a\\b\\X.txt", u".\\X.txt"},
        {u"\\\\server\\share\\a\\file.txt", u"\\\\server\\share\\b\\x.txt", u"..\\b\\x.txt"},
        // A reference without a backslash serves whole as the folder.
        {u"data", u"data\\x.txt", u".\\x.txt"},
        // No relative path: another drive, another share, nothing in common.
        {u"C:\\a\\b\\file.txt", u"D:\\a\\b\\x.txt", nullptr},
        {u"\\\\server\\one\\file.txt", u"\\\\server\\two\\x.txt", nullptr, true},
        {u"file.txt", u"x.txt", nullptr},
    };
    for (const ConversionCase& c : cases) {
        if (c.wineDiffers && testsupport::RunsUnderWine()) continue;
        EXPECT_TRUE(Converts(&CQelMSGFileCtrl::GetAbsoluteToRelativePath, c.reference, c.path, c.expected));
    }
}

TEST(RelativePathsTest, RelativePathTooLongForTheBufferFails) {
    // 80 folders deep to a file at the root: 240 units of "..\" and the name.
    std::u16string reference = u"C:" + Repeat(u"\\d", 80) + u"\\file.txt";
    std::u16string fits = u"C:\\" + Repeat(u"n", 19);
    std::u16string tooLong = u"C:\\" + Repeat(u"n", 20);
    EXPECT_TRUE(Converts(&CQelMSGFileCtrl::GetAbsoluteToRelativePath, reference.c_str(), fits.c_str(),
                         (Repeat(u"..\\", 80) + Repeat(u"n", 19)).c_str()));
    EXPECT_TRUE(Converts(&CQelMSGFileCtrl::GetAbsoluteToRelativePath, reference.c_str(), tooLong.c_str(), nullptr));
    // An answer of hundreds of units past the buffer, and texts that do not fit it.
    std::u16string deep = u"C:" + Repeat(u"\\a", 120) + u"\\file.txt";
    std::u16string longName = u"C:\\" + Repeat(u"b", 200) + u".txt";
    std::u16string pastMaxPath = u"C:\\" + Repeat(u"c", 300) + u"\\file.txt";
    EXPECT_TRUE(Converts(&CQelMSGFileCtrl::GetAbsoluteToRelativePath, deep.c_str(), longName.c_str(), nullptr));
    EXPECT_TRUE(Converts(&CQelMSGFileCtrl::GetAbsoluteToRelativePath, pastMaxPath.c_str(), u"C:\\x.txt", nullptr));
    EXPECT_TRUE(
        Converts(&CQelMSGFileCtrl::GetAbsoluteToRelativePath, u"C:\\a\\file.txt", pastMaxPath.c_str(), nullptr));
}

TEST(RelativePathsTest, RelativePathIntoTheTargetsOwnString) {
    CString path(u"C:\\a\\c\\y.txt");
    EXPECT_TRUE(CQelMSGFileCtrl::GetAbsoluteToRelativePath(u"C:\\a\\b\\file.txt", path, path));
    EXPECT_TRUE(SameText(u"..\\c\\y.txt", path));
}

TEST(RelativePathsTest, AbsolutePathAgainstTheReferencesFolder) {
    ConversionCase cases[] = {
        {u"C:\\a\\b\\file.txt", u"x.txt", u"C:\\a\\b\\x.txt"},
        {u"C:\\a\\b\\file.txt", u".\\x.txt", u"C:\\a\\b\\x.txt"},
        {u"C:\\a\\b\\file.txt", u"..\\x.txt", u"C:\\a\\x.txt"},
        {u"C:\\a\\b\\file.txt", u"../../x.txt", u"C:\\x.txt"},
        // Climbing above the drive empties the base folder: the drive is lost.
        {u"C:\\a\\b\\file.txt", u"..\\..\\..\\x.txt", u"\\x.txt"},
        {u"C:\\a\\b\\file.txt", u"..\\..\\..\\..\\x.txt", u"\\x.txt"},
        // An absolute path comes back as it is, not canonicalised.
        {u"C:\\a\\b\\file.txt", u"D:\\data\\x.txt", u"D:\\data\\x.txt"},
        {u"C:\\a\\b\\file.txt", u"D:\\data\\.\\..\\x.txt", u"D:\\data\\.\\..\\x.txt"},
        {u"C:\\a\\b\\file.txt", u"\\x\\..\\y.txt", u"\\x\\..\\y.txt"},
        {u"C:\\a\\b\\file.txt", u"\\\\server\\share\\x.txt", u"\\\\server\\share\\x.txt"},
        // Each front step climbs one folder, whichever separator it uses.
        {u"C:\\a\\b\\file.txt", u"../..\\x.txt", u"C:\\x.txt"},
        {u"C:\\a\\b\\file.txt", u"..\\../x.txt", u"C:\\a\\x.txt"},
        // A step anywhere else drops everything before it and climbs once.
        {u"C:\\a\\b\\file.txt", u"sub\\..\\x.txt", u"C:\\a\\x.txt"},
        {u"C:\\a\\b\\file.txt", u"a..\\x.txt", u"C:\\a\\x.txt"},
        {u"C:\\a\\b\\file.txt", u"one/two/../x.txt", u"C:\\a\\x.txt"},
        {u"C:\\a\\b\\file.txt", u"..\\sub\\..\\x.txt", u"C:\\x.txt"},
        // "." steps and trailing backslashes are left to canonicalisation.
        {u"C:\\a\\b\\file.txt", u"sub\\.\\x.txt", u"C:\\a\\b\\sub\\x.txt"},
        {u"C:\\a\\b\\file.txt", u"sub\\", u"C:\\a\\b\\sub\\"},
        {u"C:\\a\\b\\file.txt", u".", u"C:\\a\\b", true},
        // The base folder rule.
        {u"C:\\a\\b\\", u"x.txt", u"C:\\a\\b\\x.txt"},
        {u"C:\\a\\b", u"x.txt", u"C:\\a\\x.txt"},
        {u"file.txt", u"x.txt", u"file.txt\\x.txt"},
        {u"", u"x.txt", u"\\x.txt"},
        {u"\\\\server\\share\\a\\file.txt", u"..\\x.txt", u"\\\\server\\share\\x.txt"},
    };
    for (const ConversionCase& c : cases) {
        if (c.wineDiffers && testsupport::RunsUnderWine()) continue;
        EXPECT_TRUE(Converts(&CQelMSGFileCtrl::GetRelativeToAbsolutePath, c.reference, c.path, c.expected));
    }
}

TEST(RelativePathsTest, AbsolutePathTooLongToCanonicaliseFails) {
    // The joined path is longer than MAX_PATH, although its canonical form would fit.
    std::u16string reference = u"C:\\" + Repeat(u"f", 200) + u"\\file.txt";
    std::u16string path = u"sub\\.\\" + Repeat(u"x", 60);
    EXPECT_TRUE(Converts(&CQelMSGFileCtrl::GetRelativeToAbsolutePath, reference.c_str(), path.c_str(), nullptr));
    std::u16string pastMaxPath = Repeat(u"x", 300);
    EXPECT_TRUE(
        Converts(&CQelMSGFileCtrl::GetRelativeToAbsolutePath, u"C:\\a\\file.txt", pastMaxPath.c_str(), nullptr));
    std::u16string shorter = u"sub\\.\\" + Repeat(u"x", 40);
    std::u16string expected = u"C:\\" + Repeat(u"f", 200) + u"\\sub\\" + Repeat(u"x", 40);
    EXPECT_TRUE(
        Converts(&CQelMSGFileCtrl::GetRelativeToAbsolutePath, reference.c_str(), shorter.c_str(), expected.c_str()));
}

TEST(RelativePathsTest, AbsolutePathIntoThePathsOwnString) {
    CString path(u"..\\x.txt");
    EXPECT_TRUE(CQelMSGFileCtrl::GetRelativeToAbsolutePath(u"C:\\a\\b\\file.txt", path, path));
    EXPECT_TRUE(SameText(u"C:\\a\\x.txt", path));

    CString absolute(u"D:\\data\\x.txt");
    EXPECT_TRUE(CQelMSGFileCtrl::GetRelativeToAbsolutePath(u"C:\\a\\b\\file.txt", absolute, absolute));
    EXPECT_TRUE(SameText(u"D:\\data\\x.txt", absolute));
}
