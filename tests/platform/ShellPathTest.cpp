// The shell path stand-ins: relative paths, the relative test and
// canonicalisation, each by a table, and the MAX_PATH buffer limit.
#include "TestSupport.h"

#include "ShellPath.h"
#include "WinBool.h"

#include <array>
#include <string>

using testsupport::Printable;

namespace {

// A MAX_PATH buffer with guard units after it, to catch writes past its end.
class GuardedBuffer {
public:
    static constexpr WCHAR kGuard = 0xBEEF;
    GuardedBuffer() { m_units.fill(kGuard); }
    WCHAR* data() { return m_units.data(); }
    std::u16string_view Text() const { return m_units.data(); }
    bool GuardIntact() const {
        for (std::size_t i = MAX_PATH; i < m_units.size(); ++i) {
            if (m_units[i] != kGuard) return false;
        }
        return true;
    }

private:
    std::array<WCHAR, MAX_PATH + 16> m_units;
};

// What a call gave: its result and the buffer's text. A failed call must
// leave the empty text.
struct Outcome {
    bool ok;
    std::u16string text;
};

::testing::AssertionResult Gives(const char16_t* expected, const Outcome& actual) {
    if (expected == nullptr) {
        if (!actual.ok && actual.text.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "expected FALSE, got " << actual.ok << " \"" << Printable(actual.text) << "\"";
    }
    if (actual.ok && actual.text == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected \"" << Printable(expected) << "\", got " << actual.ok << " \""
                                         << Printable(actual.text) << "\"";
}

Outcome Relative(const char16_t* from, DWORD fromAttributes, const char16_t* to, DWORD toAttributes) {
    GuardedBuffer buffer;
    bool ok = PathRelativePathToW(buffer.data(), from, fromAttributes, to, toAttributes) != FALSE;
    EXPECT_TRUE(buffer.GuardIntact());
    return {ok, std::u16string(buffer.Text())};
}

Outcome Canonical(const char16_t* path) {
    GuardedBuffer buffer;
    bool ok = PathCanonicalizeW(buffer.data(), path) != FALSE;
    EXPECT_TRUE(buffer.GuardIntact());
    return {ok, std::u16string(buffer.Text())};
}

constexpr DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY;
constexpr DWORD kFile = FILE_ATTRIBUTE_NORMAL;

using testsupport::Repeat;

}  // namespace

TEST(ShellPathTest, RelativePathByWholeComponents) {
    struct Case {
        const char16_t* from;
        DWORD fromAttributes;
        const char16_t* to;
        DWORD toAttributes;
        const char16_t* expected;  // nullptr: FALSE
    } cases[] = {
        // The published examples.
        {u"c:\\a\\b\\path", kFolder, u"c:\\a\\x\\y\\file", kFile, u"..\\..\\x\\y\\file"},
        {u"c:\\FolderA\\FolderB\\FolderC", kFolder, u"c:\\FolderA\\FolderD\\FolderE", kFolder,
         u"..\\..\\FolderD\\FolderE"},
        {u"\\FolderA\\FolderB\\FolderC", kFolder, u"\\FolderA\\FolderD\\FolderE", kFolder, u"..\\..\\FolderD\\FolderE"},
        {u"c:\\FolderA\\FolderB", kFolder, u"a:\\FolderA\\FolderD", kFolder, nullptr},
        {u"\\FolderA\\FolderB", kFolder, u"\\FolderC\\FolderD", kFolder, nullptr},
        // Drive roots.
        {u"C:\\", kFolder, u"C:\\x.txt", kFile, u".\\x.txt"},
        {u"C:\\a\\b", kFolder, u"C:\\x.txt", kFile, u"..\\..\\x.txt"},
        {u"C:\\a\\b", kFolder, u"C:\\", kFolder, u"..\\.."},
        {u"C:\\file.txt", kFile, u"C:\\x.txt", kFile, u".\\x.txt"},
        // Letter case is ignored; the target keeps its spelling.
        {u"C:\\Data\\Lang", kFolder, u"c:\\DATA\\lang\\ko.txt", kFile, u".\\ko.txt"},
        {u"c:\\a", kFolder, u"C:\\A\\Sub\\b.txt", kFile, u".\\Sub\\b.txt"},
        // Whole components only: ab is not a prefix of abc.
        {u"C:\\ab", kFolder, u"C:\\abc\\x.txt", kFile, u"..\\abc\\x.txt"},
        // A file starts from its folder; a file's name is never a shared folder.
        {u"C:\\a\\b\\file.txt", kFile, u"C:\\a\\c\\y.txt", kFile, u"..\\c\\y.txt"},
        {u"C:\\a\\b", kFolder, u"C:\\a\\b", kFolder, u"."},
        {u"C:\\a\\b", kFolder, u"C:\\a\\b", kFile, u"..\\b"},
        {u"C:\\a", kFolder, u"C:\\a\\b\\c", kFolder, u".\\b\\c"},
        {u"C:\\a\\b\\c", kFolder, u"C:\\a", kFolder, u"..\\.."},
        // Trailing and doubled backslashes.
        {u"C:\\a\\b\\", kFolder, u"C:\\a\\x.txt", kFile, u"..\\x.txt"},
        {u"C:\\a", kFolder, u"C:\\a\\sub\\", kFolder, u".\\sub\\"},
        {u"C:\\a\\b\\c", kFolder, u"C:\\a\\b\\", kFolder, u".."},
        {u"C:\\a\\\\b", kFolder, u"C:\\a\\b\\x.txt", kFile, u".\\x.txt"},
        {u"C:\\a", kFolder, u"C:\\a\\b\\\\x.txt", kFile, u".\\b\\\\x.txt"},
        // UNC roots: server and share must both match, in any case.
        {u"\\\\server\\share\\a", kFolder, u"\\\\SERVER\\Share\\b\\x.txt", kFile, u"..\\b\\x.txt"},
        {u"\\\\server\\share", kFolder, u"\\\\server\\share\\x.txt", kFile, u".\\x.txt"},
        {u"\\\\server\\share\\a\\b", kFolder, u"\\\\server\\share", kFolder, u"..\\.."},
        {u"\\\\server\\one\\a", kFolder, u"\\\\server\\two\\a", kFolder, nullptr},
        {u"\\\\alpha\\share\\a", kFolder, u"\\\\beta\\share\\a", kFolder, nullptr},
        {u"\\\\server\\share\\a", kFolder, u"C:\\a", kFolder, nullptr},
        {u"\\\\server\\share\\a", kFolder, u"\\server\\share\\a", kFolder, nullptr},
        // Different kinds of root never share a prefix.
        {u"C:\\a\\b", kFolder, u"\\a\\b", kFolder, nullptr},
        {u"C:\\a\\b", kFolder, u"a\\b", kFolder, nullptr},
        // Relative paths need a common first component.
        {u"a\\b", kFolder, u"a\\c\\x.txt", kFile, u"..\\c\\x.txt"},
        {u"a\\b", kFolder, u"c\\d", kFolder, nullptr},
        {u"", kFolder, u"C:\\x.txt", kFile, nullptr},
        {u"file.txt", kFile, u"file.txt", kFile, nullptr},
        // "." and ".." are names here; nothing is canonicalised.
        {u"C:\\a\\..", kFolder, u"C:\\a\\x.txt", kFile, u"..\\x.txt"},
        {u"C:\\a", kFolder, u"C:\\a\\.\\x.txt", kFile, u".\\.\\x.txt"},
        // The slash is an ordinary character.
        {u"C:\\a/b", kFolder, u"C:\\a\\b\\x.txt", kFile, u"..\\a\\b\\x.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Gives(c.expected, Relative(c.from, c.fromAttributes, c.to, c.toAttributes)))
            << Printable(c.from) << " -> " << Printable(c.to);
    }
}

TEST(ShellPathTest, RelativePathFitsMaxPathOrFails) {
    // From 80 folders deep: 80 "..\" (240 units), then the name.
    std::u16string from = u"C:" + Repeat(u"\\d", 80);
    for (int length : {259, 260, 261}) {
        std::u16string name = Repeat(u"n", length - 240);
        std::u16string to = u"C:\\" + name;
        std::u16string expected = Repeat(u"..\\", 80) + name;
        ASSERT_EQ(static_cast<int>(expected.size()), length);
        Outcome outcome = Relative(from.c_str(), kFolder, to.c_str(), kFile);
        EXPECT_TRUE(Gives(length < MAX_PATH ? expected.c_str() : nullptr, outcome))
            << "result of " << length << " units";
    }
}

TEST(ShellPathTest, RelativePathRefusesInputsLongerThanMaxPath) {
    std::u16string fits = u"C:\\" + Repeat(u"x", MAX_PATH - 4);  // 259 units
    std::u16string tooLong = fits + u"x";
    EXPECT_TRUE(Gives(u".", Relative(fits.c_str(), kFolder, fits.c_str(), kFolder)));
    EXPECT_TRUE(Gives(nullptr, Relative(tooLong.c_str(), kFolder, u"C:\\x", kFile)));
    EXPECT_TRUE(Gives(nullptr, Relative(u"C:\\", kFolder, tooLong.c_str(), kFile)));
}

TEST(ShellPathTest, RelativePathRefusesNullArguments) {
    EXPECT_TRUE(Gives(nullptr, Relative(nullptr, kFolder, u"C:\\x", kFile)));
    EXPECT_TRUE(Gives(nullptr, Relative(u"C:\\", kFolder, nullptr, kFile)));
    EXPECT_EQ(PathRelativePathToW(nullptr, u"C:\\", kFolder, u"C:\\x", kFile), FALSE);
}

TEST(ShellPathTest, IsRelativeUnlessBackslashOrDriveFirst) {
    struct Case {
        const char16_t* path;
        bool relative;
    } cases[] = {
        {u"x.txt", true}, {u".\\x.txt", true},   {u"..\\x.txt", true}, {u"sub\\x.txt", true},
        {u"", true},      {u"/tmp/x.txt", true},                       // the slash is not a separator
        {u"1:x", true},                                                // only a letter names a drive
        {u":x", true},    {u"C:\\x.txt", false}, {u"c:x.txt", false},  // drive-relative, but not relative to the folder at hand
        {u"z:", false},   {u"\\x.txt", false},   {u"\\", false},       {u"\\\\server\\share\\x.txt", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathIsRelativeW(c.path) != FALSE, c.relative) << Printable(c.path);
    }
    EXPECT_NE(PathIsRelativeW(nullptr), FALSE);
}

TEST(ShellPathTest, CanonicalizeResolvesDotSteps) {
    struct Case {
        const char16_t* path;
        const char16_t* expected;
    } cases[] = {
        // The published examples.
        {u"A:\\name_1\\.\\name_2\\..\\name_3", u"A:\\name_1\\name_3"},
        {u"A:\\name_1\\..\\name_2\\.\\name_3", u"A:\\name_2\\name_3"},
        {u"A:\\name_1\\name_2\\.\\name_3\\..\\name_4", u"A:\\name_1\\name_2\\name_4"},
        {u"A:\\name_1\\.\\name_2\\.\\name_3\\..\\name_4\\..", u"A:\\name_1\\name_2"},
        {u"C:\\..", u"C:\\"},
        // "." and ".." at the start, in the middle and at the end.
        {u".\\x.txt", u"x.txt"},
        {u"..\\x.txt", u"x.txt"},
        {u"a\\.\\b\\..\\c", u"a\\c"},
        {u"C:\\a\\.", u"C:\\a"},
        {u"C:\\a\\b\\..", u"C:\\a"},
        {u"C:\\a\\.\\", u"C:\\a\\"},
        {u"C:\\a\\b\\..\\", u"C:\\a\\"},
        {u"C:\\.", u"C:\\"},
        // Above the root: the root stays.
        {u"C:\\a\\..\\..\\x.txt", u"C:\\x.txt"},
        {u"C:\\..\\..\\..", u"C:\\"},
        {u"\\a\\..\\..\\x.txt", u"\\x.txt"},
        {u"\\..", u"\\"},
        {u"\\x.txt", u"\\x.txt"},
        {u"C:..\\x.txt", u"C:x.txt"},
        {u"\\\\server\\share\\a\\..\\..\\x.txt", u"\\\\server\\share\\x.txt"},
        {u"\\\\server\\share\\..", u"\\\\server\\share\\"},
        {u"\\\\server\\share", u"\\\\server\\share"},
        // Nothing left gives the lone backslash.
        {u"", u"\\"},
        {u".", u"\\"},
        {u"a\\..", u"\\"},
        {u"a\\..\\..", u"\\"},
        // Trailing and doubled backslashes are kept as written.
        {u"C:\\a\\b\\", u"C:\\a\\b\\"},
        {u"C:\\a\\\\b", u"C:\\a\\\\b"},
        {u"C:\\\\a", u"C:\\\\a"},
        {u"C:\\a\\\\..\\b", u"C:\\a\\b"},
        // Only whole "." and ".." components are steps; letter case is kept.
        {u"C:\\a\\...\\b", u"C:\\a\\...\\b"},
        {u"C:\\a\\..b\\c.", u"C:\\a\\..b\\c."},
        {u"C:\\a/../b", u"C:\\a/../b"},
        {u"C:\\Data\\.\\X.TXT", u"C:\\Data\\X.TXT"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Gives(c.expected, Canonical(c.path))) << Printable(c.path);
    }
}

TEST(ShellPathTest, CanonicalizeFitsMaxPathOrFails) {
    for (int length : {259, 260, 261}) {
        std::u16string path = u"C:\\" + Repeat(u"x", length - 3);
        EXPECT_TRUE(Gives(length < MAX_PATH ? path.c_str() : nullptr, Canonical(path.c_str())))
            << "path of " << length << " units";
    }
    // Too long to accept, even though the result would be short.
    std::u16string collapsing = u"C:\\" + Repeat(u"a\\..\\", 60) + u"x";
    EXPECT_TRUE(Gives(nullptr, Canonical(collapsing.c_str())));
}

TEST(ShellPathTest, CanonicalizeRefusesNullArguments) {
    EXPECT_TRUE(Gives(nullptr, Canonical(nullptr)));
    EXPECT_EQ(PathCanonicalizeW(nullptr, u"C:\\a"), FALSE);
}

TEST(ShellPathTest, CanonicalizeMayWriteOverItsOwnInput) {
    GuardedBuffer buffer;
    std::u16string_view path = u"C:\\a\\..\\b\\.\\c";
    path.copy(buffer.data(), path.size());
    buffer.data()[path.size()] = 0;
    EXPECT_NE(PathCanonicalizeW(buffer.data(), buffer.data()), FALSE);
    EXPECT_EQ(buffer.Text(), u"C:\\b\\c");
}
