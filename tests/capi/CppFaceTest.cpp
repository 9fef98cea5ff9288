// The C++ face over the C interface, as a C++ host compiles it: texts in the
// host's strings, failures thrown with their status, and what a callback of
// the host throws carried across the C call.
#define ILANG_WITH_STD
#include "ilang.hpp"

#include "TestSupport.h"

#include "LastError.h"

#include <stdexcept>
#include <string>

namespace {

using text = std::basic_string<ilang_char>;

// Gives each test a fresh folder holding a.txt, whose order matters: R comes last and refers to A,
// so a load stopped at B never reaches it.
class CppFaceTest : public testsupport::TempDirTest {
protected:
    // The base makes the folder, so it has to run before WriteUtf16 can put a file there.
    void SetUp() override {
        testsupport::TempDirTest::SetUp();
        WriteUtf16("a.txt", u"A = \"alpha\"\nB = \"beta\"\nR = A\n");
    }
    // Hides the base's Path to give the host's string type. The qualified call is needed, as a
    // plain Path(name) would call this method again without end.
    text Path(const std::string& name) const {
        CString path = TempDirTest::Path(name);
        return text(path.GetString(), static_cast<std::size_t>(path.GetLength()));
    }
};

TEST_F(CppFaceTest, ATableOfItsOwnGivesTextsInTheHostsStrings) {
    ilang::table table = ilang::table::make();
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(table.add_file(Path("a.txt").c_str()));
    // A repeated path is answered with false and not thrown, unlike the failures in the next test.
    EXPECT_FALSE(table.add_file(Path("a.txt").c_str())) << "registered before";
    table.load();
    EXPECT_EQ(table.get(WSTR("A")), text(WSTR("alpha")));
    EXPECT_EQ(table.get(WSTR("R")), text(WSTR("alpha")));
    // An unknown key is no failure: the answer is the key followed by a Korean marker text.
    EXPECT_EQ(table.get(WSTR("Z")), text(WSTR("Z : \uBBF8\uB4F1\uB85D \uBB38\uC790\uC5F4")));
    ilang::table moved = std::move(table);
    EXPECT_FALSE(moved.empty());
    moved.reset();
    EXPECT_TRUE(moved.empty());
    EXPECT_TRUE(ilang::table().empty()) << "the process-wide table is another";
}

TEST_F(CppFaceTest, FailuresAreThrownWithTheirStatus) {
    try {
        ilang::file_copy(Path("missing.txt").c_str(), Path("b.txt").c_str());
        ADD_FAILURE() << "no exception";
    } catch (const ilang::error& failure) {
        EXPECT_EQ(failure.status(), 2u);
    }
    // This operation needs a second path, and leaving it out is a failure.
    EXPECT_THROW(ilang::path(ILANG_PATH_RELATIVE, WSTR("C:\\a\\b.txt")), ilang::error);
    EXPECT_EQ(ilang::path(ILANG_PATH_NAME, WSTR("C:\\dir\\file.txt")), text(WSTR("file")));
    EXPECT_EQ(ilang::file_encoding(Path("a.txt").c_str()), 3);
}

// A failure's status is the last error too; a success leaves the caller's.
TEST_F(CppFaceTest, TheStatusIsTheLastErrorOfAFailureOnly) {
    struct Case {
        const char* what;
        ilang_status (*call)(const ilang_char* path);
        ilang_status status;
    } cases[] = {
        {"copy from nothing", [](const ilang_char* p) { return ilang_file_copy(p, p); }, 2},
        {"a NULL text", [](const ilang_char*) { return ilang_file_copy(nullptr, nullptr); }, 87},
        {"a buffer too small",
         [](const ilang_char*) {
             std::size_t len = 0;
             return ilang_table_get(nullptr, WSTR("K"), nullptr, 0, &len);
         },
         122},
        {"a folder that exists", [](const ilang_char*) { return ilang_make_directory(WSTR(".")); }, 0},
    };
    text missing = Path("missing.txt");
    // Differs from each status in the table above, so a last error left alone can't be taken for
    // one that was set.
    constexpr DWORD kCallers = 0x2A;
    for (const Case& c : cases) {
        SetLastError(kCallers);
        EXPECT_EQ(c.call(missing.c_str()), c.status) << c.what;
        // A success must leave 0x2A standing; a failure must replace it, with 2 for the missing
        // file, for instance.
        EXPECT_EQ(GetLastError(), c.status == 0 ? kCallers : c.status) << c.what;
    }
}

// Lets A through and throws at B. The count goes up before the throw, so it reads 2 afterwards.
struct Throwing {
    int entries = 0;
    bool on_entry(const ilang_char*, const ilang_char*, std::size_t, bool) {
        if (++entries == 2) throw std::runtime_error("the host's own");
        return false;
    }
    void on_skipped(const ilang_char*, std::uint32_t) {}
};

TEST_F(CppFaceTest, WhatACallbackThrowsIsThrownAgainAfterTheCall) {
    ilang::table table = ilang::table::make();
    table.add_file(Path("a.txt").c_str());
    Throwing listener;
    try {
        table.load(listener);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& thrown) {
        EXPECT_STREQ(thrown.what(), "the host's own");
    }
    EXPECT_EQ(listener.entries, 2) << "the throw stopped the file";
    // An entry is told once the table has it; the reading ends after it.
    EXPECT_EQ(table.get(WSTR("B")), text(WSTR("beta")));
    // R is the third line, which was never read, so it gets the marker text and not "alpha".
    EXPECT_EQ(table.get(WSTR("R")), text(WSTR("R : \uBBF8\uB4F1\uB85D \uBB38\uC790\uC5F4")));
}

}  // namespace
