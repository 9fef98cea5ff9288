// compare --html as a translator uses it: the page opened from disk in a
// real browser (headless Chromium), its entries and overflow marks against
// what compare prints, its script run, a screenshot of it; and the drawing
// under it: right-to-left, shaped and marked texts, widths as measured.
#include "TestSupport.h"

#include "FreeTypeFont.h"
#include "PosixFiles.h"
#include "RunIlanguage.h"
#include "TextDrawing.h"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using CommandRun = toolrun::Run;
using toolrun::RunIlanguage;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Chromium as a test runs it: headless, from disk, with what its pages log
// on standard error (root has no sandbox).
CommandRun chromium(const std::vector<std::string>& args) {
    std::vector<std::string> command = {"chromium",      "--headless",        "--no-sandbox",
                                        "--disable-gpu", "--hide-scrollbars", "--enable-logging=stderr",
                                        "--v=0"};
    command.insert(command.end(), args.begin(), args.end());
    return testsupport::RunProgram(command);
}

// The lines the page's scripts logged: an uncaught error among them.
std::vector<std::string> consoleLines(const std::string& err) {
    std::vector<std::string> found;
    for (const std::string& line : linesOf(err)) {
        if (line.find(":CONSOLE") != std::string::npos) found.push_back(line);
    }
    return found;
}

struct Row {
    std::string key;
    bool overflow;
    double ratio;
    bool hidden;
};

// The entries of a page as the browser holds them after its script ran.
std::vector<Row> rowsOf(const std::string& dom) {
    static const std::regex row(
        R"re(<tr class="entry( overflow)?" data-key="([^"]*)" data-kinds="[^"]*" data-ratio="([0-9.]+)"( hidden="")?>)re");
    std::vector<Row> rows;
    for (auto it = std::sregex_iterator(dom.begin(), dom.end(), row); it != std::sregex_iterator(); ++it) {
        rows.push_back({(*it)[2], (*it)[1].matched, std::stod((*it)[3]), (*it)[4].matched});
    }
    return rows;
}

// How much of a screenshot is not the page's white background.
double inkedShare(const std::string& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, png.c_str()) == 0) return -1;
    image.format = PNG_FORMAT_GRAY;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return -1;
    auto inked = std::count_if(pixels.begin(), pixels.end(), [](unsigned char p) { return p < 200; });
    return static_cast<double>(inked) / static_cast<double>(pixels.size());
}

class CmdCompareReportTest : public testsupport::TempDirTest {};

