// Each file operation of the Windows backend run once for every kernel32
// call it makes through the call table, with that call failing in turn, and
// its promise checked every time: the result it gives, the last error set,
// nothing lost (the source as it was, the destination as before, no
// temporary file left), no handle left open.
#include "Win32CallFaults.h"
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"
#include "CQelMSGParser.h"
#include "LastError.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr DWORD kErrors[] = {ERROR_DISK_FULL, ERROR_ACCESS_DENIED, ERROR_WRITE_FAULT};

DWORD OpenHandles() {
    DWORD count = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &count);
    return count;
}

class Win32CallFaultsTest : public testsupport::TempDirTest {
protected:
    // Runs the operation unhurt to learn its calls, then once for every
    // call and error with that call failing; prepare puts the files back.
    void ForEachFault(const std::function<void()>& prepare, const std::function<bool()>& run,
                      const std::function<void(bool, const char*)>& check) {
        CWin32CallFaults faults;
        ASSERT_TRUE(faults.IsComplete()) << "a call without a hook";
        prepare();
        faults.Disarm();
        ASSERT_TRUE(run());
        const std::vector<const char*> calls = faults.Calls();
        ASSERT_FALSE(calls.empty());
        for (std::size_t number = 0; number < calls.size(); ++number) {
            for (DWORD error : kErrors) {
                SCOPED_TRACE("call " + std::to_string(number) + " (" + calls[number] + ") fails with " +
                             std::to_string(error));
                prepare();
                DWORD handles = OpenHandles();
                faults.Arm(number, error);
                ::SetLastError(ERROR_SUCCESS);
                bool done = run();
                DWORD reason = ::GetLastError();
                faults.Disarm();
                if (!done) {
                    EXPECT_NE(reason, static_cast<DWORD>(ERROR_SUCCESS)) << "a failure says why";
                }
                check(done, calls[number]);
                EXPECT_EQ(OpenHandles(), handles) << "a handle was left open";
                if (HasFailure()) return;  // one fault's report is enough
            }
        }
    }

    // Only the files the test made: no temporary file of a write left.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Win32CallFaultsTest, CopyFileW) {
    const std::string source(3 << 20, 's');
    auto prepare = [&] {
        WriteBytes("source", source);
        WriteBytes("destination", "old");
    };
    auto run = [&] { return CQelMSGFileCtrl::CopyFileW(Path("source"), Path("destination")); };
    ForEachFault(prepare, run, [&](bool copied, const char*) {
        EXPECT_EQ(ReadBytes("source"), source);
        EXPECT_EQ(ReadBytes("destination"), copied ? source : "old");
        EXPECT_EQ(Names(), (std::vector<std::string>{"destination", "source"}));
    });
}

TEST_F(Win32CallFaultsTest, LoadLeavesNoFileOpenAndKeepsWhatItRead) {
    auto prepare = [&] { WriteUtf16("ko.txt", u"A = \"1\"\nB = \"2\"\n"); };
    CQelMSGParser parser;
    auto run = [&] {
        parser.Clear();
        parser.AddPath(Path("ko.txt"));
        return parser.Load() && parser.GetValue(CString(u"B")) == u"2";
    };
    ForEachFault(prepare, run, [&](bool, const char*) {
        // A failed open or read keeps the table consistent: a key is there
        // with its text or marked as unregistered.
        CString a = parser.GetValue(CString(u"A"));
        EXPECT_TRUE(a == u"1" || a == u"A : 미등록 문자열") << a.ToUtf8();
    });
}

// Folders past MAX_PATH, so that the \\?\ form is what reaches the
// system (the test reaches them in that form too, through kernel32 itself).
class Win32FolderFaultsTest : public Win32CallFaultsTest {
protected:
    void SetUp() override {
        Win32CallFaultsTest::SetUp();
        m_outer = Backslashed(std::string(120, 'd'));
        m_deep = m_outer + u"\\" + CString(std::u16string(120, u'e'));
        ASSERT_GT(m_deep.GetLength(), MAX_PATH);
    }
    void TearDown() override {
        ::RemoveDirectoryW(LongForm(m_deep));
        ::RemoveDirectoryW(LongForm(m_outer));
        Win32CallFaultsTest::TearDown();
    }
    static CString LongForm(const CString& path) { return CString(u"\\\\?\\") + path; }
    bool IsFolder(const CString& path) const {
        DWORD attributes = ::GetFileAttributesW(LongForm(path));
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    CString m_outer;
    CString m_deep;
};

TEST_F(Win32FolderFaultsTest, MakeDirectoryPastMaxPath) {
    auto prepare = [&] {
        ::RemoveDirectoryW(LongForm(m_deep));
        ::CreateDirectoryW(LongForm(m_outer), nullptr);
    };
    auto run = [&] { return CQelMSGFileCtrl::MakeDirectory(m_deep); };
    ForEachFault(prepare, run, [&](bool made, const char*) { EXPECT_EQ(IsFolder(m_deep), made); });
}

TEST_F(Win32FolderFaultsTest, FindFolderPastMaxPath) {
    auto prepare = [&] {
        ::CreateDirectoryW(LongForm(m_outer), nullptr);
        ::CreateDirectoryW(LongForm(m_deep), nullptr);
    };
    auto run = [&] {
        CStringArray names;
        return CQelMSGFileCtrl::FindFolder(m_outer, names) == 1 && names[0] == CString(std::u16string(120, u'e'));
    };
    ForEachFault(prepare, run, [&](bool, const char*) { EXPECT_TRUE(IsFolder(m_deep)); });
}

}  // namespace
