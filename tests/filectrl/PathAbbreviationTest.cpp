// Path abbreviation: the character-count overload by table, the pixel
// overload with the fixed-advance font (exact widths, counted measurements)
// and with real FreeType fonts checked against FreeType itself.
#include "FontReference.h"
#include "TestSupport.h"

#include "CDC.h"
#include "CQelMSGFileCtrl.h"
#include "FreeTypeFont.h"

#include <string>
#include <vector>

using testsupport::Printable;
using testsupport::SameText;

namespace {

// Abbreviation tries the full path first, then candidates that replace more and more leading
// folders with "...", and falls back to the bare name when none fits. The tables here check that
// sequence against a limit in UTF-16 units, and the later tests check it against a rectangle's
// width through a device context. Fixed-advance fonts turn widths into simple multiples of the
// length, a recording font shows which texts were measured, and real fonts are compared with
// widths taken from FreeType directly. The name is returned even when it is too long itself, so a
// result can exceed the limit.
struct LengthCase {
    const WCHAR* path;
    int maxLength;
    const WCHAR* expected;
};

// GoogleTest finds this overload by argument lookup and uses it to describe a failing parameter.
// Without it the struct would be printed as raw bytes.
void PrintTo(const LengthCase& c, std::ostream* out) { *out << '"' << Printable(c.path) << "\" max " << c.maxLength; }

class AbbreviateToLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(AbbreviateToLengthTest, FirstFittingCandidateOrTheName) {
    const LengthCase& c = GetParam();
    CQelMSGFileCtrl path(c.path);
    EXPECT_TRUE(SameText(c.expected, path.GetAbbPathNameExt(c.maxLength)));
    // Abbreviating only builds a new string, so the same object can be asked again with another
    // limit.
    EXPECT_TRUE(SameText(c.path, path.GetFilePathNameExt())) << "the object must not change";
}

// The full path has 32 units. Its candidates have 30 (from "me" on), 27 (from "Documents" on) and
// 17 (the name alone after the marker), and the name has 10. The limits and rectangles below are
// built on these numbers.
constexpr const WCHAR* kReport = u"C:\\Users\\me\\Documents\\report.txt";

// Limits sit at a candidate's length and one below it: 27 still takes the 27-unit candidate, 26
// drops to the 17-unit one. Zero and negative limits, down to the smallest integer, give the name.
INSTANTIATE_TEST_SUITE_P(
    Report, AbbreviateToLengthTest,
    ::testing::Values(LengthCase{kReport, 1000, kReport}, LengthCase{kReport, 32, kReport},
                      LengthCase{kReport, 31, u"C:\\...\\me\\Documents\\report.txt"},
                      LengthCase{kReport, 30, u"C:\\...\\me\\Documents\\report.txt"},
                      LengthCase{kReport, 29, u"C:\\...\\Documents\\report.txt"},
                      LengthCase{kReport, 27, u"C:\\...\\Documents\\report.txt"},
                      LengthCase{kReport, 26, u"C:\\...\\report.txt"}, LengthCase{kReport, 17, u"C:\\...\\report.txt"},
                      LengthCase{kReport, 16, u"report.txt"}, LengthCase{kReport, 10, u"report.txt"},
                      LengthCase{kReport, 3, u"report.txt"}, LengthCase{kReport, 0, u"report.txt"},
                      LengthCase{kReport, -1, u"report.txt"}, LengthCase{kReport, INT32_MIN, u"report.txt"}));

// For "C:\a\b\c\file.txt" (17 units) the first candidate has 19, because dropping "a\" saves 2
// units and the marker "...\" costs 4. The next ones have 17 and 15, so a limit of 16 must pass
// over two that are too long and take the third. Candidates therefore cannot be assumed to be
// shorter than the full path.
INSTANTIATE_TEST_SUITE_P(Others, AbbreviateToLengthTest,
                         ::testing::Values(
                             // The first candidate is longer than the full path and is still tried.
                             LengthCase{u"C:\\a\\b\\c\\file.txt", 17, u"C:\\a\\b\\c\\file.txt"},
                             LengthCase{u"C:\\a\\b\\c\\file.txt", 16, u"C:\\...\\file.txt"},
                             LengthCase{u"C:\\a\\b\\c\\file.txt", 15, u"C:\\...\\file.txt"},
                             LengthCase{u"C:\\a\\b\\c\\file.txt", 14, u"file.txt"},
                             // One backslash: no candidates, and the name is never cut.
                             LengthCase{u"C:\\file.txt", 11, u"C:\\file.txt"},
                             LengthCase{u"C:\\file.txt", 10, u"file.txt"}, LengthCase{u"C:\\file.txt", 5, u"file.txt"},
                             LengthCase{u"file.txt", 100, u"file.txt"}, LengthCase{u"file.txt", 8, u"file.txt"},
                             LengthCase{u"file.txt", 0, u"file.txt"}, LengthCase{u"file.txt", -5, u"file.txt"},
                             // The root part of a server path is its first backslash alone.
                             LengthCase{u"\\\\srv\\share\\dir\\f.txt", 21, u"\\\\srv\\share\\dir\\f.txt"},
                             LengthCase{u"\\\\srv\\share\\dir\\f.txt", 20, u"\\...\\share\\dir\\f.txt"},
                             LengthCase{u"\\\\srv\\share\\dir\\f.txt", 14, u"\\...\\dir\\f.txt"},
                             LengthCase{u"\\\\srv\\share\\dir\\f.txt", 13, u"\\...\\f.txt"},
                             LengthCase{u"\\\\srv\\share\\dir\\f.txt", 10, u"\\...\\f.txt"},
                             LengthCase{u"\\\\srv\\share\\dir\\f.txt", 9, u"f.txt"},
                             // A relative path keeps its first folder as the root part.
                             LengthCase{u"dir1\\dir2\\f.txt", 15, u"dir1\\dir2\\f.txt"},
                             LengthCase{u"dir1\\dir2\\f.txt", 14, u"dir1\\...\\f.txt"},
                             LengthCase{u"dir1\\dir2\\f.txt", 13, u"f.txt"},
                             // A folder with no name.
                             LengthCase{u"C:\\dir\\", 7, u"C:\\dir\\"}, LengthCase{u"C:\\dir\\", 6, u""},
                             LengthCase{u"C:\\dir\\sub\\", 8, u"C:\\...\\"},
                             // Lengths are in UTF-16 units: the emoji counts as two.
                             LengthCase{u"D:\\사진\\여행\\\U0001F600.jpg", 15, u"D:\\사진\\여행\\\U0001F600.jpg"},
                             LengthCase{u"D:\\사진\\여행\\\U0001F600.jpg", 13, u"D:\\...\\\U0001F600.jpg"},
                             LengthCase{u"D:\\사진\\여행\\\U0001F600.jpg", 12, u"\U0001F600.jpg"},
                             LengthCase{u"", 5, u""}, LengthCase{u"", 0, u""}, LengthCase{u"", -1, u""}));

// Forwards to a real font and records every text measured through the device context.
class CountingFont : public CTextFont {
public:
    // Only a reference is kept, so the wrapped font must outlive this object.
    explicit CountingFont(CTextFont& inner) : m_inner(inner) {}
    bool MeasureText(const WCHAR* text, int count, SIZE& size) override {
        // The text is copied by its count, so the record does not depend on a terminator or on how
        // long the caller's buffer lives. It is taken before forwarding, so a failed measurement
        // is recorded too.
        measured.emplace_back(text, static_cast<std::size_t>(count));
        return m_inner.MeasureText(text, count, size);
    }
    // Entries accumulate in call order until a test clears them, and the tests compare that order.
    std::vector<std::u16string> measured;

private:
    CTextFont& m_inner;
};

// Runs the width overload on a rectangle with the given sides and also checks that the rectangle
// comes back unchanged. Top and bottom are fixed because only the horizontal extent is varied by
// the callers.
CString abbreviate(const WCHAR* pathText, CDC& dc, LONG left, LONG right) {
    CQelMSGFileCtrl path(pathText);
    RECT rect{left, 5, right, 25};
    CString result = path.GetAbbPathNameExt(&dc, &rect);
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.top, 5);
    EXPECT_EQ(rect.bottom, 25);
    return result;
}

}  // namespace