// The bundled examples' page: compare prints what it prints without --html,
// and the browser shows one entry a key of the base the translation
// defines, the worst ratio first, overflow marks on exactly the keys
// compare calls wider, in its order, and no script error; a search by key
// in the link hides the other entries. The screenshot is docs/'s picture.
TEST_F(CmdCompareReportTest, TheExamplesPageOpensInABrowserAsComparePrintsIt) {
    // Run in the source folder, as the README's commands are, so the page names the files so.
    const std::string en = "examples/lang/en.txt";
    const std::string ko = "examples/lang/ko.txt";
    testsupport::ProgramSetup inSource;
    inSource.workingFolder = ILANGUAGE_SOURCE_DIR;
    CommandRun plain = RunIlanguage({"compare", "--font", "default", en, ko}, inSource);
    CommandRun reported =
        RunIlanguage({"compare", "--font", "default", "--html", Native("report.html"), en, ko}, inSource);
    EXPECT_EQ(reported.out, plain.out);
    EXPECT_EQ(reported.status, plain.status);
    EXPECT_EQ(reported.err, "");

    std::vector<std::string> wider;
    for (const std::string& line : linesOf(plain.out)) {
        static const std::regex finding(R"re(^[^ ]*: wider: ([A-Z_]+): )re");
        std::smatch match;
        if (std::regex_search(line, match, finding)) wider.push_back(match[1]);
    }
    ASSERT_GT(wider.size(), 5u) << plain.out;
    // The base's keys the translation defines.
    auto keysOf = [](const std::string& file) {
        std::set<std::string> keys;
        for (const std::string& line : linesOf(RunIlanguage({"dump", ILANGUAGE_SOURCE_DIR "/" + file}).out)) {
            keys.insert(line.substr(0, line.find(" = ")));
        }
        return keys;
    };
    std::set<std::string> baseKeys = keysOf(en);
    std::set<std::string> translated = keysOf(ko);
    auto inBase = static_cast<std::size_t>(std::count_if(
        translated.begin(), translated.end(), [&](const std::string& key) { return baseKeys.count(key) == 1; }));
    ASSERT_GT(inBase, 20u);

    const std::string page = "file://" + Native("report.html");
    CommandRun dom = chromium({"--dump-dom", page});
    ASSERT_EQ(dom.status, 0) << dom.err;
    EXPECT_EQ(consoleLines(dom.err), std::vector<std::string>{});
    std::vector<Row> rows = rowsOf(dom.out);
    EXPECT_EQ(rows.size(), inBase);
    std::vector<std::string> marked;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].overflow) marked.push_back(rows[i].key);
        EXPECT_FALSE(rows[i].hidden) << rows[i].key;
        if (i > 0) {
            EXPECT_GE(rows[i - 1].ratio, rows[i].ratio) << rows[i].key;
        }
    }
    EXPECT_EQ(marked, wider);
    // Each glyph is defined once, and every one drawn is defined.
    std::set<std::string> defined_glyphs;
    static const std::regex definition(R"re(<path id="(g[0-9]+)")re");
    for (auto it = std::sregex_iterator(dom.out.begin(), dom.out.end(), definition); it != std::sregex_iterator();
         ++it) {
        EXPECT_TRUE(defined_glyphs.insert((*it)[1]).second) << (*it)[1];
    }
    static const std::regex use(R"re(<use href="#(g[0-9]+)")re");
    std::size_t uses = 0;
    for (auto it = std::sregex_iterator(dom.out.begin(), dom.out.end(), use); it != std::sregex_iterator();
         ++it, ++uses) {
        EXPECT_TRUE(defined_glyphs.count((*it)[1]) == 1) << (*it)[1];
    }
    EXPECT_GT(uses, defined_glyphs.size());
    EXPECT_EQ(dom.out.find("http"), std::string::npos) << "the page refers to nothing outside it";

    CommandRun searched = chromium({"--dump-dom", page + "#key=MENU_EDIT"});
    std::vector<Row> found = rowsOf(searched.out);
    ASSERT_EQ(found.size(), rows.size());
    for (const Row& row : found) EXPECT_EQ(row.hidden, row.key.find("MENU_EDIT") == std::string::npos) << row.key;

    // The picture docs/translators.md shows, made anew by each run.
    const std::string picture = ILANGUAGE_BINARY_DIR "/docs/compare-report.png";
    std::filesystem::create_directories(ILANGUAGE_BINARY_DIR "/docs");
    CommandRun shot = chromium({"--window-size=1000,700", "--screenshot=" + picture, page});
    ASSERT_EQ(shot.status, 0) << shot.err;
    double share = inkedShare(picture);
    EXPECT_GT(share, 0.02) << "a blank screenshot";
    EXPECT_LT(share, 0.6);
}

