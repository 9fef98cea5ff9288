// On Windows the duplicated-string report goes into the documents folder the
// shell names: the user's shell-folder setting is pointed at a folder of the
// test's own while it runs (under Wine, in the build's own prefix), and put
// back after.
#include "ParserAccess.h"
#include "TestSupport.h"

#include "CQelMSGParser.h"

#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using Access = CQelMSGParserTestAccess;

// The tests point the user's "Personal" shell folder at a temporary directory, let the parser
// write its duplicated-string report there and read the file back. The scoped class saves the
// registry value, replaces it and restores it on destruction; the fixture holds it from SetUp to
// TearDown. The redirection must be in force, and confirmed by the shell, before the parser
// writes, and must be undone before the directory goes away.
class ScopedDocumentsFolder {
public:
    explicit ScopedDocumentsFolder(const std::wstring& folder) {
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_key, nullptr) !=
            ERROR_SUCCESS)
            return;
        wchar_t old[MAX_PATH] = {};
        // Registry text need not end in a null. One element of the zeroed buffer is held back, so
        // at most 259 of 260 characters are filled and the last stays zero.
        DWORD size = sizeof old - sizeof old[0];  // room for the end
        DWORD type = 0;
        // The type is kept beside the text, so that a plain REG_SZ value is not put back as an
        // expandable one.
        if (::RegQueryValueExW(m_key, L"Personal", nullptr, &type, reinterpret_cast<BYTE*>(old), &size) ==
            ERROR_SUCCESS)
            m_previous = std::pair<DWORD, std::wstring>(type, old);
        m_set = Set(REG_EXPAND_SZ, folder);
    }
    ~ScopedDocumentsFolder() {
        // Without an open key nothing was changed, so there is nothing to put back or close.
        if (m_key == nullptr) return;
        if (m_previous)
            Set(m_previous->first, m_previous->second);
        else
            ::RegDeleteValueW(m_key, L"Personal");
        ::RegCloseKey(m_key);
    }
    // A copy would restore the value and close the same key a second time.
    ScopedDocumentsFolder(const ScopedDocumentsFolder&) = delete;
    ScopedDocumentsFolder& operator=(const ScopedDocumentsFolder&) = delete;

    bool IsSet() const { return m_set; }

private:
    static constexpr const wchar_t* kKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

    bool Set(DWORD type, const std::wstring& value) {
        // The size is in bytes and includes the closing null: a value of 4 characters is passed as
        // 10 bytes.
        return ::RegSetValueExW(m_key, L"Personal", 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

    HKEY m_key = nullptr;
    // Empty when no earlier value was read; the destructor then deletes the value instead of
    // writing one.
    std::optional<std::pair<DWORD, std::wstring>> m_previous;
    bool m_set = false;
};

class WindowsDuplicatedStringReportTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        std::filesystem::create_directory(m_dir / "docs");
        m_documents.emplace((m_dir / "docs").wstring());
        ASSERT_TRUE(m_documents->IsSet());
        wchar_t named[MAX_PATH] = {};
        ASSERT_EQ(::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, named), S_OK);
        // A fatal failure here keeps the test body from running, so no report is written to a
        // folder other than the test's own. TearDown still runs and restores the setting.
        ASSERT_EQ(std::filesystem::path(named), m_dir / "docs") << "the shell names the test's folder";
    }
    void TearDown() override {
        // The setting goes back first, so that it does not name a folder the base class has
        // already cleaned up.
        m_documents.reset();
        TempDirTest::TearDown();
    }

    // Optional because the folder's path is known only once SetUp has run, and so that TearDown
    // can end its life early.
    std::optional<ScopedDocumentsFolder> m_documents;
    CQelMSGParser m_parser;
};

// One test: tests run side by side, and the setting is the user's.
TEST_F(WindowsDuplicatedStringReportTest, ReplacesTheReportWholeAndLeavesAFolderAtItsNameAlone) {
    // The old report is longer than the new one, 1000 bytes against 40, so writing over it in
    // place would leave a tail of 'o' behind.
    WriteBytes("docs/DupStr_QelEngine.txt", std::string(1000, 'o'));
    Access::Add(m_parser, L"C:\\msg\\lang\\common.txt", L"TITLE", L"Title");
    Access::Add(m_parser, L"D:\\ko.txt", L"A", L"B");
    Access::Write(m_parser);
    // Of each path only the file name is reported, and lines stand in the order they were added.
    EXPECT_EQ(ReadBytes("docs/DupStr_QelEngine.txt"), "common.txt, TITLE, Title\r\nko.txt, A, B\r\n");
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "docs")) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u) << "no temporary file is left";

    std::filesystem::remove(m_dir / "docs/DupStr_QelEngine.txt");
    // A directory now occupies the report's name: writing must neither replace it nor drop a file
    // inside it.
    std::filesystem::create_directory(m_dir / "docs/DupStr_QelEngine.txt");
    Access::Write(m_parser);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "docs/DupStr_QelEngine.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "docs/DupStr_QelEngine.txt"));
}

}  // namespace