TEST(AbbreviateToWidthTest, ExactWidthFitsAndOneUnitMoreDoesNot) {
    CFixedAdvanceFont font(10, 16);
    CDC dc;
    dc.SelectObject(&font);
    // 10 units, 100 wide: fits the 100 from 10 to 110, not the 99 from 10 to 109.
    EXPECT_TRUE(SameText(u"C:\\x\\a.txt", abbreviate(u"C:\\x\\a.txt", dc, 10, 110)));
    EXPECT_TRUE(SameText(u"a.txt", abbreviate(u"C:\\x\\a.txt", dc, 10, 109)));

    CFixedAdvanceFont unit(1, 16);
    // With an advance of 1, a width in pixels equals a length in UTF-16 units.
    dc.SelectObject(&unit);
    std::u16string hundred = u"C:\\" + std::u16string(92, u'n') + u".txt\\";  // 100 units, ends with the folder
    std::u16string path100 = u"C:\\" + std::u16string(93, u'n') + u".txt";    // 100 units
    std::u16string path101 = u"C:\\" + std::u16string(94, u'n') + u".txt";    // 101 units
    ASSERT_EQ(path100.size(), 100u);
    ASSERT_EQ(hundred.size(), 100u);
    EXPECT_TRUE(SameText(path100, abbreviate(path100.c_str(), dc, 10, 110)));
    // This path has a single backslash after the drive and so no candidates. One unit too many
    // drops straight to the name, the 98 units after "C:\".
    EXPECT_TRUE(SameText(path101.substr(3), abbreviate(path101.c_str(), dc, 10, 110)));
    // The left edge is negative here: the width is right minus left, 50 - (-50) = 100, and the
    // folder path of 100 units just fits.
    EXPECT_TRUE(SameText(hundred, abbreviate(hundred.c_str(), dc, -50, 50)));
}