// --html draws the measured font's outlines into a file: with a font, and
// a file it can write; the Windows command leaves it to Linux's.
TEST_F(CmdCompareReportTest, TheReportNeedsAFontFileAndAWritablePlace) {
    WriteUtf16("base.txt", u"OK = \"OK\"\n");
    WriteUtf16("tr.txt", u"OK = \"Einverstanden\"\n");
    if (toolrun::WindowsCommand() != nullptr) {
        CommandRun run = RunIlanguage(
            {"compare", "--font", "default", "--html", Native("r.html"), Native("base.txt"), Native("tr.txt")});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("the Windows command draws no report"), std::string::npos) << run.err;
        return;
    }
    struct Case {
        std::vector<std::string> options;
        int status;
        const char* message;
    } cases[] = {
        {{"--html", Native("r.html")}, 2, "--html goes with --font or --max-width"},
        {{"--font", "fixed", "--html", Native("r.html")}, 2, "--html draws in a font file, not --font fixed"},
        {{"--font", "default", "--html", Native("none/r.html")}, 1, "cannot write the report"},
        {{"--max-width", "20", "--html", Native("r.html")}, 0, nullptr},
    };
    // A FIFO nobody reads is refused at once, as a copy refuses it.
    testsupport::MakeFifo(Native("fifo.html"));
    auto fifo = std::make_shared<CommandRun>();
    std::vector<std::string> toFifo = {"compare",           "--font",           "default",       "--html",
                                       Native("fifo.html"), Native("base.txt"), Native("tr.txt")};
    EXPECT_TRUE(
        testsupport::FinishesWithin(std::chrono::seconds(20), [toFifo, fifo] { *fifo = RunIlanguage(toFifo); }));
    EXPECT_EQ(fifo->status, 1);
    EXPECT_NE(fifo->err.find("cannot write the report"), std::string::npos) << fifo->err;
    // A text of a million units, and one of ten thousand lines: the page
    // draws a bounded part of each, and compare prints what it measured.
    WriteUtf16("huge.txt", u"LONG = \"" + std::u16string(1000000, u'w') + u"\"\nMANY = \"" +
                               testsupport::Repeat(u"line\\n", 10000) + u"\"\n");
    WriteUtf16("huge-base.txt", u"LONG = \"w\"\nMANY = \"line\"\n");
    CommandRun huge = RunIlanguage(
        {"compare", "--font", "default", "--html", Native("huge.html"), Native("huge-base.txt"), Native("huge.txt")});
    EXPECT_EQ(huge.status, 0) << huge.err;
    EXPECT_NE(huge.out.find("wider: LONG: "), std::string::npos) << huge.out;
    EXPECT_LT(std::filesystem::file_size(m_dir / "huge.html"), 2'000'000u);
    // A translation that cannot be read: compare's failure, and no page.
    CommandRun unread = RunIlanguage(
        {"compare", "--font", "default", "--html", Native("none.html"), Native("base.txt"), Native("missing.txt")});
    EXPECT_EQ(unread.status, 1);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "none.html"));
    for (const Case& c : cases) {
        std::vector<std::string> args = {"compare"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {Native("base.txt"), Native("tr.txt")});
        CommandRun run = RunIlanguage(args);
        EXPECT_EQ(run.status, c.status) << c.options.back();
        if (c.message != nullptr) {
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        }
    }
    // With --max-width the box is that wide and too-wide is what is marked.
    std::string page = ReadBytes("r.html");
    EXPECT_NE(page.find("<tr class=\"entry overflow\" data-key=\"OK\" data-kinds=\"too-wide wider\""),
              std::string::npos)
        << page.substr(0, 4000);
    EXPECT_NE(page.find("class=\"box\" x=\"2\" y=\"2\" width=\"20\""), std::string::npos);

    // Two translations: a section each, in their order, and a summary row each.
    WriteUtf16("tr2.txt", u"OK = \"OK\"\n");
    CommandRun two = RunIlanguage({"compare", "--font", "default", "--html", Native("two.html"), Native("base.txt"),
                                   Native("tr.txt"), Native("tr2.txt")});
    EXPECT_EQ(two.status, 0) << two.err;
    std::string both = ReadBytes("two.html");
    std::size_t first = both.find("<section class=\"translation\" data-file=\"" + Native("tr.txt") + "\"");
    std::size_t second = both.find("<section class=\"translation\" data-file=\"" + Native("tr2.txt") + "\"");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_NE(both.find("<tr><td>" + Native("tr2.txt") + "</td><td class=\"count\" data-kind=\"compared\">1</td>"),
              std::string::npos);
}

