// The shortcut objects' files: the .lnk against the published worked example
// and read back with lnkinfo, and the .url byte for byte.
#include "LinkFiles.h"
#include "TestSupport.h"

#include "Com.h"
#include "LastError.h"
#include "ShellLink.h"
#include "WinBool.h"

#include <clocale>
#include <locale.h>
#include <optional>
#include <sys/stat.h>
#include <vector>

using linkfiles::RunLnkinfo;
using linkfiles::ShowsLabel;
using linkfiles::ShowsValue;
using linkfiles::U16At;
using linkfiles::U32At;

namespace {

// The published example of the format: a shortcut to C:\test\a.txt, up to
// the end of its StringData. (Its TrackerDataBlock, the machine's name and
// object identifiers, follows there; we write no extra data.)
const char* const kPublishedExample =
    "4C 00 00 00 01 14 02 00 00 00 00 00 C0 00 00 00 "
    "00 00 00 46 9B 00 08 00 20 00 00 00 D0 E9 EE F2 "
    "15 15 C9 01 D0 E9 EE F2 15 15 C9 01 D0 E9 EE F2 "
    "15 15 C9 01 00 00 00 00 00 00 00 00 01 00 00 00 "
    "00 00 00 00 00 00 00 00 00 00 00 00 BD 00 14 00 "
    "1F 50 E0 4F D0 20 EA 3A 69 10 A2 D8 08 00 2B 30 "
    "30 9D 19 00 2F 43 3A 5C 00 00 00 00 00 00 00 00 "
    "00 00 00 00 00 00 00 00 00 00 00 46 00 31 00 00 "
    "00 00 00 2C 39 69 A3 10 00 74 65 73 74 00 00 32 "
    "00 07 00 04 00 EF BE 2C 39 65 A3 2C 39 69 A3 26 "
    "00 00 00 03 1E 00 00 00 00 F5 1E 00 00 00 00 00 "
    "00 00 00 00 00 74 00 65 00 73 00 74 00 00 00 14 "
    "00 48 00 32 00 00 00 00 00 2C 39 69 A3 20 00 61 "
    "2E 74 78 74 00 34 00 07 00 04 00 EF BE 2C 39 69 "
    "A3 2C 39 69 A3 26 00 00 00 2D 6E 00 00 00 00 96 "
    "01 00 00 00 00 00 00 00 00 00 00 61 00 2E 00 74 "
    "00 78 00 74 00 00 00 14 00 00 00 3C 00 00 00 1C "
    "00 00 00 01 00 00 00 1C 00 00 00 2D 00 00 00 00 "
    "00 00 00 3B 00 00 00 11 00 00 00 03 00 00 00 81 "
    "8A 7A 30 10 00 00 00 00 43 3A 5C 74 65 73 74 5C "
    "61 2E 74 78 74 00 00 07 00 2E 00 5C 00 61 00 2E "
    "00 74 00 78 00 74 00 07 00 43 00 3A 00 5C 00 74 "
    "00 65 00 73 00 74 00 ";

// Spaces are dropped first, so the spaced dump above and an unspaced string such as the class
// identifier further down both work. Digits are then taken in pairs, "1F" becoming the byte 0x1F;
// a single digit left at the end is ignored.
std::string FromHex(const char* hex) {
    std::string bytes;
    std::string digits;
    for (const char* p = hex; *p; ++p) {
        if (*p != ' ') digits.push_back(*p);
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Both ends belong to the range, so a single byte has first equal to last. Structure below
// differs: its end is one past the last byte.
struct Range {
    std::size_t first, last;  // inclusive
    const char* why;
};

// Where our file legitimately differs from the published one, and what we write there.
const Range kOurDifferences[] = {
    {0x16, 0x16, "LinkFlags: no EnableTargetMetadata, we keep no target metadata"},
    {0x18, 0x18, "FileAttributes: the target is not on this machine, nothing is known of it"},
    {0x1C, 0x33, "the target's three times: unknown"},
    {0x83, 0x86, "test: modification time"},
    {0x97, 0x9E, "test: creation and access times"},
    {0xA3, 0xAA, "test: file reference"},
    {0xC9, 0xCC, "a.txt: modification time"},
    {0xDD, 0xE4, "a.txt: creation and access times"},
    {0xE9, 0xF0, "a.txt: file reference"},
    {0x12F, 0x132, "VolumeID: drive serial number"},
};

struct Structure {
    const char* name;
    std::size_t first, end;
};

// The parts follow each other without a gap, each end being the next start. The sizes come from
// the bytes themselves: the item list is its 2-byte size field plus 0xBD, so 0x4C + 2 + 0xBD =
// 0x10B, and LinkInfo is 0x3C long, which leads to 0x147. StringData is two texts of 2 + 14 bytes
// each, ending at 0x167.
const Structure kStructures[] = {
    {"ShellLinkHeader", 0x000, 0x04C},
    {"LinkTargetIDList", 0x04C, 0x10B},
    {"LinkInfo", 0x10B, 0x147},
    {"StringData", 0x147, 0x167},
};

// Returns null on failure after recording it, so callers assert on the pointer before using it.
// The caller owns the one reference. Interface and iid must name the same interface, since the
// cast through void** hides a mismatch from the compiler.
template <class Interface>
Interface* Create(const CLSID& clsid, const IID& iid) {
    Interface* object = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(&object)), S_OK);
    return object;
}

// Takes the object through whichever interface the test holds and asks it for IPersistFile. The
// reference gained by the query is released again, so the caller's count is as before and the
// caller still has to release its own pointer.
HRESULT SaveThrough(IUnknown* object, const CString& path) {
    IPersistFile* file = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    // The expectations above record a failure without leaving the function, so a null pointer has
    // to be caught here before it is used.
    if (file == nullptr) return E_FAIL;
    HRESULT hr = file->Save(path, TRUE);
    file->Release();
    return hr;
}

class ShellLinkTest : public testsupport::TempDirTest {
protected:
    // The temporary folder comes first and COM second; TearDown undoes them in the opposite order.
    // Tests must release their objects before they end, because the thread is uninitialised right
    // after.
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override {
        CoUninitialize();
        TempDirTest::TearDown();
    }
};

// Compares our bytes with the published ones structure by structure, then has lnkinfo read the
// same file, so the result does not rest on our reading of the format alone.
TEST_F(ShellLinkTest, WorkedExampleMatchesThePublishedBytes) {
    IShellLinkW* link = Create<IShellLinkW>(CLSID_ShellLink, IID_IShellLinkW);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->SetPath(u"C:\\test\\a.txt"), S_OK);
    EXPECT_EQ(link->SetRelativePath(u".\\a.txt", 0), S_OK);
    EXPECT_EQ(link->SetWorkingDirectory(u"C:\\test"), S_OK);
    EXPECT_EQ(link->SetShowCmd(1), S_OK);
    ASSERT_EQ(SaveThrough(link, Path("a.lnk")), S_OK);
    link->Release();