TEST(AbbreviateToWidthTest, CandidatesAgainstTheRectangle) {
    CFixedAdvanceFont font(3, 12);
    CDC dc;
    dc.SelectObject(&font);
    // At 3 pixels a unit the lengths 32, 30, 27 and 17 become 96, 90, 81 and 51. Cases use such a
    // width or one pixel less, and several start away from zero so that the right edge cannot be
    // mistaken for the width.
    struct Case {
        LONG left, right;
        const WCHAR* expected;
    } cases[] = {
        {0, 96, kReport},
        {0, 95, u"C:\\...\\me\\Documents\\report.txt"},
        {100, 190, u"C:\\...\\me\\Documents\\report.txt"},
        {100, 189, u"C:\\...\\Documents\\report.txt"},
        {-81, 0, u"C:\\...\\Documents\\report.txt"},
        {0, 51, u"C:\\...\\report.txt"},
        {0, 50, u"report.txt"},
        {40, 40, u"report.txt"},  // right equal to left
        {40, 10, u"report.txt"},  // right left of left
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameText(c.expected, abbreviate(kReport, dc, c.left, c.right))) << c.left << ".." << c.right;
    }
}

TEST(AbbreviateToWidthTest, RightEqualToLeftGivesTheName) {
    CFixedAdvanceFont font(1, 12);
    CDC dc;
    dc.SelectObject(&font);
    for (const WCHAR* text : {kReport, u"C:\\file.txt", u"dir1\\dir2\\f.txt", u"file.txt"}) {
        CQelMSGFileCtrl path(text);
        // The expected text comes from the object's own name accessor, so the rule holds for paths
        // with candidates, with one backslash and with none.
        EXPECT_TRUE(SameText(path.GetFileNameExt().View(), abbreviate(text, dc, 7, 7))) << Printable(text);
    }
    EXPECT_TRUE(SameText(u"", abbreviate(u"", dc, 7, 7)));
    EXPECT_TRUE(SameText(u"", abbreviate(u"", dc, 0, 1000)));
}

