// The device context: measuring through the attribute handle, the scale,
// the fixed-advance font and the FreeType font against FreeType itself.
#include "FontReference.h"
#include "PosixFiles.h"
#include "TestSupport.h"

#include "CDC.h"
#include "FreeTypeFont.h"

#include <string>

namespace {

// These tests select a font into a device context and measure text through its attribute handle,
// the way calling code does, or ask the font directly. A font with a fixed advance makes widths
// plain arithmetic for the tests of counting, failure and scale. The FreeType tests compare widths
// with a reference face that opens the same file at the same pixel size, so expected values are
// not written down as numbers. They depend on particular installed fonts, and check for these
// before relying on their glyphs.
SIZE extentOf(HDC hdc, std::u16string_view text) {
    // A refused measurement leaves the size as it was, so a failure shows up as -1 and cannot pass
    // for the width 0 of an empty text.
    SIZE size{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32W(hdc, text.data(), static_cast<int>(text.size()), &size))
        << testsupport::Printable(text);
    return size;
}

}  // namespace

TEST(CDCTest, FixedAdvanceFontCountsUtf16Units) {
    CFixedAdvanceFont font(7, 13);
    CDC dc;
    dc.SelectObject(&font);
    SIZE size = extentOf(dc.m_hAttribDC, u"report.txt");
    // Ten units of 7 pixels each.
    EXPECT_EQ(size.cx, 70);
    EXPECT_EQ(size.cy, 13);
    // The fixed-advance font does not join surrogates: the pair counts as 2 × 7. The FreeType font
    // below treats the same pair as one character.
    EXPECT_EQ(extentOf(dc.m_hAttribDC, u"\U0001D538").cx, 14);  // two units
    EXPECT_EQ(extentOf(dc.m_hAttribDC, u"").cx, 0);
}

TEST(CDCTest, MeasuresOnlyTheGivenCount) {
    CFixedAdvanceFont font(3, 10);
    CDC dc;
    dc.SelectObject(&font);
    SIZE size{};
    // The text need not end where the count does: 4 of the 6 units are measured, 4 × 3 = 12.
    ASSERT_TRUE(GetTextExtentPoint32W(dc.m_hAttribDC, u"abcdef", 4, &size));
    EXPECT_EQ(size.cx, 12);
}

TEST(CDCTest, SelectObjectReturnsTheFontBefore) {
    CFixedAdvanceFont narrow(1, 10), wide(5, 10);
    CDC dc;
    // A new context has no font selected, so the first call returns null.
    EXPECT_EQ(dc.SelectObject(&narrow), nullptr);
    EXPECT_EQ(dc.SelectObject(&wide), &narrow);
    EXPECT_EQ(extentOf(dc.m_hAttribDC, u"abc").cx, 15);
    // Selecting null takes the font out and still hands back the one before.
    EXPECT_EQ(dc.SelectObject(nullptr), &wide);
}

TEST(CDCTest, FailedMeasurementLeavesTheSizeAlone) {
    CFixedAdvanceFont font(2, 10);
    CDC withFont;
    withFont.SelectObject(&font);
    CDC withoutFont;
    // Each case has a single fault, and the context with a font is used wherever the missing font
    // is not itself the fault, so that a refusal can be put down to the named cause.
    struct Case {
        const char* what;
        HDC hdc;
        const WCHAR* text;
        int count;
    } cases[] = {
        {"null handle", nullptr, u"abc", 3},
        {"no font selected", withoutFont.m_hAttribDC, u"abc", 3},
        {"negative count", withFont.m_hAttribDC, u"abc", -1},
        {"null text with a count", withFont.m_hAttribDC, nullptr, 2},
    };
    for (const Case& c : cases) {
        // Marker values, so that any write to the size during a refused call is seen.
        SIZE size{111, 222};
        EXPECT_FALSE(GetTextExtentPoint32W(c.hdc, c.text, c.count, &size)) << c.what;
        EXPECT_EQ(size.cx, 111) << c.what;
        EXPECT_EQ(size.cy, 222) << c.what;
    }
    EXPECT_FALSE(GetTextExtentPoint32W(withFont.m_hAttribDC, u"abc", 3, nullptr));
    SIZE empty{};
    // Null text is accepted when the count is 0, since nothing is read from it; it measures as an
    // empty text.
    EXPECT_TRUE(GetTextExtentPoint32W(withFont.m_hAttribDC, nullptr, 0, &empty));
    EXPECT_EQ(empty.cx, 0);
}