    std::string ours = ReadBytes("a.lnk");
    std::string published = FromHex(kPublishedExample);
    // Guards the long hex text against a lost or doubled byte, which would shift all the offsets
    // used below.
    ASSERT_EQ(published.size(), 0x167u);
    std::string expected = published;
    // The differing bytes are set to zero rather than skipped, so our file must hold zeros there
    // and not just anything. For example, byte 0x16 goes from 08 to 00, which turns the flags
    // 0x0008009B into 0x0000009B.
    for (const Range& r : kOurDifferences) {
        for (std::size_t i = r.first; i <= r.last; ++i) expected[i] = 0;
    }
    expected[0x14] = static_cast<char>(0x9B);  // the flags' low byte stays as published
    // Fatal on purpose: the loops below index both strings up to 0x167 and rely on this size.
    ASSERT_EQ(ours.size(), published.size() + 4) << "the structures, then the terminal block";
    for (const Structure& s : kStructures) {
        for (std::size_t i = s.first; i < s.end; ++i) {
            EXPECT_EQ(static_cast<unsigned char>(ours[i]), static_cast<unsigned char>(expected[i]))
                << s.name << " differs at offset 0x" << std::hex << i;
        }
    }
    EXPECT_EQ(ours.substr(0x167), std::string(4, '\0')) << "TerminalBlock";
    // The sum is 0x01 + 0x02 + 0x08 + 0x10 + 0x80, in the order of the names in the message.
    EXPECT_EQ(U32At(ours, 0x14), 0x0000009Bu) << "IDList, LinkInfo, RelativePath, WorkingDir, Unicode";