TEST(AbbreviateToWidthTest, MeasuresTheFullPathAndEachCandidateOnce) {
    CFixedAdvanceFont unit(1, 12);
    CountingFont counting(unit);
    CDC dc;
    dc.SelectObject(&counting);

    abbreviate(kReport, dc, 0, 100);
    // The full path needs 32 of the 100 pixels, so the search ends after one measurement.
    EXPECT_EQ(counting.measured, (std::vector<std::u16string>{kReport}));

    counting.measured.clear();
    // The texts are 32, 30 and 27 wide, and the third fits exactly. The 17-unit candidate must not
    // be measured after that.
    EXPECT_TRUE(SameText(u"C:\\...\\Documents\\report.txt", abbreviate(kReport, dc, 0, 27)));
    EXPECT_EQ(counting.measured, (std::vector<std::u16string>{kReport, u"C:\\...\\me\\Documents\\report.txt",
                                                              u"C:\\...\\Documents\\report.txt"}));

    // Nothing fits: every candidate once, the name never.
    counting.measured.clear();
    // The name is 10 wide in a rectangle of 5 and is returned anyway. As the last resort it needs
    // no measurement.
    EXPECT_TRUE(SameText(u"report.txt", abbreviate(kReport, dc, 0, 5)));
    EXPECT_EQ(counting.measured,
              (std::vector<std::u16string>{kReport, u"C:\\...\\me\\Documents\\report.txt",
                                           u"C:\\...\\Documents\\report.txt", u"C:\\...\\report.txt"}));

    // No candidates: the full path alone is measured.
    counting.measured.clear();
    EXPECT_TRUE(SameText(u"file.txt", abbreviate(u"C:\\file.txt", dc, 0, 5)));
    EXPECT_EQ(counting.measured, (std::vector<std::u16string>{u"C:\\file.txt"}));
}

TEST(AbbreviateToWidthTest, ADeepPathIsMeasuredAFewTimesAndGivesTheFirstFit) {
    // 50,000 folders "d\": candidate k keeps the last 50,000 - k of them.
    std::u16string deep = u"C:\\";
    // Dropping one more folder shortens a candidate by 2 units, so among the candidates the widths
    // fall steadily and the first fit has a clear position.
    for (int i = 0; i < 50000; ++i) deep += u"d\\";
    deep += u"f.txt";
    CFixedAdvanceFont unit(1, 12);
    CountingFont counting(unit);
    CDC dc;
    dc.SelectObject(&counting);
    struct Case {
        int keptFolders;  // in the first candidate that fits; -1: none does
    } cases[] = {{49990}, {12345}, {40}, {1}, {0}, {-1}};
    for (const Case& c : cases) {
        // root, marker, the kept folders and the last backslash, then the name
        std::u16string expected = c.keptFolders < 0 ? u"f.txt" : u"C:\\...\\";
        for (int i = 0; i < c.keptFolders; ++i) expected += u"d\\";
        if (c.keptFolders >= 0) expected += u"f.txt";
        // The font is one pixel a unit, so this is the exact width of the wanted candidate, and
        // the one before it is 2 pixels too wide. For -1 the width is 5, less than the 12 of
        // "C:\...\f.txt".
        LONG width = c.keptFolders < 0 ? 5 : static_cast<LONG>(expected.size());
        counting.measured.clear();
        EXPECT_TRUE(SameText(expected, abbreviate(deep.c_str(), dc, 0, width))) << c.keptFolders;
        // Halving 50,000 candidates takes about 16 steps, so 60 leaves ample room. Measuring them
        // one after another would take some 50,000 calls to reach the candidate that keeps no
        // folder.
        EXPECT_LE(counting.measured.size(), 60u) << c.keptFolders;
    }
    CQelMSGFileCtrl path(deep.c_str());
    // The count overload must find the same kind of answer: 7 units for "C:\...\", 4 for two
    // folders and 5 for the name make 16, and a third folder would make 18.
    EXPECT_TRUE(SameText(u"C:\\...\\d\\d\\f.txt", path.GetAbbPathNameExt(16)));
}