TEST(CDCTest, LogicalToDeviceScale) {
    CDC dc;
    SIZE same{37, -5};
    // Until SetScale is called, logical and device sizes are equal, negative ones included.
    dc.LPtoDP(&same);
    EXPECT_EQ(same.cx, 37);
    EXPECT_EQ(same.cy, -5);

    ASSERT_TRUE(dc.SetScale(3, 2));
    struct Case {
        LONG logical, device;
    } cases[] = {{0, 0}, {2, 3}, {5, 8}, {-5, -8}, {7, 11}, {100, 150}};
    for (const Case& c : cases) {
        SIZE size{c.logical, c.logical};
        dc.LPtoDP(&size);
        EXPECT_EQ(size.cx, c.device) << c.logical;
        EXPECT_EQ(size.cy, c.device) << c.logical;
    }

    // A zero or negative part is refused on either side of the ratio, here once above and once
    // below.
    EXPECT_FALSE(dc.SetScale(0, 1));
    EXPECT_FALSE(dc.SetScale(1, -2));
    SIZE kept{2, 0};
    dc.LPtoDP(&kept);
    EXPECT_EQ(kept.cx, 3) << "a refused scale must leave 3:2 in place";
}

TEST(CDCTest, WidthsTooLargeForALongSaturate) {
    CDC dc;
    ASSERT_TRUE(dc.SetScale(0x7FFFFFFF, 1));
    struct Case {
        LONG logical, device;
    } cases[] = {{1, 0x7FFFFFFF}, {2, 0x7FFFFFFF}, {218, 0x7FFFFFFF}, {-3, -0x7FFFFFFF - 1}, {0, 0}};
    for (const Case& c : cases) {
        SIZE size{c.logical, 0};
        dc.LPtoDP(&size);
        EXPECT_EQ(size.cx, c.device) << c.logical;
    }
    CFixedAdvanceFont wide(0x40000000, 10);
    SIZE measured{};
    ASSERT_TRUE(wide.MeasureText(u"abc", 3, measured));
    EXPECT_EQ(measured.cx, 0x7FFFFFFF) << "three units of 2^30 do not wrap to a negative width";
}

TEST(CDCTest, CopyRectCopiesAndRefusesNull) {
    RECT source{10, 20, 110, 40};
    RECT copy{};
    EXPECT_TRUE(CopyRect(&copy, &source));
    EXPECT_EQ(copy.left, 10);
    EXPECT_EQ(copy.top, 20);
    EXPECT_EQ(copy.right, 110);
    EXPECT_EQ(copy.bottom, 40);
    EXPECT_FALSE(CopyRect(nullptr, &source));
    // A null source must leave the target's old values in place.
    RECT untouched{1, 2, 3, 4};
    EXPECT_FALSE(CopyRect(&untouched, nullptr));
    EXPECT_EQ(untouched.right, 3);
}

// Opens DejaVu Sans at 12 pixels and selects it into a context for each test. m_font is declared
// before m_dc and therefore destroyed after it, so the selected font outlives the context that
// refers to it.
class FreeTypeFontTest : public ::testing::Test {
protected:
    static constexpr int kPixels = 12;

    void SetUp() override {
        m_file = testsupport::FontFileFor("DejaVu Sans");
        // The tests rely on what this particular font has and lacks, such as a glyph for U+1D538
        // and none for Hangul, so another font in its place must stop them here.
        ASSERT_NE(m_file.find("DejaVuSans.ttf"), std::string::npos) << "fonts-dejavu-core: " << m_file;
        m_font = CFreeTypeFont::Open(m_file, kPixels);
        ASSERT_NE(m_font, nullptr);
        m_dc.SelectObject(m_font.get());
    }

    std::string m_file;
    std::unique_ptr<CFreeTypeFont> m_font;
    CDC m_dc;
};

TEST_F(FreeTypeFontTest, FindsDejaVuSansByDefault) {
    // The library's own search and the test's lookup must agree on the file, and the default font
    // must measure like that file opened by name.
    EXPECT_EQ(CFreeTypeFont::FindFontFile("DejaVu Sans"), m_file);
    std::unique_ptr<CFreeTypeFont> byDefault = CFreeTypeFont::OpenDefault(kPixels);
    ASSERT_NE(byDefault, nullptr);
    SIZE a{}, b{};
    ASSERT_TRUE(byDefault->MeasureText(u"Documents", 9, a));
    ASSERT_TRUE(m_font->MeasureText(u"Documents", 9, b));
    EXPECT_EQ(a.cx, b.cx);
}