    linkfiles::LnkinfoRun run = RunLnkinfo(Native("a.lnk"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ShowsValue(run.output, "Local path", "C:\\test\\a.txt")) << run.output;
    // The items are the root, the drive, "test" and "a.txt". Their sizes 0x14, 0x19, 0x46 and 0x48
    // plus the 2-byte end mark give the list's 0xBD.
    EXPECT_TRUE(ShowsValue(run.output, "Number of items", "4")) << run.output;
    EXPECT_TRUE(ShowsValue(run.output, "Long name", "a.txt")) << run.output;
}

// Every optional text, set and unset, read back by lnkinfo.
TEST_F(ShellLinkTest, LnkinfoShowsEveryTextThatWasSet) {
    struct Case {
        const char* what;
        const char16_t* description;
        const char16_t* relativePath;
        const char16_t* workingDirectory;
        const char16_t* arguments;
        const char16_t* iconLocation;
    } cases[] = {
        {"nothing", nullptr, nullptr, nullptr, nullptr, nullptr},
        {"description", u"My \xD55C\xAE00 app", nullptr, nullptr, nullptr, nullptr},
        {"relative path", nullptr, u"..\\bin\\app.exe", nullptr, nullptr, nullptr},
        {"working directory", nullptr, nullptr, u"C:\\Work\\", nullptr, nullptr},
        {"arguments", nullptr, nullptr, nullptr, u"--open \"a b.txt\"", nullptr},
        {"icon location", nullptr, nullptr, nullptr, nullptr, u"C:\\icons\\app.ico"},
        {"all", u"d", u".\\app.exe", u"C:\\", u"-x", u"C:\\i.ico"},
    };
    // Pairs the label lnkinfo prints with the member of Case that holds the text, so one loop
    // checks every text in every row, the unset ones included. A new text needs a member in Case,
    // a row here and a setter call below.
    struct Field {
        const char* label;
        const char16_t* Case::*value;
    } fields[] = {
        {"Description", &Case::description},
        {"Relative path", &Case::relativePath},
        {"Working directory", &Case::workingDirectory},
        {"Command line arguments", &Case::arguments},
        {"Icon location", &Case::iconLocation},
    };
    int n = 0;
    for (const Case& c : cases) {
        IShellLinkW* link = Create<IShellLinkW>(CLSID_ShellLink, IID_IShellLinkW);
        ASSERT_NE(link, nullptr);
        link->SetPath(u"C:\\Program Files\\App\\app.exe");
        // A null member means the setter is not called at all, which is not the same as setting an
        // empty text.
        if (c.description) link->SetDescription(c.description);
        if (c.relativePath) link->SetRelativePath(c.relativePath, 0);
        if (c.workingDirectory) link->SetWorkingDirectory(c.workingDirectory);
        if (c.arguments) link->SetArguments(c.arguments);
        if (c.iconLocation) link->SetIconLocation(c.iconLocation, 2);
        // A file name for each row, so no row can read back what an earlier one wrote.
        std::string name = "case" + std::to_string(n++) + ".lnk";
        ASSERT_EQ(SaveThrough(link, Path(name)), S_OK) << c.what;
        link->Release();

        linkfiles::LnkinfoRun run = RunLnkinfo(Native(name));
        SCOPED_TRACE(std::string(c.what) + "\n" + run.output);
        EXPECT_EQ(run.status, 0);
        // Matches both "Error" and "error" in the output, since lnkinfo may print a complaint and
        // still exit with 0.
        EXPECT_EQ(run.output.find("rror"), std::string::npos);
        EXPECT_TRUE(ShowsValue(run.output, "Local path", "C:\\Program Files\\App\\app.exe"));
        for (const Field& f : fields) {
            // Reads from this row the member that the field points to; f.value is evaluated first,
            // then applied to c.
            const char16_t* value = c.*f.value;
            if (value == nullptr) {
                // An unset text must not appear even as an empty entry, so the label itself has to
                // be missing.
                EXPECT_FALSE(ShowsLabel(run.output, f.label)) << f.label;
            } else {
                EXPECT_TRUE(ShowsValue(run.output, f.label, CString(value).ToUtf8())) << f.label;
            }
        }
    }
}

TEST_F(ShellLinkTest, HeaderFieldsFromTheBytes) {
    IShellLinkW* link = Create<IShellLinkW>(CLSID_ShellLink, IID_IShellLinkW);
    ASSERT_NE(link, nullptr);
    // The values differ from zero and from each other, so a field written at the wrong offset or
    // left out shows up in the checks below.
    link->SetPath(u"C:\\app.exe");
    link->SetIconLocation(u"C:\\app.exe", 7);
    link->SetHotkey(0x0641);  // Ctrl+Alt+A
    link->SetShowCmd(3);      // maximised
    link->SetDescription(u"");
    ASSERT_EQ(SaveThrough(link, Path("h.lnk")), S_OK);
    link->Release();
    std::string bytes = ReadBytes("h.lnk");
    // The checks below read within the 0x4C bytes of the header, so a shorter file has to stop the
    // test here.
    ASSERT_GE(bytes.size(), 0x4Cu);
    EXPECT_EQ(U32At(bytes, 0x00), 0x4Cu) << "HeaderSize";
    EXPECT_EQ(bytes.substr(0x04, 16), FromHex("0114020000000000C000000000000046")) << "LinkCLSID";
    // The sum is 0x01 + 0x02 + 0x40 + 0x80. Had the empty description been stored, its bit 0x04
    // would make this 0xC7.
    EXPECT_EQ(U32At(bytes, 0x14), 0x000000C3u)
        << "IDList, LinkInfo, IconLocation, Unicode; an empty description is none";
    EXPECT_EQ(U32At(bytes, 0x38), 7u) << "IconIndex";
    EXPECT_EQ(U32At(bytes, 0x3C), 3u) << "ShowCommand";
    // The low byte 0x41 is the key A; the high byte 0x06 is Ctrl (2) plus Alt (4).
    EXPECT_EQ(U16At(bytes, 0x40), 0x0641u) << "HotKey";
    // These ten bytes run from 0x42 to the end of the header at 0x4C.
    EXPECT_EQ(bytes.substr(0x42, 10), std::string(10, '\0')) << "the reserved fields";
    EXPECT_EQ(RunLnkinfo(Native("h.lnk")).status, 0);
}

TEST_F(ShellLinkTest, RootedTargetCarriesWhatThisMachineKnowsOfIt) {
    WriteBytes("target.txt", "hello");
    // Without write permission the file counts as read-only, which gives the header an attribute
    // to carry beside the archive one.
    ASSERT_EQ(::chmod(Native("target.txt").c_str(), 0444), 0);
    IShellLinkW* link = Create<IShellLinkW>(CLSID_ShellLink, IID_IShellLinkW);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->SetPath(Path("target.txt")), S_OK);
    ASSERT_EQ(SaveThrough(link, Path("r.lnk")), S_OK);
    link->Release();