TEST(AbbreviateToWidthTest, ANullDeviceContextOrRectangleGivesTheName) {
    CQelMSGFileCtrl path(kReport);
    RECT rect{0, 0, 1000, 20};
    // The rectangle is wide enough for the full path, so the missing device context alone decides
    // the result.
    EXPECT_TRUE(SameText(u"report.txt", path.GetAbbPathNameExt(nullptr, &rect)));
    CFixedAdvanceFont unit(1, 12);
    CDC dc;
    dc.SelectObject(&unit);
    EXPECT_TRUE(SameText(u"report.txt", path.GetAbbPathNameExt(&dc, nullptr))) << "a null rectangle is empty";
    EXPECT_TRUE(SameText(u"report.txt", path.GetAbbPathNameExt(nullptr, nullptr)));
}

TEST(AbbreviateToWidthTest, WidthsAreConvertedToDeviceUnitsButTheRectangleIsNot) {
    CFixedAdvanceFont font(5, 12);
    CDC dc;
    dc.SelectObject(&font);
    ASSERT_TRUE(dc.SetScale(2, 1));
    // 10 units: 50 logical, 100 device.
    EXPECT_TRUE(SameText(u"C:\\x\\a.txt", abbreviate(u"C:\\x\\a.txt", dc, 0, 100)));
    EXPECT_TRUE(SameText(u"a.txt", abbreviate(u"C:\\x\\a.txt", dc, 0, 99)));
    ASSERT_TRUE(dc.SetScale(1, 2));
    // The new scale replaces the old one: 50 logical units become 25 device units. If the two
    // scales were combined the text would be 50 wide and would not fit.
    EXPECT_TRUE(SameText(u"C:\\x\\a.txt", abbreviate(u"C:\\x\\a.txt", dc, 0, 25)));
    EXPECT_TRUE(SameText(u"a.txt", abbreviate(u"C:\\x\\a.txt", dc, 0, 24)));
}

TEST(AbbreviateToWidthTest, UnmeasurableTextNeverFits) {
    CDC dc;  // no font selected: every measurement fails
    // A failed measurement has to count as not fitting. If it were treated as width zero, the full
    // path would be returned here.
    EXPECT_TRUE(SameText(u"report.txt", abbreviate(kReport, dc, 0, 100000)));
    EXPECT_TRUE(SameText(u"", abbreviate(u"", dc, 0, 100000)));
}