TEST_F(FreeTypeFontTest, WidthsAreTheSumOfGlyphAdvances) {
    testsupport::ReferenceFace reference(m_file, kPixels);
    ASSERT_TRUE(reference.Ok());
    // "AVAWAY" and "To" hold pairs that kerning would pull together, so a kerned width would
    // differ from the plain sum of advances.
    for (std::u16string_view text :
         {u"report.txt", u"C:\\Users\\me\\Documents\\", u"AVAWAY Tolkien", u"...", u"iiiiii", u"WWWWWW"}) {
        SIZE size = extentOf(m_dc.m_hAttribDC, text);
        EXPECT_EQ(size.cx, reference.Width(text)) << testsupport::Printable(text);
        EXPECT_GT(size.cy, 0);
    }
    // Measured twice, from the cache the second time: the same width.
    EXPECT_EQ(extentOf(m_dc.m_hAttribDC, u"report.txt").cx, extentOf(m_dc.m_hAttribDC, u"report.txt").cx);
    // Guards against a font that gives all letters one width, which matching sums alone would not
    // rule out.
    EXPECT_GT(extentOf(m_dc.m_hAttribDC, u"WWWWWW").cx, extentOf(m_dc.m_hAttribDC, u"iiiiii").cx);
}

TEST_F(FreeTypeFontTest, SurrogatePairIsOneCharacter) {
    testsupport::ReferenceFace reference(m_file, kPixels);
    // Without this glyph the pair would measure as a missing-glyph box, and the test would no
    // longer show that the character was looked up.
    ASSERT_TRUE(reference.HasGlyph(U'\U0001D538'));
    EXPECT_EQ(extentOf(m_dc.m_hAttribDC, u"\U0001D538").cx, reference.Width(std::u32string_view(U"\U0001D538")));
    EXPECT_EQ(extentOf(m_dc.m_hAttribDC, u"a\U0001D538b").cx, reference.Width(std::u32string_view(U"a\U0001D538b")));
    // Unpaired halves are each the missing-glyph box.
    long box = reference.Width(std::u32string_view(U"\uFFFF"));
    ASSERT_FALSE(reference.HasGlyph(U'\uFFFF'));
    // A high half, a letter and a low half: the letter between them keeps the halves from forming
    // a pair, so the width is two boxes and one "a".
    const WCHAR lone[] = {0xD835, u'a', 0xDD38};
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(m_dc.m_hAttribDC, lone, 3, &size));
    EXPECT_EQ(size.cx, 2 * box + reference.Width(std::u32string_view(U"a")));
}

// DejaVu Sans has no Hangul: with fallback, Hangul is measured in the
// machine's Korean font (fonts-lexi-gulim is the one the project installs)
// and the rest in DejaVu Sans; without, each syllable is the missing box.
TEST_F(FreeTypeFontTest, FallbackMeasuresWhatTheFontLacksInAFontThatHasIt) {
    testsupport::ReferenceFace dejaVu(m_file, kPixels);
    std::string korean = testsupport::FontFileFor(":lang=ko");
    ASSERT_NE(korean.find("LexiGulim"), std::string::npos) << "fonts-lexi-gulim: " << korean;
    testsupport::ReferenceFace gulim(korean, kPixels);
    // Both checks are needed for the comparison to mean anything: the first font must lack the
    // syllables and the fallback must have them.
    ASSERT_FALSE(dejaVu.HasGlyph(U'한'));
    ASSERT_TRUE(gulim.HasGlyph(U'한'));
    std::unique_ptr<CFreeTypeFont> fallback = CFreeTypeFont::OpenWithFallback(m_file, kPixels);
    ASSERT_NE(fallback, nullptr);
    SIZE with{};
    SIZE without{};
    // Eight units: "File " is 5, and the three syllables take one unit each.
    ASSERT_TRUE(fallback->MeasureText(u"File 한국어", 8, with));
    ASSERT_TRUE(m_font->MeasureText(u"File 한국어", 8, without));
    EXPECT_EQ(with.cx, dejaVu.Width(std::u32string_view(U"File ")) + gulim.Width(std::u32string_view(U"한국어")));
    EXPECT_EQ(without.cx,
              dejaVu.Width(std::u32string_view(U"File ")) + 3 * dejaVu.Width(std::u32string_view(U"\uFFFF")));
    // A character no font has is still the first font's missing box.
    ASSERT_TRUE(fallback->MeasureText(u"\uFFFF", 1, with));
    EXPECT_EQ(with.cx, dejaVu.Width(std::u32string_view(U"\uFFFF")));
    // Fallback covers missing glyphs, not a missing first font: if that cannot be opened, the
    // result is null.
    EXPECT_EQ(CFreeTypeFont::OpenWithFallback("/nonexistent/font.ttf", kPixels), nullptr);
}

