// CreateShortcut on real files: the kind chosen by the extension, the
// parameters' conditions, the working directory and the COM state it leaves.
#include "LinkFiles.h"
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"
#include "Com.h"
#include "LastError.h"
#include "ShellLink.h"

#include <string>
#include <thread>
#include <utility>
#include <vector>

using linkfiles::RunLnkinfo;
using linkfiles::ShowsLabel;
using linkfiles::ShowsValue;
using linkfiles::U16At;
using linkfiles::U32At;

namespace {

// Writes .lnk and .url files into a temporary folder with CQelMSGFileCtrl::CreateShortcut and
// checks the returned bool and the file system, the bytes of the file, and for links also what
// lnkinfo reports. Tests that vary only the name or the optional parameters go through the
// fixture's Create, which fixes the target; the others call CreateShortcut with a target or path
// of their own. Two tests change the current folder, which belongs to the whole process, and put
// it back before their assertions. The COM test runs on threads of its own because apartments
// belong to threads. The constants are bits of a link's LinkFlags field.
constexpr DWORD HasName = 0x04, HasWorkingDir = 0x10, HasArguments = 0x20, HasIconLocation = 0x40;

// Finds out by trying: a shell link can be created only where COM is initialised, so S_OK means
// yes. The probe itself neither initialises nor uninitialises, so it can stand between two steps
// without changing the state it looks at.
bool ComIsInitialisedHere() {
    IUnknown* object = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&object));
    // The probe owns the one reference it was given and drops it here, before a test goes on to
    // CoUninitialize.
    if (object != nullptr) object->Release();
    return hr == S_OK;
}

class ShortcutTest : public testsupport::TempDirTest {
protected:
    // The defaults stand for a shortcut without options: null texts, icon index 0, hot key 0 and
    // show command 1. A test passes just what it wants to differ.
    bool Create(const std::string& name, const WCHAR* description = nullptr, const WCHAR* arguments = nullptr,
                const WCHAR* icon = nullptr, int iconIndex = 0, unsigned short hotKey = 0, int show = 1) {
        return CQelMSGFileCtrl::CreateShortcut(u"C:\\Apps\\tool.exe", Path(name), description, arguments, icon,
                                               iconIndex, hotKey, show);
    }
    // The folder of the temporary folder as the splitter leaves it: with its trailing separator.
    std::string Folder() const { return m_dir.string() + "/"; }
};

// The last extension decides, without regard to case: b.LNK is a link, while f.lnk.txt counts as
// .txt and is refused. The returned bool and the existence of the file must agree in every row, so
// a refusal may not leave an empty file behind.
TEST_F(ShortcutTest, TheExtensionChoosesTheKind) {
    struct Case {
        const char* name;
        bool saved;
        const char* startsWith;
    } cases[] = {
        {"a.lnk", true, "L"},
        {"b.LNK", true, "L"},
        {"c.url", true, "[InternetShortcut]\r\n"},
        {"d.Url", true, "[InternetShortcut]\r\n"},
        {"e.txt", false, nullptr},
        {"noext", false, nullptr},
        {"f.lnk.txt", false, nullptr},
        {"g.", false, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Create(c.name), c.saved) << c.name;
        EXPECT_EQ(std::filesystem::exists(m_dir / c.name), c.saved) << c.name;
        // Refused rows hold a null pointer here, as there is no file to read.
        if (c.startsWith) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test. A link starts with its header size, 0x4C in little-endian order, and
            // that first byte is the letter L.
            EXPECT_EQ(ReadBytes(c.name).rfind(c.startsWith, 0), 0u) << c.name;
        }
    }
}

