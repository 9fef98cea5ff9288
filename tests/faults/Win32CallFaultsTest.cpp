// The Windows backend's own cases under the fault loop (FaultLoop.h):
// folders past MAX_PATH, so that the \\?\ form is what reaches kernel32.
// The operations both systems have are in FileOperationFaultsTest.
#include "FaultLoop.h"
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"
#include "LastError.h"

#include <string>

namespace {

using faults::Fault;
using faults::ForEachFault;

// Folders past MAX_PATH, so that the \\?\ form is what reaches the
// system (the test reaches them in that form too, through kernel32 itself).
class Win32FolderFaultsTest : public faults::FaultsTest {
protected:
    void SetUp() override {
        FaultsTest::SetUp();
        m_outer = Backslashed(std::string(120, 'd'));
        m_deep = m_outer + u"\\" + CString(std::u16string(120, u'e'));
        ASSERT_GT(m_deep.GetLength(), MAX_PATH);
    }
    void TearDown() override {
        ::RemoveDirectoryW(LongForm(m_deep));
        ::RemoveDirectoryW(LongForm(m_outer));
        FaultsTest::TearDown();
    }
    static CString LongForm(const CString& path) { return CString(u"\\\\?\\") + path; }
    bool IsFolder(const CString& path) const {
        DWORD attributes = ::GetFileAttributesW(LongForm(path));
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    CString m_outer;
    CString m_deep;
};

// What a call gave, and the last error it left.
struct Done {
    bool done;
    DWORD reason;
};

template <class Call>
Done Called(Call call) {
    ::SetLastError(ERROR_SUCCESS);
    bool done = call();
    return {done, ::GetLastError()};
}

TEST_F(Win32FolderFaultsTest, MakeDirectoryPastMaxPath) {
    auto prepare = [&] {
        ::RemoveDirectoryW(LongForm(m_deep));
        ::CreateDirectoryW(LongForm(m_outer), nullptr);
    };
    auto run = [&] { return Called([&] { return CQelMSGFileCtrl::MakeDirectory(m_deep); }); };
    ForEachFault<Done>(prepare, run, [&](const Done& made, const Fault&) {
        EXPECT_EQ(IsFolder(m_deep), made.done);
        if (!made.done) {
            EXPECT_NE(made.reason, static_cast<DWORD>(ERROR_SUCCESS)) << "a failure says why";
        }
    });
}

TEST_F(Win32FolderFaultsTest, FindFolderPastMaxPath) {
    auto prepare = [&] {
        ::CreateDirectoryW(LongForm(m_outer), nullptr);
        ::CreateDirectoryW(LongForm(m_deep), nullptr);
    };
    auto run = [&] {
        return Called([&] {
            CStringArray names;
            return CQelMSGFileCtrl::FindFolder(m_outer, names) == 1 && names[0] == CString(std::u16string(120, u'e'));
        });
    };
    ForEachFault<Done>(prepare, run, [&](const Done&, const Fault&) { EXPECT_TRUE(IsFolder(m_deep)); });
}

}  // namespace
