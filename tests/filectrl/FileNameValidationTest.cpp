// File names checked for, and cleaned of, the eight forbidden characters.
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"

#include <string>
#include <vector>

using testsupport::Printable;
using testsupport::SameText;

namespace {

constexpr std::u16string_view kForbidden = u"/*\\?\"<>|";

// Names over every forbidden character, alone, inside and repeated, plus the
// characters that stay allowed and surrogate pairs (whole and broken).
// g++ 12 at -O3 warns falsely (-Wrestrict) inside std::basic_string's
// operator+ on a temporary, GCC bug 105329; the concatenations here are plain.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
std::vector<std::u16string> SampleNames() {
    std::vector<std::u16string> names = {
        u"",
        u"report.txt",
        u"C:",
        u"a..b",
        u"\t\r\n\x01",
        u"\U0001F600.txt",  // a whole surrogate pair
        u"\U0001F600/\U00020000",
        u"\xD83D\\x",           // a lone high surrogate before a backslash
        u"|\xDE00",             // a lone low surrogate after a bar
        u"\uFF0F\uFF3C\u2215",  // full-width and division slashes are other characters
        std::u16string(kForbidden),
    };
    for (char16_t c : kForbidden) {
        names.push_back(std::u16string(1, c));
        names.push_back(u"a" + std::u16string(1, c) + u"b");
        names.push_back(std::u16string(3, c) + u"\U0001F600");
    }
    return names;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace

TEST(FileNameValidationTest, ValidateFindsAnyForbiddenCharacter) {
    struct Case {
        const char16_t* name;
        bool valid;
    } cases[] = {
        {u"report.txt", true},   {u"", true},           {u"C:", true},          {u"a..b", true},
        {u"\x01\t", true},       {u"\U0001F600", true}, {u"a b", true},         {u"a/b", false},
        {u"a\\b", false},        {u"a*b", false},       {u"a?b", false},        {u"a<b", false},
        {u"a>b", false},         {u"a|b", false},       {u"say \"hi\"", false}, {u"report.txt/", false},
        {u"/report.txt", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CQelMSGFileCtrl::ValidateFileName(AsWide(c.name)), c.valid) << Printable(c.name);
    }
    EXPECT_TRUE(CQelMSGFileCtrl::ValidateFileName(nullptr));
}

TEST(FileNameValidationTest, CleanReplacesEachForbiddenCharacterWithASpace) {
    struct Case {
        const char16_t* name;
        const char16_t* expected;
    } cases[] = {
        {u"a/b:c*d?.txt", u"a b:c d .txt"},
        {u"<>|", u"   "},
        {u"", u""},
        {u"report.txt", u"report.txt"},
        {u"\"quoted\" \\ name", u" quoted    name"},
        {u"  /  ", u"     "},  // nothing trimmed or collapsed
        {u"\U0001F600?\U0001F600", u"\U0001F600 \U0001F600"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameText(c.expected, CQelMSGFileCtrl::GetValidFileName(AsWide(c.name)))) << Printable(c.name);
    }
    EXPECT_TRUE(SameText(u"", CQelMSGFileCtrl::GetValidFileName(nullptr)));
}

TEST(FileNameValidationTest, CleanedNamesAreValidAndKeepEveryOtherUnit) {
    for (const std::u16string& name : SampleNames()) {
        CString cleaned = CQelMSGFileCtrl::GetValidFileName(AsWide(name.c_str()));
        EXPECT_TRUE(CQelMSGFileCtrl::ValidateFileName(cleaned)) << Printable(name);
        ASSERT_EQ(static_cast<std::size_t>(cleaned.GetLength()), name.size()) << Printable(name);
        for (std::size_t i = 0; i < name.size(); ++i) {
            bool forbidden = kForbidden.find(name[i]) != std::u16string_view::npos;
            EXPECT_EQ(cleaned.View()[i], forbidden ? u' ' : name[i]) << Printable(name) << " at " << i;
        }
        bool anyForbidden = name.find_first_of(kForbidden) != std::u16string::npos;
        EXPECT_EQ(CQelMSGFileCtrl::ValidateFileName(AsWide(name.c_str())), !anyForbidden) << Printable(name);
    }
}
