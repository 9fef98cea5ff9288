// Each spelling a Windows program may give one file or folder, through the
// functions that take a path: drive-absolute, forward slashes, \\?\ and
// \\.\ (short and past MAX_PATH), root-relative and drive-relative. UNC
// shares need a server, which the test machine has none of.
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"
#include "CQelMSGParser.h"

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

class WindowsPathFormsTest : public testsupport::TempDirTest {
protected:
    // A folder deep enough that its paths pass MAX_PATH, holding a message
    // file and a sub-folder.
    void SetUp() override {
        testsupport::TempDirTest::SetUp();
        m_deep = Backslashed();
        for (int i = 0; i < 3; ++i) {
            m_deep += u"\\" + CString(std::u16string(90, static_cast<char16_t>(u'a' + i)));
            ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + std::wstring(m_deep.GetString())).c_str(), nullptr));
        }
        ASSERT_GT(m_deep.GetLength(), MAX_PATH);
        for (const CString& folder : {Backslashed(), m_deep}) {
            std::wstring native = L"\\\\?\\" + std::wstring(folder.GetString());
            ASSERT_TRUE(::CreateDirectoryW((native + L"\\sub").c_str(), nullptr));
            HANDLE file = ::CreateFileW((native + L"\\m.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            const char bytes[] = "\xFF\xFEK\0=\0\"\0v\0\"\0";
            DWORD written = 0;
            ::WriteFile(file, bytes, sizeof bytes - 1, &written, nullptr);
            ::CloseHandle(file);
        }
    }
    void TearDown() override {
        for (const char* name : {"m.txt", "copy.txt"}) ::DeleteFileW((L"\\\\?\\" + Deep(name)).c_str());
        ::RemoveDirectoryW((L"\\\\?\\" + Deep("sub")).c_str());
        CString folder = m_deep;
        for (int i = 0; i < 3; ++i) {
            ::RemoveDirectoryW((L"\\\\?\\" + std::wstring(folder.GetString())).c_str());
            folder = folder.Left(folder.ReverseFind(u'\\'));
        }
        testsupport::TempDirTest::TearDown();
    }
    std::wstring Deep(const char* name) const {
        return std::wstring(m_deep.GetString()) + L"\\" + std::wstring(name, name + std::strlen(name));
    }

    CString m_deep;
};

// The folder in each spelling; every function must find what is there.
TEST_F(WindowsPathFormsTest, EverySpellingReachesTheSameFiles) {
    std::wstring shortFolder(Backslashed().GetString());
    std::wstring deep(m_deep.GetString());
    std::wstring slashes = shortFolder;
    for (wchar_t& c : slashes) c = c == L'\\' ? L'/' : c;
    std::wstring rootRelative = shortFolder.substr(2);  // \users\...: on the current folder's drive
    ASSERT_EQ(shortFolder[1], L':');
    wchar_t previous[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    ::SetCurrentDirectoryW(shortFolder.c_str());
    // The temporary folder holds sub and the first of the deep folders; the
    // deepest, sub alone.
    struct Case {
        const char* what;
        std::wstring folder;
        int folders;
    } cases[] = {
        {"drive-absolute", shortFolder, 2},
        {"forward slashes", slashes, 2},
        {"root-relative", rootRelative, 2},
        {"drive-relative", shortFolder.substr(0, 2) + L".", 2},
        {"\\\\?\\", L"\\\\?\\" + shortFolder, 2},
        {"\\\\.\\", L"\\\\.\\" + shortFolder, 2},
        {"past MAX_PATH", deep, 1},
        {"\\\\?\\ past MAX_PATH", L"\\\\?\\" + deep, 1},
        {"\\\\.\\ past MAX_PATH", L"\\\\.\\" + deep, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring file = c.folder + L"\\m.txt";
        EXPECT_TRUE(CQelMSGFileCtrl::FileExists(file.c_str()));
        TEXT_ENCODING encoding = TEXT_ENCODING_NONE;
        EXPECT_TRUE(CQelMSGFileCtrl::GetTextFileEncodingInfo(file.c_str(), encoding));
        EXPECT_EQ(encoding, TEXT_ENCODING_UTF16LE);
        CQelMSGParser parser;
        parser.AddPath(file.c_str());
        parser.Load();
        EXPECT_EQ(parser.GetValue(CString(L"K")), CString(L"v"));
        CStringArray names;
        EXPECT_EQ(CQelMSGFileCtrl::FindFolder(CString(c.folder.c_str()), names), c.folders);
        std::wstring copy = c.folder + L"\\copy.txt";
        EXPECT_TRUE(CQelMSGFileCtrl::CopyFileW(file.c_str(), copy.c_str()));
        EXPECT_TRUE(CQelMSGFileCtrl::FileExists(copy.c_str()));
        ::DeleteFileW((L"\\\\?\\" + shortFolder + L"\\copy.txt").c_str());
        ::DeleteFileW((L"\\\\?\\" + Deep("copy.txt")).c_str());
    }
    ::SetCurrentDirectoryW(previous);
}

// A drive-relative destination names the current folder of its own drive:
// the copy is made there, wherever the process's current folder is.
TEST_F(WindowsPathFormsTest, ADriveRelativeDestinationOnAnotherDrive) {
    std::wstring shortFolder(Backslashed().GetString());
    wchar_t drive = shortFolder[0];
    wchar_t other = drive == L'Z' ? L'C' : L'Z';
    std::wstring otherRoot = std::wstring(1, other) + L":\\";
    if (::GetDriveTypeW(otherRoot.c_str()) == DRIVE_NO_ROOT_DIR) GTEST_SKIP() << "no second drive here";
    wchar_t previous[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    // The temporary folder's drive remembers that folder as its own current
    // one (in "=X:", where a program's runtime keeps it); the process's
    // current folder is on the other drive.
    std::wstring remembered = std::wstring(L"=") + drive + L":";
    ASSERT_TRUE(::SetEnvironmentVariableW(remembered.c_str(), shortFolder.c_str()));
    ASSERT_TRUE(::SetCurrentDirectoryW(otherRoot.c_str()));
    std::wstring source = shortFolder + L"\\m.txt";
    std::wstring destination = std::wstring(1, drive) + L":copy.txt";
    bool copied = CQelMSGFileCtrl::CopyFileW(source.c_str(), destination.c_str());
    DWORD why = ::GetLastError();
    ::SetCurrentDirectoryW(previous);
    ::SetEnvironmentVariableW(remembered.c_str(), nullptr);
    EXPECT_TRUE(copied) << why;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "copy.txt"));
}

}  // namespace