namespace {

struct FontCase {
    const char* pattern;  // fontconfig
    int pixels;
    // The order is the order of the search, and the expected result is picked by index, so a text
    // out of place changes what the test demands. At least one entry is needed, since the first is
    // the input and the last is the fallback.
    std::vector<std::u16string> sequence;  // full path, candidates, then the name
};

class AbbreviateWithFreeTypeTest : public ::testing::TestWithParam<FontCase> {};

// For rectangles as wide as each text and one pixel narrower, the result is
// the first text of the sequence whose FreeType width fits.
TEST_P(AbbreviateWithFreeTypeTest, FirstCandidateWhoseMeasuredWidthFits) {
    const FontCase& c = GetParam();
    std::string file = testsupport::FontFileFor(c.pattern);
    // The reference measures from the same file at the same pixel size but without going through
    // the device context, which gives the test an independent width.
    testsupport::ReferenceFace reference(file, c.pixels);
    ASSERT_TRUE(reference.Ok()) << file;
    for (const std::u16string& text : c.sequence) {
        // Every text used here has one UTF-16 unit per character, so checking unit by unit covers
        // each glyph. A font without one of them cannot give a meaningful width and stops the
        // test.
        for (char16_t ch : text) ASSERT_TRUE(reference.HasGlyph(ch)) << file << " lacks " << Printable(text);
    }
    std::unique_ptr<CFreeTypeFont> font = CFreeTypeFont::Open(file, c.pixels);
    ASSERT_NE(font, nullptr) << file;
    CDC dc;
    dc.SelectObject(font.get());

    std::vector<long> widths;
    for (const std::u16string& text : c.sequence) widths.push_back(reference.Width(text));
    std::vector<long> available;
    for (long w : widths) {
        // Each width is tried exactly and one pixel short, so both sides of every boundary are
        // covered, including those where the result changes.
        available.push_back(w);
        available.push_back(w - 1);
    }
    for (long width : available) {
        // The name is the default and the loop leaves it out, because it is returned whether or
        // not it fits.
        std::size_t expected = c.sequence.size() - 1;
        for (std::size_t i = 0; i + 1 < c.sequence.size(); ++i) {
            // The first text that fits wins, not the widest. This matters when a candidate is
            // wider than the full path that comes before it.
            if (widths[i] <= width) {
                expected = i;
                break;
            }
        }
        // The rectangle starts at 20, so code that took the right edge for the width would have 20
        // pixels too many and choose a longer text.
        EXPECT_TRUE(
            SameText(c.sequence[expected], abbreviate(c.sequence[0].c_str(), dc, 20, static_cast<LONG>(20 + width))))
            << file << " width " << width;
    }
}

// The Korean case selects its font by language rather than by family name, so the file can differ
// between machines. Expected widths are therefore measured at run time instead of being written
// down.
INSTANTIATE_TEST_SUITE_P(
    Fonts, AbbreviateWithFreeTypeTest,
    ::testing::Values(FontCase{"DejaVu Sans",
                               12,
                               {kReport, u"C:\\...\\me\\Documents\\report.txt", u"C:\\...\\Documents\\report.txt",
                                u"C:\\...\\report.txt", u"report.txt"}},
                      // Narrow first folders: the first candidate is wider than the full path.
                      FontCase{"DejaVu Sans",
                               16,
                               {u"C:\\i\\l\\WWW\\file.txt", u"C:\\...\\l\\WWW\\file.txt", u"C:\\...\\WWW\\file.txt",
                                u"C:\\...\\file.txt", u"file.txt"}},
                      FontCase{":lang=ko",
                               14,
                               {u"D:\\프로젝트\\자료\\2024\\보고서.txt", u"D:\\...\\자료\\2024\\보고서.txt",
                                u"D:\\...\\2024\\보고서.txt", u"D:\\...\\보고서.txt", u"보고서.txt"}}));

}  // namespace

TEST(AbbreviateWithHangulTest, HangulNameIsWiderThanAsManyLatinLetters) {
    std::string file = CFreeTypeFont::FindFontFile(":lang=ko");
    std::unique_ptr<CFreeTypeFont> font = CFreeTypeFont::Open(file, 14);
    // Opening can fail and give a null pointer, so this has to stop the test before the font is
    // selected.
    ASSERT_NE(font, nullptr) << "no Hangul font found (fonts-lexi-gulim): " << file;
    CDC dc;
    dc.SelectObject(font.get());
    SIZE hangul{}, latin{};
    // Both names have 7 UTF-16 units, so any difference in width comes from the glyphs and not
    // from the count.
    ASSERT_TRUE(GetTextExtentPoint32W(dc.m_hAttribDC, u"보고서.txt", 7, &hangul));
    ASSERT_TRUE(GetTextExtentPoint32W(dc.m_hAttribDC, u"abc.txt", 7, &latin));
    // The comparison below depends on this difference: without it, both names would fit the same
    // folders.
    ASSERT_GT(hangul.cx, latin.cx);
    // The same folders fit a Latin name in a width that a Hangul name of as
    // many characters does not.
    LONG width = latin.cx + 40;
    // The 40 pixels beyond the Latin name hold the prefix "C:\...\" but not "archive\" as well, so
    // the last candidate is the one expected.
    EXPECT_TRUE(SameText(u"C:\\...\\abc.txt", abbreviate(u"C:\\data\\archive\\abc.txt", dc, 0, width)));
    EXPECT_TRUE(SameText(u"보고서.txt", abbreviate(u"C:\\data\\archive\\보고서.txt", dc, 0, width)));
}