// g++ 12 at -O3 warns falsely (-Wrestrict) inside std::basic_string's
// operator+ on a temporary, GCC bug 105329; the concatenations here are plain.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
// An icon counts only with both a file and an index of 0 or more: tool.ico with index -1, and
// index 4 without a file, both leave the flag clear and IconIndex at 0. HasWorkingDir is in every
// row because the shortcut's path always has a folder here.
TEST_F(ShortcutTest, ParametersAreSetOnlyUnderTheirConditions) {
    struct Case {
        const char* what;
        const char16_t* description;
        const char16_t* arguments;
        const char16_t* icon;
        int iconIndex;
        unsigned short hotKey;
        int show;
        DWORD flags;  // of the four optional texts
    } cases[] = {
        {"none", nullptr, nullptr, nullptr, 0, 0, 1, HasWorkingDir},
        {"description", u"Tool", nullptr, nullptr, 0, 0, 1, HasWorkingDir | HasName},
        {"arguments", nullptr, u"-v file", nullptr, 0, 0, 1, HasWorkingDir | HasArguments},
        {"icon", nullptr, nullptr, u"C:\\Apps\\tool.ico", 2, 0, 1, HasWorkingDir | HasIconLocation},
        {"icon index 0", nullptr, nullptr, u"C:\\Apps\\tool.ico", 0, 0, 1, HasWorkingDir | HasIconLocation},
        {"negative icon index", nullptr, nullptr, u"C:\\Apps\\tool.ico", -1, 0, 1, HasWorkingDir},
        {"icon index without a file", nullptr, nullptr, nullptr, 4, 0, 1, HasWorkingDir},
        {"hot key", nullptr, nullptr, nullptr, 0, 0x0270, 3, HasWorkingDir},
        {"show minimised", nullptr, nullptr, nullptr, 0, 0, 7, HasWorkingDir},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each row gets a file of its own, p0.lnk, p1.lnk and so on, so nothing written by an
        // earlier row can satisfy a later one.
        std::string name = "p" + std::to_string(n++) + ".lnk";
        ASSERT_TRUE(Create(name, c.description, c.arguments, c.icon, c.iconIndex, c.hotKey, c.show)) << c.what;
        std::string bytes = ReadBytes(name);
        SCOPED_TRACE(c.what);
        // The mask keeps the four bits under test, since a link may carry other flags, for
        // instance about its target. The arguments row, for example, expects 0x10 | 0x20 = 0x30.
        EXPECT_EQ(U32At(bytes, 0x14) & (HasName | HasWorkingDir | HasArguments | HasIconLocation), c.flags);
        bool iconSet = (c.flags & HasIconLocation) != 0;
        // The header field is a signed number read here as unsigned, hence the cast. For the row
        // with index -1 the expected value is 0, not 0xFFFFFFFF, because the whole icon is left
        // out.
        EXPECT_EQ(U32At(bytes, 0x38), iconSet ? static_cast<std::uint32_t>(c.iconIndex) : 0u) << "IconIndex";
        EXPECT_EQ(U16At(bytes, 0x40), c.hotKey) << "HotKey";
        EXPECT_EQ(U32At(bytes, 0x3C), static_cast<std::uint32_t>(c.show)) << "ShowCommand";

        // A separate program reads the same file, so a link that merely has the right bytes at the
        // offsets above but is otherwise malformed would still fail.
        linkfiles::LnkinfoRun run = RunLnkinfo(Native(name));
        SCOPED_TRACE(run.output);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(ShowsValue(run.output, "Local path", "C:\\Apps\\tool.exe"));
        EXPECT_TRUE(ShowsValue(run.output, "Working directory", Folder()));
        // The label must be missing when no description was given; an empty text stored in its
        // place would fail here.
        EXPECT_EQ(ShowsLabel(run.output, "Description"), c.description != nullptr);
        if (c.description) {
            EXPECT_TRUE(ShowsValue(run.output, "Description", CString(c.description).ToUtf8()));
        }
        // For arguments lnkinfo is asked only about the value; that they are absent in the other
        // rows is covered by the HasArguments bit above.
        if (c.arguments) {
            EXPECT_TRUE(ShowsValue(run.output, "Command line arguments", CString(c.arguments).ToUtf8()));
        }
        EXPECT_EQ(ShowsLabel(run.output, "Icon location"), iconSet);
        if (iconSet) {
            EXPECT_TRUE(ShowsValue(run.output, "Icon location", "C:\\Apps\\tool.ico"));
        }
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The working directory is the drive and folder of the shortcut path itself.
TEST_F(ShortcutTest, WorkingDirectoryIsTheShortcutsOwnFolder) {
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    // C:\Links\app.lnk reaches the file system as C:/Links/app.lnk, under the current folder.
    std::filesystem::create_directories(m_dir / "C:" / "Links");
    bool driveSaved = CQelMSGFileCtrl::CreateShortcut(u"C:\\Apps\\tool.exe", u"C:\\Links\\app.lnk", nullptr, nullptr,
                                                      nullptr, 0, 0, 1);
    bool bareSaved =
        CQelMSGFileCtrl::CreateShortcut(u"C:\\Apps\\tool.exe", u"bare.lnk", nullptr, nullptr, nullptr, 0, 0, 1);
    std::filesystem::current_path(before);
    ASSERT_TRUE(driveSaved);
    ASSERT_TRUE(bareSaved);

    linkfiles::LnkinfoRun run = RunLnkinfo(Native("C:/Links/app.lnk"));
    EXPECT_TRUE(ShowsValue(run.output, "Working directory", "C:\\Links\\")) << run.output;
    run = RunLnkinfo(Native("bare.lnk"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(ShowsLabel(run.output, "Working directory")) << "no drive or folder: none\n" << run.output;
}

TEST_F(ShortcutTest, InternetShortcutByteForByte) {
    ASSERT_TRUE(CQelMSGFileCtrl::CreateShortcut(u"https://example.com/\xD55C\xAE00", Path("site.url"), u"ignored",
                                                u"ignored", u"C:\\icons\\site.ico", 1, 0x0653, 3));
    EXPECT_EQ(ReadBytes("site.url"),
              "[InternetShortcut]\r\n"
              "URL=https://example.com/%ED%95%9C%EA%B8%80\r\n"
              "WorkingDirectory=" +
                  Folder() +
                  "\r\n"
                  "IconFile=C:\\icons\\site.ico\r\n"
                  "IconIndex=1\r\n"
                  "HotKey=1619\r\n"
                  "ShowCommand=3\r\n");
    ASSERT_TRUE(CQelMSGFileCtrl::CreateShortcut(u"https://example.com/", Path("plain.url"), nullptr, nullptr,
                                                u"C:\\icons\\site.ico", -1, 0, 1));
    EXPECT_EQ(ReadBytes("plain.url"), "[InternetShortcut]\r\nURL=https://example.com/\r\nWorkingDirectory=" + Folder() +
                                          "\r\nShowCommand=1\r\n");
}

TEST_F(ShortcutTest, FailuresWriteNothing) {
    // A name of 250 characters can be created on disk, but with the temporary folder in front and
    // the separators the folder part passes 255. The refusal is therefore due to the length, not
    // to a missing folder.
    std::string longFolder(250, 'f');
    std::filesystem::create_directory(m_dir / longFolder);
    struct Case {
        const char* what;
        CString path;
    } cases[] = {
        {"a folder part longer than 255", Path(longFolder + "/x.lnk")},
        {"an extension longer than 255", Path("x." + std::string(256, 'e'))},
        {"a missing folder", Path("missing/x.lnk")},
        {"a folder by that name", Path("taken.lnk")},
    };
    // The table above holds only paths, so this folder can be made after it, but it has to exist
    // before the loop runs.
    std::filesystem::create_directory(m_dir / "taken.lnk");
    for (const Case& c : cases) {
        EXPECT_FALSE(CQelMSGFileCtrl::CreateShortcut(u"C:\\a.txt", c.path, nullptr, nullptr, nullptr, 0, 0, 1))
            << c.what;
    }
    // The long folder really exists, so a link written despite the false result would be found
    // here.
    EXPECT_FALSE(std::filesystem::exists(m_dir / longFolder / "x.lnk"));
    // A null shortcut path must be answered with false as well.
    EXPECT_FALSE(CQelMSGFileCtrl::CreateShortcut(u"C:\\a.txt", nullptr, nullptr, nullptr, nullptr, 0, 0, 1));
}

// A target the shell link cannot keep gives false and no file, for either kind.
TEST_F(ShortcutTest, TargetsThatCannotBeStoredAreRefused) {
    const std::u16string tooLong = u"C:\\" + testsupport::Repeat(u"a", MAX_PATH - 3);
    struct Case {
        const char* what;
        std::u16string target;
        const char* file;
    } cases[] = {
        {"a server share", u"\\\\server\\share\\a.txt", "unc.lnk"},
        {"a drive-relative path", u"C:a.txt", "relative.lnk"},
        {"an empty target", u"", "empty.lnk"},
        {"260 units", tooLong, "long.lnk"},
        {"an empty URL", u"", "empty.url"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(
            CQelMSGFileCtrl::CreateShortcut(c.target.c_str(), Path(c.file), nullptr, nullptr, nullptr, 0, 0, 1))
            << c.what;
        EXPECT_FALSE(std::filesystem::exists(m_dir / c.file)) << c.what;
    }
    EXPECT_TRUE(CQelMSGFileCtrl::CreateShortcut(tooLong.substr(0, MAX_PATH - 1).c_str(), Path("fits.lnk"), nullptr,
                                                nullptr, nullptr, 0, 0, 1))
        << "259 units fit";
}

// A relative target is taken from the current folder; when that folder
// was removed there is no path to take it from, and nothing is written.
TEST_F(ShortcutTest, ARelativeTargetWithoutACurrentFolderIsRefused) {
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directory(m_dir / "gone");
    // The folder has to be entered before it is removed; the process is then left with a current
    // folder that no longer has a path.
    std::filesystem::current_path(m_dir / "gone");
    std::filesystem::remove(m_dir / "gone");
    // Cleared first, so that the error code checked below can only come from this call.
    SetLastError(0);
    bool made = CQelMSGFileCtrl::CreateShortcut(u"tool.exe", Path("relative.lnk"), nullptr, nullptr, nullptr, 0, 0, 1);
    // Read straight after the call, because restoring the folder and the assertions may themselves
    // change the last error.
    DWORD error = GetLastError();
    std::filesystem::current_path(before);
    EXPECT_FALSE(made);
    EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "relative.lnk"));
}

// The keys of an INI text by section, and whether each line had the form of
// a section head or of KEY=value with nothing below U+0020 in it.
struct IniFile {
    // Each head is kept with its brackets, followed by its keys without values. Vectors rather
    // than maps keep the order and any duplicates, so an added line shows up in a comparison.
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    bool wellFormed = true;
};

// Splits the text at CR LF and sorts each line into head, key or malformed. For example,
// "[A]\r\nK=1\r\n" gives one section "[A]" with the key K.
IniFile ReadIni(const std::string& text) {
    IniFile ini;
    std::size_t start = 0;
    while (start < text.size()) {
        // Only the pair ends a line. A lone CR or LF stays inside its line and, being below 0x20,
        // clears wellFormed in the check below.
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Steps over the CR LF. For a last line without one, start lands beyond the size and the
        // loop ends.
        start = end + 2;
        // The bytes are taken as unsigned, so UTF-8 bytes from 0x80 up pass instead of counting as
        // negative. Once cleared, the flag stays false.
        for (unsigned char c : line) ini.wellFormed &= c >= 0x20 && c != 0x7F;
        if (!line.empty() && line[0] == '[') {
            ini.sections.push_back({line, {}});
        } else if (line.find('=') != std::string::npos && !ini.sections.empty()) {
            // The key ends at the first '='. A key before any section head, like an empty line,
            // falls to the branch below and makes the text malformed.
            ini.sections.back().second.push_back(line.substr(0, line.find('=')));
        } else {
            ini.wellFormed = false;
        }
    }
    return ini;
}

// Control characters cannot add lines or sections: in the URL they are
// percent-encoded, in the other fields they refuse the shortcut.
TEST_F(ShortcutTest, InternetShortcutsStayWellFormed) {
    const std::u16string injected = u"\r\n[Other]\r\nURL=x\x01\x7F";
    ASSERT_TRUE(CQelMSGFileCtrl::CreateShortcut((u"https://example.com/a b" + injected).c_str(), Path("url.url"),
                                                nullptr, nullptr, u"C:\\icons\\a.ico", 0, 0, 1));
    IniFile ini = ReadIni(ReadBytes("url.url"));
    EXPECT_TRUE(ini.wellFormed) << ReadBytes("url.url");
    ASSERT_EQ(ini.sections.size(), 1u);
    EXPECT_EQ(ini.sections[0].first, "[InternetShortcut]");
    EXPECT_EQ(ini.sections[0].second,
              (std::vector<std::string>{"URL", "WorkingDirectory", "IconFile", "IconIndex", "ShowCommand"}));
    EXPECT_NE(ReadBytes("url.url").find("URL=https://example.com/a%20b%0D%0A[Other]%0D%0AURL=x%01%7F\r\n"),
              std::string::npos);

    std::filesystem::create_directory(m_dir / "line\r\nbreak");
    struct Case {
        const char* what;
        const WCHAR* icon;
        std::string file;
    } cases[] = {
        {"CR LF in the icon path", u"C:\\icons\r\n[Other]\r\nURL=x.ico", "icon.url"},
        {"01 in the icon path", u"C:\\icons\\\x01.ico", "control.url"},
        {"CR LF in the shortcut's own folder", nullptr, "line\r\nbreak/folder.url"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(
            CQelMSGFileCtrl::CreateShortcut(u"https://example.com/", Path(c.file), nullptr, nullptr, c.icon, 0, 0, 1))
            << c.what;
        EXPECT_FALSE(std::filesystem::exists(m_dir / c.file)) << c.what;
    }
}

// Initialisations of COM are counted per thread, so CreateShortcut must undo exactly what it adds:
// one too few undone and the probe still succeeds after the caller's last CoUninitialize, one too
// many and the caller loses COM.
TEST_F(ShortcutTest, LeavesComAsTheCallerHadIt) {
    std::thread([this] {
        EXPECT_TRUE(Create("fresh.lnk"));
        EXPECT_FALSE(ComIsInitialisedHere()) << "initialised for the call only";

        // S_OK rather than S_FALSE shows that the first Create left nothing initialised. A failing
        // ASSERT returns only from the lambda, so the join below is still reached.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        EXPECT_TRUE(Create("single.lnk"));
        EXPECT_TRUE(ComIsInitialisedHere()) << "the caller's own initialisation stays";
        CoUninitialize();
        EXPECT_FALSE(ComIsInitialisedHere());
    }).join();
    std::thread([this] {
        // A thread that is already multithreaded cannot be initialised as single-threaded;
        // CreateShortcut has to work there all the same, for both kinds.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        EXPECT_TRUE(Create("multi.lnk")) << "created in the thread's own apartment";
        EXPECT_TRUE(Create("multi.url"));
        // S_FALSE means initialised before in the same mode, but it still adds one to the count,
        // hence the two CoUninitialize calls that follow.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE) << "still multithreaded, once";
        CoUninitialize();
        CoUninitialize();
        EXPECT_FALSE(ComIsInitialisedHere());
    }).join();
    for (const char* name : {"fresh.lnk", "single.lnk", "multi.lnk", "multi.url"})
        EXPECT_TRUE(std::filesystem::exists(m_dir / name)) << name;
}

}  // namespace
