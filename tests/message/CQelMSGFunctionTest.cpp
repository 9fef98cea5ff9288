// CQelMSGFunction: the process-wide table through its static functions and
// quote removal, on both systems (the conversions in the thread's code page
// are CQelMSGFunctionCodePageTest's).
#include "MessageTestSupport.h"
#include "TestSupport.h"

#include "CQelMSGFunction.h"
#include "WideUnits.h"

#include <string>

// Checks the message table and the quote stripping by calling static functions and comparing what
// they return. The table tests write files into a temporary directory, register them with AddFile,
// read them in with LoadFile and look keys up with GetValue. Because that table and its file list
// belong to the whole process, their fixture calls Reset before and after each test. The quote
// tests share no state and walk lists of cases, reaching IsQuote through a small forwarding class.
class CQelMSGFunctionTestAccess {
public:
    static bool IsQuote(const CString& text) { return CQelMSGFunction::IsQuote(text); }
};

namespace {

using testsupport::Printable;
using testsupport::SameText;

using messagetest::Marked;

class CQelMSGFunctionTableTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Entries left by an earlier test in the same process would win over this test's files,
        // since the first definition of a key stays.
        CQelMSGFunction::Reset();
    }
    void TearDown() override {
        CQelMSGFunction::Reset();
        TempDirTest::TearDown();
    }
};

TEST_F(CQelMSGFunctionTableTest, BeforeAnyFileTheTableIsEmpty) {
    EXPECT_TRUE(CQelMSGFunction::LoadFile());
    EXPECT_TRUE(CQelMSGFunction::IsEmptyMap());
    EXPECT_TRUE(SameText(Marked(u"MENU_FILE_OPEN"), CQelMSGFunction::GetValue(AsWide(u"MENU_FILE_OPEN"))));
}

TEST_F(CQelMSGFunctionTableTest, LoadsRegisteredFilesInOrderFirstDefinitionWinning) {
    WriteUtf16("en.txt", u"TITLE=\"Title\"\nOPEN=\"Open\"\n");
    WriteUtf16("more.txt", u"TITLE=\"Other\"\nSAVE=\"Save\"\n");
    CQelMSGFunction::AddFile(Path("en.txt"));
    CQelMSGFunction::AddFile(Path("more.txt"));
    // This file is never written, yet LoadFile below still returns true: a missing file is passed
    // over and the others keep their entries.
    CQelMSGFunction::AddFile(Path("missing.txt"));
    EXPECT_TRUE(CQelMSGFunction::LoadFile());
    EXPECT_FALSE(CQelMSGFunction::IsEmptyMap());
    EXPECT_TRUE(SameText(u"Title", CQelMSGFunction::GetValue(AsWide(u"TITLE"))));
    EXPECT_TRUE(SameText(u"Open", CQelMSGFunction::GetValue(AsWide(u"OPEN"))));
    EXPECT_TRUE(SameText(u"Save", CQelMSGFunction::GetValue(AsWide(u"SAVE"))));
    // Keys match by case, so the lower-case title finds no entry although TITLE has one.
    EXPECT_TRUE(SameText(Marked(u"title"), CQelMSGFunction::GetValue(AsWide(u"title"))));
}

TEST_F(CQelMSGFunctionTableTest, ResetEmptiesTheTableAndTheFileList) {
    WriteUtf16("en.txt", u"TITLE=\"Title\"\n");
    WriteUtf16("ko.txt", u"TITLE=\"제목\"\n");
    CQelMSGFunction::AddFile(Path("en.txt"));
    CQelMSGFunction::LoadFile();
    CQelMSGFunction::Reset();
    EXPECT_TRUE(CQelMSGFunction::IsEmptyMap());
    // Had Reset kept the file list, this load would read en.txt again and refill the table.
    EXPECT_TRUE(CQelMSGFunction::LoadFile());
    EXPECT_TRUE(CQelMSGFunction::IsEmptyMap()) << "the file list was kept";
    CQelMSGFunction::AddFile(Path("ko.txt"));
    CQelMSGFunction::LoadFile();
    EXPECT_TRUE(SameText(u"제목", CQelMSGFunction::GetValue(AsWide(u"TITLE"))));
}

TEST_F(CQelMSGFunctionTableTest, ANullKeyLooksUpTheEmptyKey) {
    EXPECT_TRUE(SameText(Marked(u""), CQelMSGFunction::GetValue(nullptr)));
}

struct QuoteCase {
    const WCHAR* text;
    std::u16string expected;
};

TEST(CQelMSGFunctionTest, RemoveQuoteTakesOffOneEnclosingPair) {
    // The two ends need not be the same quote: 'a" gives a. Only one layer goes, so ""x"" keeps
    // its inner pair. A lone quote is too short to be a pair, and a space outside the quotes
    // leaves the text as it is.
    const QuoteCase cases[] = {
        {AsWide(u""), u""},
        {nullptr, u""},
        {AsWide(u"'"), u"'"},
        {AsWide(u"\""), u"\""},
        {AsWide(u"a"), u"a"},
        {AsWide(u"''"), u""},
        {AsWide(u"\"\""), u""},
        {AsWide(u"'a\""), u"a"},
        {AsWide(u"\"a'"), u"a"},
        {AsWide(u"'Open'"), u"Open"},
        {AsWide(u"'a"), u"'a"},
        {AsWide(u"a'"), u"a'"},
        {AsWide(u"\"\"x\"\""), u"\"x\""},
        {AsWide(u" 'a'"), u" 'a'"},
        {AsWide(u"'a' "), u"'a' "},
        {AsWide(u"`a`"), u"`a`"},
        {AsWide(u"\"열기\""), u"열기"},
    };
    for (const QuoteCase& c : cases) {
        EXPECT_TRUE(SameText(c.expected, CQelMSGFunction::RemoveQuote(c.text)))
            << "text " << (c.text ? Printable(CString(c.text).View()) : "(null)");
    }
}

TEST(CQelMSGFunctionTest, IsQuoteIsTrueForExactlyOneQuoteCharacter) {
    struct QuoteTest {
        std::u16string text;
        bool expected;
    };
    // Length counts as well as the character: two quotes, or a quote beside a space, give false.
    const QuoteTest cases[] = {{u"'", true},   {u"\"", true},   {u"", false},  {u"''", false}, {u"\"\"", false},
                               {u"' ", false}, {u" \"", false}, {u"a", false}, {u"`", false},  {u"\u2019", false}};
    for (const QuoteTest& c : cases) {
        EXPECT_EQ(CQelMSGFunctionTestAccess::IsQuote(CString(c.text)), c.expected) << Printable(c.text);
    }
}

TEST(CQelMSGFunctionTest, ObjectsCopyAndAssignToThemselves) {
    CQelMSGFunction a;
    CQelMSGFunction b(a);
    EXPECT_EQ(&(b = a), &b);
}

}  // namespace