    std::string bytes = ReadBytes("r.lnk");
    // The sum is 0x02 + 0x80; the item list's bit 0x01 is missing because the path has no drive to
    // build the list from.
    EXPECT_EQ(U32At(bytes, 0x14), 0x00000082u) << "LinkInfo and Unicode only: no item list without a drive";
    EXPECT_EQ(U32At(bytes, 0x18), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(U32At(bytes, 0x34), 5u) << "FileSize";
    struct stat info {};
    ASSERT_EQ(::stat(Native("target.txt").c_str(), &info), 0);
    // The header counts 100-nanosecond steps from 1601 and the file system counts from 1970,
    // 11644473600 seconds later. A file written 1 second and 250 ns after the start of 1970 gives
    // (1 + 11644473600) * 10000000 + 2 = 116444736010000002; the rest of 50 ns is cut off.
    std::uint64_t writeTime = (static_cast<std::uint64_t>(info.st_mtim.tv_sec) + 11644473600u) * 10000000u +
                              static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 100u;
    // The time is stored as two 32-bit halves, the low one first. The high half is widened before
    // the shift, as a 32-bit value cannot be shifted by 32.
    EXPECT_EQ(U32At(bytes, 0x2C) | (static_cast<std::uint64_t>(U32At(bytes, 0x30)) << 32), writeTime) << "WriteTime";

    // The link holds the path with backslashes, so the expected text is converted in the same way
    // before it is compared.
    std::string shown = Native("target.txt");
    for (char& c : shown) {
        if (c == '/') c = '\\';
    }
    linkfiles::LnkinfoRun run = RunLnkinfo(Native("r.lnk"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ShowsValue(run.output, "Local path", shown)) << run.output;
    EXPECT_TRUE(ShowsValue(run.output, "File size", "5 bytes")) << run.output;
}

TEST_F(ShellLinkTest, TargetsOutsideAsciiKeepTheirUnicodeLocalPath) {
    IShellLinkW* link = Create<IShellLinkW>(CLSID_ShellLink, IID_IShellLinkW);
    ASSERT_NE(link, nullptr);
    // A hex escape swallows every hex digit that follows it. Here each one ends at a backslash or
    // a dot; a name with a letter from a to f right after an escape would have to be split into
    // two literals.
    ASSERT_EQ(link->SetPath(u"C:\\\xBB38\xC11C\\\xBCF4\xACE0\xC11C.txt"), S_OK);
    ASSERT_EQ(SaveThrough(link, Path("k.lnk")), S_OK);
    link->Release();
    linkfiles::LnkinfoRun run = RunLnkinfo(Native("k.lnk"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ShowsValue(run.output, "Local path", "C:\\문서\\보고서.txt")) << run.output;
    // The long name is checked beside the full path, so the Hangul text has to survive as an
    // item's name too and not just in the local path.
    EXPECT_TRUE(ShowsValue(run.output, "Long name", "보고서.txt")) << run.output;
}

// One leading separator, of either kind, or none at all is accepted, and so is a drive followed by
// a backslash. A double backslash, a drive without a separator and an empty text are refused. The
// too-long path has 3 + 260 = 263 units, over MAX_PATH. A fresh link for each row keeps an
// accepted path from influencing the next.
TEST_F(ShellLinkTest, SetPathForms) {
    struct Case {
        const char* what;
        std::u16string path;
        HRESULT expected;
    } cases[] = {
        {"drive path", u"C:\\a.txt", S_OK},
        {"rooted", u"\\srv\\a.txt", S_OK},
        {"slashes", u"/srv/a.txt", S_OK},
        {"relative", u"a.txt", S_OK},
        {"network", u"\\\\server\\share\\a.txt", E_INVALIDARG},
        {"drive-relative", u"C:a.txt", E_INVALIDARG},
        {"empty", u"", E_INVALIDARG},
        {"too long", u"C:\\" + std::u16string(MAX_PATH, u'a'), E_INVALIDARG},
    };
    for (const Case& c : cases) {
        IShellLinkW* link = Create<IShellLinkW>(CLSID_ShellLink, IID_IShellLinkW);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->SetPath(c.path.c_str()), c.expected) << c.what;
        link->Release();
    }
}

TEST_F(ShellLinkTest, RelativeTargetIsTakenFromTheCurrentFolder) {
    // The current folder belongs to the whole process, so it is remembered here and put back
    // below; otherwise later tests would run inside a temporary folder that is no longer there.
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    WriteBytes("here.txt", "x");
    IShellLinkW* link = Create<IShellLinkW>(CLSID_ShellLink, IID_IShellLinkW);
    ASSERT_NE(link, nullptr);
    link->SetPath(u"here.txt");
    // The result is kept and checked only after the folder is restored, because a failing ASSERT
    // leaves the function at once and would skip the restoring.
    HRESULT saved = SaveThrough(link, Path("rel.lnk"));
    link->Release();
    std::filesystem::current_path(before);
    ASSERT_EQ(saved, S_OK);
    // The current folder is reported with its symbolic links resolved, so the expected path needs
    // the same treatment in case the temporary folder is reached through one.
    std::string shown = std::filesystem::canonical(m_dir).string() + "/here.txt";
    for (char& c : shown) {
        if (c == '/') c = '\\';
    }
    linkfiles::LnkinfoRun run = RunLnkinfo(Native("rel.lnk"));
    EXPECT_TRUE(ShowsValue(run.output, "Local path", shown)) << run.output;
}

TEST_F(ShellLinkTest, SaveReportsAFileThatCannotBeWritten) {
    IShellLinkW* link = Create<IShellLinkW>(CLSID_ShellLink, IID_IShellLinkW);
    ASSERT_NE(link, nullptr);
    link->SetPath(u"C:\\a.txt");
    // Two different failures: here the file cannot be created because its folder is missing, while
    // /dev/full opens normally and fails when data is written to it. The second shows that write
    // errors are noticed and not just a failed open.
    EXPECT_EQ(SaveThrough(link, Path("missing\\a.lnk")), E_FAIL);
    EXPECT_EQ(SaveThrough(link, u"/dev/full"), E_FAIL);
    IPersistFile* file = nullptr;
    // SaveThrough takes its path as a CString, so the null path is given to Save directly.
    ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    EXPECT_EQ(file->Save(nullptr, TRUE), E_INVALIDARG);
    file->Release();
    link->Release();
}

// The .url file, with the fields set through IShellLinkW.
struct UrlCase {
    const char* what;
    const char16_t* url;
    // Null leaves the setter uncalled, here and for iconFile. An empty string is passed on, which
    // one row uses to show that it writes no line.
    const char16_t* workingDirectory;
    const char16_t* iconFile;
    // Used only together with an iconFile.
    int iconIndex;
    // Zero means no hot key is set.
    WORD hotKey;
    // Optional because a number could not say "not set": without a value the setter is not called
    // and no ShowCommand line is expected.
    std::optional<int> showCommand;
    const char* expected;
};

// Builds the shortcut from one row, saves it and returns the file's bytes. Failures are recorded
// without stopping, so the caller goes on to its next row; a file that cannot be opened reads as
// an empty string.
std::string SavedUrl(const UrlCase& c, const CString& path) {
    IShellLinkW* link = Create<IShellLinkW>(CLSID_InternetShortcut, IID_IShellLinkW);
    if (link == nullptr) return {};
    link->SetPath(c.url);
    // The description and arguments are set in every row but appear in no expected text, which
    // proves that they are left out of the file.
    link->SetDescription(u"not kept");
    link->SetArguments(u"not kept");
    if (c.workingDirectory) link->SetWorkingDirectory(c.workingDirectory);
    if (c.iconFile) link->SetIconLocation(c.iconFile, c.iconIndex);
    if (c.hotKey) link->SetHotkey(c.hotKey);
    if (c.showCommand) link->SetShowCmd(*c.showCommand);
    HRESULT hr = SaveThrough(link, path);
    link->Release();
    EXPECT_EQ(hr, S_OK) << c.what;
    std::ifstream in(CString(path).ToUtf8(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// g++ 12 at -O3 warns falsely (-Wrestrict) inside std::basic_string's
// operator+ on a temporary, GCC bug 105329; the concatenations here are plain.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
// Hot key 0x0355 is written in decimal: 3 * 256 + 85 = 853. In the URL a space becomes %20, and
// the pair D83D DE00 is joined into one character before it is encoded, giving the four bytes F0
// 9F 98 80 and not two groups of three. IconIndex appears only along with IconFile.
TEST_F(ShellLinkTest, InternetShortcutByteForByte) {
    const UrlCase cases[] = {
        {"URL only", u"https://example.com/", nullptr, nullptr, 0, 0, std::nullopt,
         "[InternetShortcut]\r\nURL=https://example.com/\r\n"},
        {"every field", u"https://example.com/a?b=c#d", u"C:\\Links\\", u"C:\\icons\\web.ico", 3, 0x0355, 7,
         "[InternetShortcut]\r\nURL=https://example.com/a?b=c#d\r\nWorkingDirectory=C:\\Links\\\r\n"
         "IconFile=C:\\icons\\web.ico\r\nIconIndex=3\r\nHotKey=853\r\nShowCommand=7\r\n"},
        {"outside ASCII, percent-encoded as UTF-8", u"https://\xD55C.kr/\xE9 \x20AC/\xD83D\xDE00", nullptr, nullptr, 0,
         0, 1, "[InternetShortcut]\r\nURL=https://%ED%95%9C.kr/%C3%A9%20%E2%82%AC/%F0%9F%98%80\r\nShowCommand=1\r\n"},
        {"an empty working directory is none", u"u", u"", nullptr, 0, 0, std::nullopt,
         "[InternetShortcut]\r\nURL=u\r\n"},
    };
    int n = 0;
    for (const UrlCase& c : cases) {
        EXPECT_EQ(SavedUrl(c, Path("u" + std::to_string(n++) + ".url")), c.expected) << c.what;
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The .url fields are paths a reader opens: written exactly in the thread's
// code page, or refused (ERROR_INVALID_DATA), never with a '?' in a name.
TEST_F(ShellLinkTest, InternetShortcutTextsAreInTheThreadsCodePageExactly) {
    // U+DCB0 U+DCA1: the bytes B0 A1 of a folder name that is not UTF-8, in
    // EUC-KR the character U+AC00.
    const UrlCase korean = {"", u"https://\xD55C.kr/", u"C:\\\xD55C\\", u"\xE9.ico", 0, 0, std::nullopt, ""};
    // Two ways to the same bytes: the folder carries B0 A1 as two kept bytes, which are written
    // back unchanged, and the icon's U+AC00 is converted to B0 A1 by the code page.
    const UrlCase keptBytes = {"", u"u", u"\\tmp\\\xDCB0\xDCA1\\", u"\\tmp\\\xAC00.ico", 0, 0, std::nullopt, ""};
    // The URL does not decide the outcome, since percent-encoding makes it plain ASCII in any code
    // page; the folder and the icon do. "C" cannot express the Hangul folder, UTF-8 can express
    // both, and EUC-KR can express the folder but not the icon's U+00E9, so one unfit text is
    // enough to refuse the file.
    struct Case {
        const char* locale;
        const UrlCase* shortcut;
        const char* expected;  // null: refused
    } cases[] = {
        {"C", &korean, nullptr},
        {"C.UTF-8", &korean,
         "[InternetShortcut]\r\nURL=https://%ED%95%9C.kr/\r\nWorkingDirectory=C:\\\xED\x95\x9C\\\r\n"
         "IconFile=\xC3\xA9.ico\r\nIconIndex=0\r\n"},
        {"ko_KR.EUC-KR", &korean, nullptr},  // EUC-KR has no U+00E9
        {"ko_KR.EUC-KR", &keptBytes,
         "[InternetShortcut]\r\nURL=u\r\nWorkingDirectory=\\tmp\\\xB0\xA1\\\r\nIconFile=\\tmp\\\xB0\xA1."
         "ico\r\nIconIndex=0\r\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Gives null when the locale is not installed, so the machine needs ko_KR.EUC-KR for this
        // test; the message names the one that is missing.
        locale_t chosen = ::newlocale(LC_ALL_MASK, c.locale, static_cast<locale_t>(nullptr));
        ASSERT_NE(chosen, static_cast<locale_t>(nullptr)) << c.locale;
        // Changes the locale for this thread alone. The previous one has to be back in place
        // before the new one is freed, as a locale must not be freed while a thread uses it.
        locale_t previous = ::uselocale(chosen);
        IShellLinkW* link = Create<IShellLinkW>(CLSID_InternetShortcut, IID_IShellLinkW);
        ASSERT_NE(link, nullptr);
        link->SetPath(c.shortcut->url);
        link->SetWorkingDirectory(c.shortcut->workingDirectory);
        link->SetIconLocation(c.shortcut->iconFile, 0);
        std::string name = std::to_string(n++) + ".url";
        // Cleared first, so that ERROR_INVALID_DATA below must come from this save and not from an
        // earlier row.
        SetLastError(0);
        HRESULT hr = SaveThrough(link, Path(name));
        // Read right after the save, before Release or the locale calls have a chance to overwrite
        // it.
        DWORD error = GetLastError();
        link->Release();
        ::uselocale(previous);
        ::freelocale(chosen);
        if (c.expected == nullptr) {
            EXPECT_EQ(hr, E_FAIL) << c.locale;
            EXPECT_EQ(error, ERROR_INVALID_DATA) << c.locale;
            // A refusal leaves no file behind, not even an empty or partly written one.
            EXPECT_FALSE(std::filesystem::exists(m_dir / name)) << c.locale;
        } else {
            EXPECT_EQ(hr, S_OK) << c.locale;
            // Compared as hex because the EUC-KR bytes are not valid UTF-8 and would be unreadable
            // in a failure message.
            EXPECT_EQ(testsupport::Hex(ReadBytes(name)), testsupport::Hex(c.expected)) << c.locale;
        }
    }
}

TEST_F(ShellLinkTest, UrlSetThroughTheLocatorInterface) {
    IUniformResourceLocatorW* locator =
        Create<IUniformResourceLocatorW>(CLSID_InternetShortcut, IID_IUniformResourceLocatorW);
    ASSERT_NE(locator, nullptr);
    EXPECT_EQ(locator->SetURL(u"ftp://host/file", 0), S_OK);
    // The save goes through an interface queried from the locator, so the URL set on one interface
    // must reach the file written by another. Nothing else was set, hence a single line after the
    // section name.
    EXPECT_EQ(SaveThrough(locator, Path("l.url")), S_OK);
    locator->Release();
    EXPECT_EQ(ReadBytes("l.url"), "[InternetShortcut]\r\nURL=ftp://host/file\r\n");
}

TEST_F(ShellLinkTest, TextsBeyondTheFormatsLimitAreRefused) {
    // The format counts a text's units in 16 bits, so 0xFFFF is the most it can record. One more,
    // 0x10000, would be stored as a count of 0 and make the file unreadable, so the setter refuses
    // it.
    std::u16string longest(0xFFFF, u'a');
    std::u16string tooLong(0x10000, u'a');
    IShellLinkW* link = Create<IShellLinkW>(CLSID_ShellLink, IID_IShellLinkW);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->SetDescription(longest.c_str()), S_OK);
    EXPECT_EQ(link->SetArguments(tooLong.c_str()), E_INVALIDARG);
    ASSERT_EQ(SaveThrough(link, Path("long.lnk")), S_OK);
    link->Release();
    std::string bytes = ReadBytes("long.lnk");
    // The sum is 0x04 + 0x80: the refused arguments left no trace, and without a path there is
    // neither an item list nor a LinkInfo.
    EXPECT_EQ(U32At(bytes, 0x14), 0x84u) << "the description alone";
    // For the same reason the texts start right after the header, and the first two bytes are the
    // description's count.
    EXPECT_EQ(U16At(bytes, 0x4C), 0xFFFFu);
    // Header, count, two bytes for each unit and the terminal block: 76 + 2 + 131070 + 4 = 131152
    // bytes.
    EXPECT_EQ(bytes.size(), 0x4Cu + 2 + 2 * 0xFFFF + 4);
}

}  // namespace