// The drawing: the widths the measurement gives, right-to-left text right
// to left, Arabic in its joined forms, a combining mark on its letter.
TEST(TextDrawingTest, TextsAreDrawnAsAHostShowsThem) {
    std::unique_ptr<ilanguage::TextDrawing> drawing = ilanguage::TextDrawing::Open("", 12);
    ASSERT_TRUE(drawing);
    std::unique_ptr<CFreeTypeFont> font =
        CFreeTypeFont::OpenWithFallback(CFreeTypeFont::FindFontFile("DejaVu Sans"), 12);
    ASSERT_TRUE(font);
    for (std::u16string_view text : {u"Save As...", u"\uB2E4\uB978 \uC774\uB984\uC73C\uB85C", u"Abbrechen"}) {
        SIZE size{};
        ASSERT_TRUE(
            font->MeasureText(reinterpret_cast<const WCHAR*>(text.data()), static_cast<int>(text.size()), size));
        EXPECT_EQ(drawing->Draw(text).width, size.cx);
    }

    auto first = [&](std::u16string_view text) { return drawing->Draw(text).glyphs.at(0).outline; };
    // Hebrew: its last letter is drawn leftmost.
    ilanguage::DrawnLine hebrew = drawing->Draw(u"\u05E9\u05DC\u05D5\u05DD");
    EXPECT_TRUE(hebrew.rightToLeft);
    ASSERT_EQ(hebrew.glyphs.size(), 4u);
    EXPECT_EQ(hebrew.glyphs.front().outline, first(u"\u05DD"));
    EXPECT_EQ(hebrew.glyphs.back().outline, first(u"\u05E9"));
    for (std::size_t i = 1; i < hebrew.glyphs.size(); ++i) EXPECT_GT(hebrew.glyphs[i].x, hebrew.glyphs[i - 1].x);
    // A left-to-right line keeps its own order, its Hebrew word turned.
    ilanguage::DrawnLine mixed = drawing->Draw(u"ab \u05E9\u05DC");
    EXPECT_FALSE(mixed.rightToLeft);
    ASSERT_EQ(mixed.glyphs.size(), 5u);
    EXPECT_EQ(mixed.glyphs[0].outline, first(u"a"));
    EXPECT_EQ(mixed.glyphs[3].outline, first(u"\u05DC"));
    // A right-to-left line holding a left-to-right word: that word is
    // drawn leftmost, in its own order.
    ilanguage::DrawnLine quoting = drawing->Draw(u"\u05E9\u05DC ab");
    EXPECT_TRUE(quoting.rightToLeft);
    ASSERT_EQ(quoting.glyphs.size(), 5u);
    EXPECT_EQ(quoting.glyphs[0].outline, first(u"a"));
    EXPECT_EQ(quoting.glyphs[1].outline, first(u"b"));
    EXPECT_EQ(quoting.glyphs[4].outline, first(u"\u05E9"));
    // Arabic: seen joined at the start of a word, not as the letter alone.
    ilanguage::DrawnLine arabic = drawing->Draw(u"\u0633\u0644\u0627\u0645");
    EXPECT_TRUE(arabic.rightToLeft);
    ASSERT_FALSE(arabic.glyphs.empty());
    EXPECT_NE(arabic.glyphs.back().outline, first(u"\u0633"));
    // A letter and a combining mark: one glyph where the font has them
    // composed, else the mark over its letter, taking no width.
    EXPECT_EQ(drawing->Draw(u"e\u0301").glyphs.size(), 1u);
    EXPECT_EQ(drawing->Draw(u"e\u0301").glyphs[0].outline, first(u"\u00E9"));
    ilanguage::DrawnLine marked = drawing->Draw(u"q\u0301");
    ASSERT_EQ(marked.glyphs.size(), 2u);
    EXPECT_EQ(marked.width, drawing->Draw(u"q").width);
    EXPECT_LT(marked.glyphs[1].x, static_cast<double>(marked.width));
    // Every drawn glyph has an outline, a space's empty.
    EXPECT_FALSE(drawing->Outlines().at(first(u"a")).empty());
    EXPECT_TRUE(drawing->Outlines().at(first(u" ")).empty());
}

}  // namespace
