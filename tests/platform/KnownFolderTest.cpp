// The documents folder from the XDG user directories, with a HOME of the test's own.
#include "ScopedEnv.h"
#include "TestSupport.h"

#include "KnownFolder.h"

#include <filesystem>
#include <optional>
#include <string>

namespace {

using testsupport::Printable;
using testsupport::ScopedEnv;

// The tests set HOME and XDG_CONFIG_HOME, write a user-dirs.dirs file where needed and compare
// what Documents returns with the expected path passed through Library. The lookup reads the
// process environment, so the variables must be set before Documents is called.
class KnownFolderTest : public testsupport::TempDirTest {
protected:
    // The folder as SHGetFolderPathW gives it, or nothing on failure.
    std::optional<std::u16string> Documents() {
        WCHAR path[MAX_PATH];
        // A visible start value, so the check in the failure branch proves that the call emptied
        // the buffer.
        path[0] = u'x';
        HRESULT hr = SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path);
        // Any result but S_OK has to be E_FAIL with an empty path. These checks do not stop the
        // test; the caller still gets an empty optional to judge.
        if (hr != S_OK) {
            EXPECT_EQ(hr, E_FAIL);
            EXPECT_EQ(path[0], 0);
            return std::nullopt;
        }
        return std::u16string(path);
    }
    // A native path as the library writes it, with backslashes.
    static std::u16string Library(const std::string& native) {
        // The view belongs to a temporary CString, so its text is copied into a string before that
        // statement ends.
        std::u16string out(CString::FromUtf8(native).View());
        for (char16_t& c : out) {
            if (c == u'/') c = u'\\';
        }
        return out;
    }
    // The folder is relative to the test folder and is created with its parents. Calling it again
    // for the same folder puts new contents in the file, which the test without HOME depends on.
    void WriteUserDirs(const std::string& folder, const std::string& text) {
        std::filesystem::create_directories(m_dir / folder);
        WriteBytes(folder + "/user-dirs.dirs", text);
    }
};

struct UserDirsCase {
    const char* file;      // user-dirs.dirs in $HOME/.config, or null for none
    std::string expected;  // below the test folder, "/" for an absolute path as written
};

TEST_F(KnownFolderTest, UserDirsOrTheDocumentsFolderOfHome) {
    ScopedEnv home("HOME", Native("home").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    // An entry counts only if it is quoted, closed and begins with $HOME or a slash; otherwise the
    // answer is Documents below HOME. $HOMEWARD shows that the variable name must end there. With
    // two entries the last wins, trailing slashes are dropped and escaped quotes are unescaped.
    const UserDirsCase cases[] = {
        {nullptr, "home/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Texte\"\n", "home/Texte"},
        {"# XDG_DOCUMENTS_DIR=\"$HOME/Commented\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n", "home/Documents"},
        {"  XDG_DOCUMENTS_DIR = \"$HOME/Spaced\"\n", "home/Spaced"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/First\"\nXDG_DOCUMENTS_DIR=\"$HOME/Last\"\n", "home/Last"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Trailing//\"\n", "home/Trailing"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", "home/My \"Docs\""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/문서\"\n", "home/문서"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "home"},
        {"XDG_DOCUMENTS_DIR=\"/srv/shared docs\"\n", "/srv/shared docs"},
        {"XDG_DOCUMENTS_DIR=\"Relative\"\n", "home/Documents"},
        {"XDG_DOCUMENTS_DIR=$HOME/Unquoted\n", "home/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Unclosed\n", "home/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWARD\"\n", "home/Documents"},
    };
    for (const UserDirsCase& c : cases) {
        // Clears the previous row's file. The folders named in the rows are not created either, so
        // the lookup must answer for a folder that does not exist.
        std::filesystem::remove_all(m_dir / "home");
        if (c.file != nullptr) WriteUserDirs("home/.config", c.file);
        // An expected path with a leading slash is taken as it stands; home/Texte, for one, is
        // first placed below the test folder.
        std::string native = c.expected.starts_with('/') ? c.expected : Native(c.expected);
        std::optional<std::u16string> folder = Documents();
        ASSERT_TRUE(folder) << (c.file ? c.file : "(no file)");
        EXPECT_EQ(Printable(*folder), Printable(Library(native))) << (c.file ? c.file : "(no file)");
    }
}

// Both places hold a file, so the result shows which one was read. $HOME inside the chosen file
// still means HOME, not the configuration folder.
TEST_F(KnownFolderTest, ConfigHomeTakesThePlaceOfDotConfig) {
    ScopedEnv home("HOME", Native("home").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", Native("config").c_str());
    WriteUserDirs("home/.config", "XDG_DOCUMENTS_DIR=\"$HOME/Ignored\"\n");
    WriteUserDirs("config", "XDG_DOCUMENTS_DIR=\"$HOME/Chosen\"\n");
    EXPECT_EQ(Documents(), Library(Native("home/Chosen")));
}

// The lookup goes back to .config below HOME, as if the variable were not set.
TEST_F(KnownFolderTest, ARelativeConfigHomeIsIgnored) {
    ScopedEnv home("HOME", Native("home").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
    WriteUserDirs("home/.config", "XDG_DOCUMENTS_DIR=\"$HOME/Dotted\"\n");
    EXPECT_EQ(Documents(), Library(Native("home/Dotted")));
}

// Three stages with no HOME: no file at all, an entry that needs $HOME, and an absolute entry.
// Only the last can be resolved; the others have neither a base for the entry nor one for the
// default folder.
TEST_F(KnownFolderTest, WithoutHomeOnlyAnAbsoluteEntryIsKnown) {
    ScopedEnv home("HOME", nullptr);
    ScopedEnv config("XDG_CONFIG_HOME", Native("config").c_str());
    EXPECT_EQ(Documents(), std::nullopt);
    WriteUserDirs("config", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    EXPECT_EQ(Documents(), std::nullopt);
    WriteUserDirs("config", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
    EXPECT_EQ(Documents(), std::u16string(u"\\srv\\docs"));
}

// Neither value can serve as a base for Documents, so the call has to fail and not return a
// relative path.
TEST_F(KnownFolderTest, AnEmptyOrRelativeHomeIsNoHome) {
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    for (const char* value : {"", "relative/home"}) {
        ScopedEnv home("HOME", value);
        EXPECT_EQ(Documents(), std::nullopt) << "HOME=" << value;
    }
}

// The slash, MAX_PATH - 12 letters and the 10 units of /Documents make MAX_PATH - 1, and the NUL
// fills the buffer. For a MAX_PATH of 260 that is 1 + 248 + 10 + 1.
TEST_F(KnownFolderTest, AFolderThatDoesNotFitMaxPathIsNotGiven) {
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    // With its NUL the folder takes exactly MAX_PATH units; one more does not fit.
    std::string fits = "/" + std::string(MAX_PATH - 2 - 10, 'd');
    ScopedEnv home("HOME", fits.c_str());
    EXPECT_EQ(Documents(), Library(fits + "/Documents"));
    std::string tooLong = fits + "d";
    // Set on top of the first scope, which is still alive; the two are destroyed in reverse order.
    ScopedEnv longerHome("HOME", tooLong.c_str());
    EXPECT_EQ(Documents(), std::nullopt);
}

// Another folder id, another flag value and a null buffer are each refused as bad arguments, with
// E_INVALIDARG and not the E_FAIL of a folder that cannot be found.
TEST_F(KnownFolderTest, OnlyTheCurrentDocumentsFolderIsOffered) {
    WCHAR path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x1A, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 1, path), E_INVALIDARG);
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, nullptr), E_INVALIDARG);
}

}  // namespace