TEST_F(FreeTypeFontTest, OpenRefusesWhatIsNotAFont) {
    // A valid font file at size 0 is refused too, so the pixel size is checked as well as the
    // file.
    EXPECT_EQ(CFreeTypeFont::Open(m_file, 0), nullptr);
    EXPECT_EQ(CFreeTypeFont::Open("", kPixels), nullptr);
    EXPECT_EQ(CFreeTypeFont::Open("/nonexistent/font.ttf", kPixels), nullptr);
    EXPECT_EQ(CFreeTypeFont::Open(ILANGUAGE_SOURCE_DIR "/CMakeLists.txt", kPixels), nullptr);
    EXPECT_EQ(CFreeTypeFont::Open(ILANGUAGE_SOURCE_DIR, kPixels), nullptr) << "a folder";
}

// A FIFO without a writer would block a reader for ever; it is no font file.
class FreeTypeFontFileTest : public testsupport::TempDirTest {};

TEST_F(FreeTypeFontFileTest, OpenRefusesSpecialFilesWithoutBlocking) {
    testsupport::MakeFifo(Native("fifo"));
    testsupport::MakeSocketFile(Native("socket"));
    // Three files that are not regular ones: reading a FIFO can wait for a writer, a socket cannot
    // be opened as a file, and /dev/zero never comes to an end.
    for (std::string file : {Native("fifo"), Native("socket"), std::string("/dev/zero")}) {
        auto refused = std::make_shared<bool>(false);  // outlives a call that blocks
        // The path and the shared flag are captured by value, so a call still blocked after the
        // limit does not refer to locals of a test that has moved on.
        EXPECT_TRUE(testsupport::FinishesWithin(std::chrono::seconds(20), [file, refused] {
            *refused = CFreeTypeFont::Open(file, 12) == nullptr;
        })) << file;
        // The flag starts as false, so a call that never returned fails here as well.
        EXPECT_TRUE(*refused) << file;
    }
}

TEST_F(FreeTypeFontFileTest, AFontFileTruncatedWhileOpenStillMeasures) {
    std::string original = CFreeTypeFont::FindFontFile("DejaVu Sans");
    ASSERT_FALSE(original.empty());
    // A copy is cut short below, so the installed font is left untouched and can serve as the
    // reference.
    std::filesystem::copy_file(original, Native("font.ttf"));
    std::unique_ptr<CFreeTypeFont> reference = CFreeTypeFont::Open(original, 14);
    std::unique_ptr<CFreeTypeFont> font = CFreeTypeFont::Open(Native("font.ttf"), 14);
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(font, nullptr);
    // Cut to nothing, then glyphs never looked up before are measured: a
    // font read from a mapping would raise SIGBUS here.
    std::filesystem::resize_file(Native("font.ttf"), 0);
    // 24 units: 20 of English text with its spaces, then an accented letter, a sharp s, a Cyrillic
    // and a Greek letter, which draw on different parts of the font.
    const WCHAR* text = u"The quick brown fox \u00E9\u00DF\u0416\u03A9";
    SIZE expected{};
    SIZE measured{};
    ASSERT_TRUE(reference->MeasureText(text, 24, expected));
    ASSERT_TRUE(font->MeasureText(text, 24, measured));
    EXPECT_EQ(measured.cx, expected.cx);
    // Equal widths could both be 0; this shows that glyphs were really measured.
    EXPECT_GT(measured.cx, 0);
}

TEST(FreeTypeHangulTest, HangulIsWiderThanAsManyLatinLetters) {
    std::string file = CFreeTypeFont::FindFontFile(":lang=ko");
    testsupport::ReferenceFace reference(file, 14);
    ASSERT_TRUE(reference.Ok()) << file;
    // The search by language can still answer with a font that lacks Hangul; its missing boxes
    // would then be compared instead of syllables.
    ASSERT_TRUE(reference.HasGlyph(U'보')) << "no Hangul font found (fonts-lexi-gulim): " << file;
    std::unique_ptr<CFreeTypeFont> font = CFreeTypeFont::Open(file, 14);
    ASSERT_NE(font, nullptr);
    CDC dc;
    dc.SelectObject(font.get());
    long hangul = extentOf(dc.m_hAttribDC, u"보고서파일").cx;
    EXPECT_EQ(hangul, reference.Width(std::u16string_view(u"보고서파일")));
    EXPECT_GT(hangul, extentOf(dc.m_hAttribDC, u"abcde").cx);
    // The second Latin text contains wide letters, so the result does not hang on the narrow ones
    // in "abcde". Each text has five characters.
    EXPECT_GT(hangul, extentOf(dc.m_hAttribDC, u"Mxwmo").cx);
}
