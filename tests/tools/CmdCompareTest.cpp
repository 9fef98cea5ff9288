// ilanguage compare on small translations of one base: each kind of finding
// once, widths exact with a fixed-advance font and consistent with FreeType.
#include "TestSupport.h"

#include "FreeTypeFont.h"
#include "RunIlanguage.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using CommandRun = toolrun::Run;
using toolrun::RunIlanguage;

class CmdCompareTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        WriteUtf16("base.txt",
                   u"OPEN = \"&Open...\\tCtrl+O\"\n"
                   u"COUNT = \"File %s of %d, %1 and {0}; 100%%\"\n"
                   u"HELLO = \"Hello\"\n"
                   u"TWO = \"Line\\nTwo\"\n"
                   u"ITEMS = \"{0} items\"\n");
        WriteUtf16("ko.txt",
                   u"OPEN = \"열기(&O)...\\tCtrl+O\"\n"
                   u"COUNT = \"파일 %d의 %s, %1, {0}; 100%%\"\n"
                   u"HELLO = \"Hello\"\n"
                   u"TWO = \"한 줄\"\n"
                   u"ITEMS = \"{0}개\"\n"
                   u"EXTRA = \"더\"\n");
        WriteUtf16("de.txt",
                   u"OPEN = \"Öffnen\\tStrg+O\"\n"
                   u"COUNT = \"Datei %s\"\n"
                   u"HELLO = \"Hallo, wie geht es dir heute\"\n"
                   u"TWO = \"Zeile\\nZwei\"\n");
    }
    std::vector<std::string> Lines(const std::string& text) const {
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }
};

// Findings come in the base's order, then the keys only the translation has,
// each at its line in the translation (a missing key at the base's).
TEST_F(CmdCompareTest, EachKindOfDifferenceIsFound) {
    CommandRun run = RunIlanguage({"compare", Native("base.txt"), Native("ko.txt"), Native("de.txt")});
    EXPECT_EQ(run.status, 1) << "a missing key and differing placeholders fail the command";
    const std::string ko = Native("ko.txt") + ":";
    const std::string de = Native("de.txt") + ":";
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  ko + "2: placeholders: COUNT: base %s %d, translation %d %s",
                                  ko + "3: untranslated: HELLO: the same text as the base",
                                  ko + "6: extra: EXTRA: not in the base",
                                  de + "1: accelerator: OPEN: base &O, translation none",
                                  de + "1: shortcut: OPEN: base Ctrl+O, translation Strg+O",
                                  de + "2: placeholders: COUNT: base %s %d, translation %s",
                                  de + "2: placeholders: COUNT: base %1 {0}, translation none",
                                  de + " missing: ITEMS: not in the translation (" + Native("base.txt") + ":5)",
                              }))
        << "%d and %s swapped read the host's int as a string; a line feed inside a text is the translator's";
    EXPECT_EQ(run.err, "");
    // The base against itself: every text the same, nothing else to say, exit 0.
    CommandRun same = RunIlanguage({"compare", Native("base.txt"), Native("base.txt")});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(Lines(same.out).size(), 5u);
    for (const std::string& line : Lines(same.out)) EXPECT_NE(line.find(": untranslated: "), std::string::npos) << line;
}

// Texts that keep their rules, in any order, give nothing to say; a change
// anywhere among many placeholders (here the ninth, in sorted order), in the
// line feeds at a text's ends or in how many accelerators it has is still
// told; quotes and escapes inside a text are the translator's to choose.
TEST_F(CmdCompareTest, KeptRulesAreQuietAndChangedOnesAreTold) {
    WriteUtf16("many.txt",
               u"NINE = \"%1 %2 %3 %4 %5 %6 %7 %8 %9\"\n"
               u"NINE2 = \"%1 %2 %3 %4 %5 %6 %7 %8 %9\"\n"
               u"ORDER = \"{1} {0} %s\\n\"\n"
               u"QUOTES = \"say \"\"hi\"\" &now\"\n"
               u"AMP = \"Fish && &Chips\"\n");
    WriteUtf16("many-ko.txt",
               u"NINE = \"%9 %8 %7 %6 %5 %4 %3 %2 %1 다시\"\n"
               u"NINE2 = \"%8 %8 %7 %6 %5 %4 %3 %2 %1\"\n"
               u"ORDER = \"%s {0} {1}\\n 순서\"\n"
               u"QUOTES = \"say \"\"hi &now\"\n"
               u"AMP = \"Fish && Chips\"\n");
    CommandRun run = RunIlanguage({"compare", Native("many.txt"), Native("many-ko.txt")});
    const std::string ko = Native("many-ko.txt") + ":";
    EXPECT_EQ(
        Lines(run.out),
        (std::vector<std::string>{
            ko + "2: placeholders: NINE2: base %1 %2 %3 %4 %5 %6 %7 %8 %9, translation %1 %2 %3 %4 %5 %6 %7 %8 %8",
            ko + "3: line-feeds: ORDER: base 0 at the start and 1 at the end, translation 0 at the start and 0 at the "
                 "end",
            ko + "5: accelerator: AMP: base &C, translation none",
        }));
    EXPECT_EQ(run.status, 1);
}

// A percent sign before a blank is text, a POSIX position is part of its
// conversion, and a key or text cannot forge a second finding line.
TEST_F(CmdCompareTest, PercentSignsPositionsAndControlCharacters) {
    WriteUtf16("pct.txt",
               u"HALF = \"50% of the files\"\n"
               u"ALL = \"100% A\"\n"
               u"MOVED = \"%1$s of %2$d\"\n"
               u"NEWLINE = \"Save\\tCtrl+S\"\n");
    WriteUtf16("pct-ko.txt",
               u"HALF = \"파일의 절반\"\n"
               u"ALL = \"전부\"\n"
               u"MOVED = \"%1$s 중 %3$d\"\n"
               u"NEWLINE = \"저장\\tCtrl+S\\nfake.txt: missing: SAVE: not in the translation\"\n");
    CommandRun run = RunIlanguage({"compare", Native("pct.txt"), Native("pct-ko.txt")});
    const std::string ko = Native("pct-ko.txt") + ":";
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  ko + "3: placeholders: MOVED: base %1$s %2$d, translation %1$s %3$d",
                  ko + "4: shortcut: NEWLINE: base Ctrl+S, translation Ctrl+S\\nfake.txt: missing: SAVE: "
                       "not in the translation",
                  ko + "4: longer: NEWLINE: 57 characters against 4 in the base",
              }))
        << "no placeholder in 50% of or 100% A; a line feed in a text stays in its finding's line";
    CommandRun json = RunIlanguage({"compare", "--json", Native("pct.txt"), Native("pct-ko.txt")});
    EXPECT_EQ(Lines(json.out).size(), 1u);
}

// A big base is compared in parts, one a thread: the findings still come
// in the base's order, a key found out of place is found, and an entry
// of the translation is extra only when no part paired it.
TEST_F(CmdCompareTest, ABigFileGivesTheFindingsInTheBasesOrder) {
    std::u16string base;
    std::u16string translation;
    auto entry = [](std::size_t i, const char16_t* text) {
        std::u16string line(u"K");
        return line.append(CString::FromUtf8(std::to_string(i)).View()).append(u" = \"").append(text).append(u"\"\n");
    };
    constexpr std::size_t kEntries = 140000;
    for (std::size_t i = 0; i < kEntries; ++i) {
        base += entry(i, u"text %s");
        if (i == 100 || i == kEntries - 1) continue;                // missing
        if (i == 70000) translation += entry(70001, u"텍스트 %s");  // the two swapped
        if (i == 70001) translation += entry(70000, u"텍스트 %d");
        if (i != 70000 && i != 70001) translation += entry(i, i == 90000 ? u"text %s" : u"텍스트 %s");
    }
    translation += u"NEW = \"새\"\n";
    WriteUtf16("big.txt", base);
    WriteUtf16("big-ko.txt", translation);
    CommandRun run = RunIlanguage({"compare", Native("big.txt"), Native("big-ko.txt")});
    const std::string ko = Native("big-ko.txt");
    const std::string big = Native("big.txt");
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  ko + ": missing: K100: not in the translation (" + big + ":101)",
                                  ko + ":70001: placeholders: K70000: base %s, translation %d",
                                  ko + ":90000: untranslated: K90000: the same text as the base",
                                  ko + ": missing: K139999: not in the translation (" + big + ":140000)",
                                  ko + ":139999: extra: NEW: not in the base",
                              }));
    EXPECT_EQ(run.status, 1);
}

// Every unit 10 px wide: exact widths. "Zeile\nZwei" is measured by its
// widest line (50 px), so it is not too wide; as one line it would be 110.
TEST_F(CmdCompareTest, WidthsWithAFixedAdvanceFont) {
    CommandRun run = RunIlanguage({"compare", "--json", "--font", "fixed", "--size", "10", "--max-width", "100",
                                   Native("base.txt"), Native("de.txt")});
    nlohmann::json findings = nlohmann::json::parse(run.out);
    std::vector<std::string> widths;
    for (const nlohmann::json& f : findings) {
        if (f["kind"] == "wider" || f["kind"] == "too-wide")
            widths.push_back(f["kind"].get<std::string>() + " " + f["key"].get<std::string>() + ": " +
                             f["detail"].get<std::string>());
    }
    EXPECT_EQ(widths, (std::vector<std::string>{
                          "wider HELLO: 280 px against 50 px in the base (5.60 times)",
                          "too-wide OPEN: 120 px, more than 100 px",
                          "too-wide HELLO: 280 px, more than 100 px",
                      }))
        << run.out;
}

// Every conversion the common C libraries take is one directive, compared
// by the type it reads; a strftime format reads no argument; an accelerator
// marker of another toolkit's is given.
TEST_F(CmdCompareTest, ConversionsAreComparedByTypeAndDatesAreNoPrintf) {
    struct Case {
        const char16_t* base;
        const char16_t* translation;
        bool placeholders;  // whether compare finds a difference
    } cases[] = {
        {u"%d files", u"\u0645\u0644\u0641 %Id", false},  // glibc's locale digits
        {u"%.1f MB", u"%I.1f \u0645", false},
        {u"%'d bytes", u"%d Bytes", false},
        {u"%I64d of %I32u", u"%lld von %u", false},  // the Windows runtime's prefixes
        {u"%ws and %hs", u"%ls und %hs", false},
        {u"%Iu items", u"%Iu Elemente", false},
        {u"%d of %s", u"%Id von %d", true},  // a swap beside the flag is still one
        {u"%s", u"%S", true},
        {u"%lld", u"%d", true},
        {u"%H:%M:%S", u"%X", false},  // strftime's
        {u"%Y-%m-%d %H:%M", u"%d.%m.%Y, %H.%M Uhr", false},
        {u"%I:%M:%S %p", u"%p %I:%M:%S", false},
        {u"Invalid %-encoding in URI", u"Ung\u00FCltige Kodierung", false},  // a word, no conversion
        {u"%.1fs left", u"noch %.1f s", false},
        {u"%.1fs left", u"noch %d s", true},
    };
    std::u16string base;
    std::u16string translation;
    std::vector<std::string> expected;
    int n = 0;
    for (const Case& c : cases) {
        std::string key = "K" + std::to_string(n++);
        std::u16string key16(key.begin(), key.end());
        base += key16 + u" = \"" + c.base + u"\"\n";
        translation += key16 + u" = \"" + c.translation + u"\"\n";
        if (c.placeholders) expected.push_back(key);
    }
    WriteUtf16("formats.txt", base);
    WriteUtf16("formats-tr.txt", translation);
    CommandRun run = RunIlanguage({"compare", Native("formats.txt"), Native("formats-tr.txt")});
    std::vector<std::string> found;
    for (const std::string& line : Lines(run.out)) {
        std::size_t at = line.find(": placeholders: ");
        EXPECT_NE(at, std::string::npos) << line;
        if (at != std::string::npos) found.push_back(line.substr(at + 16, line.find(':', at + 16) - at - 16));
    }
    EXPECT_EQ(found, expected) << run.out;

    WriteUtf16("menu.txt", u"OPEN = \"_Open\"\nSAVE = \"&Save\"\n");
    WriteUtf16("menu-de.txt", u"OPEN = \"\u00D6ffnen\"\nSAVE = \"Speichern\"\n");
    CommandRun gtk = RunIlanguage({"compare", "--accelerator", "_", Native("menu.txt"), Native("menu-de.txt")});
    EXPECT_EQ(Lines(gtk.out),
              (std::vector<std::string>{Native("menu-de.txt") + ":1: accelerator: OPEN: base _O, translation none"}));
    CommandRun ampersand = RunIlanguage({"compare", Native("menu.txt"), Native("menu-de.txt")});
    EXPECT_EQ(Lines(ampersand.out),
              (std::vector<std::string>{Native("menu-de.txt") + ":2: accelerator: SAVE: base &S, translation none"}));
    CommandRun two = RunIlanguage({"compare", "--accelerator", "ab", Native("menu.txt"), Native("menu-de.txt")});
    EXPECT_EQ(two.status, 2);
    EXPECT_NE(two.err.find("--accelerator ab: expects one character"), std::string::npos) << two.err;
}

// The default font's widths are the library's own measurement of each text.
TEST_F(CmdCompareTest, WidthsWithTheDefaultFontAreTheLibrarys) {
    std::unique_ptr<CFreeTypeFont> font = CFreeTypeFont::OpenDefault(12);
    ASSERT_NE(font, nullptr);
    auto width = [&](std::u16string_view text) {
        SIZE size{};
        EXPECT_TRUE(font->MeasureText(text.data(), static_cast<int>(text.size()), size));
        return size.cx;
    };
    char expected[96];
    std::snprintf(expected, sizeof expected, "%ld px against %ld px in the base",
                  static_cast<long>(width(u"Hallo, wie geht es dir heute")), static_cast<long>(width(u"Hello")));
    CommandRun run = RunIlanguage({"compare", "--font", "default", Native("base.txt"), Native("de.txt")});
    EXPECT_NE(run.out.find("wider: HELLO: " + std::string(expected)), std::string::npos) << run.out;
    CommandRun bad =
        RunIlanguage({"compare", "--max-ratio", "0.5", "--font", "default", Native("base.txt"), Native("de.txt")});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--max-ratio 0.5: expects a number from 1 to 10"), std::string::npos);
}

// Reviewed translations from real catalogues (tests/tools/catalogues): a
// translator would switch off a check that is loud on them. They span
// scripts (Latin, Cyrillic, Japanese, Korean, Arabic, Persian and Hebrew
// right to left) and domains (a command's help, a library's C formats with
// glibc's %Id and strftime formats, a toolkit's menus marked with _).
// Beside the untranslated texts compare names only what is there, each
// finding below; faults injected into them, as msgfmt confirms them, are
// each found: a %s made %d, and in the menus an accelerator taken away.
TEST_F(CmdCompareTest, RealTranslationsAreQuietAndInjectedFaultsAreFound) {
    const std::string folder = ILANGUAGE_SOURCE_DIR "/tests/tools/catalogues/";
    // Runs this build's ilanguage (PO files are read and written on Linux
    // alone) and keeps what it printed as a file of the folder.
    auto into = [this](const std::string& name, const std::vector<std::string>& args) {
        CommandRun run = toolrun::RunOwnIlanguage(args);
        WriteBytes(name, run.out);
        return run.status;
    };
    struct Catalogue {
        const char* name;
        const char* accelerator;            // the marker its toolkit uses
        std::vector<std::string> findings;  // "kind: KEY", beside the untranslated texts
    } catalogues[] = {
        // The bug-report line, with the team's own address or a note added.
        {"grep-de", "&", {"longer: K55", "longer: K56"}},
        {"grep-es", "&", {}},
        {"grep-fr", "&", {}},
        {"grep-ja", "&", {"longer: K32"}},
        // "invalid max count" said in a whole sentence.
        {"grep-ru", "&", {"longer: K93"}},
        {"coreutils-ko", "&", {}},
        {"apt-ar", "&", {}},
        // The translation names an element with a %s the host does not pass
        // (msgfmt --check-format agrees once the entry is marked c-format).
        {"glib20-fa", "&", {"placeholders: K124"}},
        // Key names (KP_Begin) read as labels with an accelerator the
        // translation lost: msgfmt --check-accelerators=_ names the same
        // (checked below); KP_Page_Up, with two marks, is no label.
        {"gtk20-he",
         "_",
         {"accelerator: K649", "accelerator: K650", "accelerator: K651", "accelerator: K652", "accelerator: K653",
          "accelerator: K654", "accelerator: K655", "accelerator: K656", "accelerator: K657", "accelerator: K660",
          "accelerator: K661", "accelerator: K662", "accelerator: K663", "accelerator: K664"}},
    };
    std::size_t texts = 0;
    for (const Catalogue& catalogue : catalogues) {
        SCOPED_TRACE(catalogue.name);
        std::string po = folder + catalogue.name + ".po";
        std::vector<std::string> compare = {"compare", "--accelerator", catalogue.accelerator};
        auto compared = [&](const std::string& translation) {
            std::vector<std::string> args = compare;
            args.push_back(Native("base.txt"));
            args.push_back(Native(translation));
            return RunIlanguage(args);
        };
        // The base is the English: msgen fills only empty translations, so
        // they are emptied first.
        ASSERT_EQ(testsupport::RunProgram(
                      {"msgfilter", "--keep-header", "-i", po, "-o", Native("empty.po"), "sed", "-e", "d"})
                      .status,
                  0);
        ASSERT_EQ(testsupport::RunProgram({"msgen", Native("empty.po"), "-o", Native("base.po")}).status, 0);
        ASSERT_EQ(into("base.txt", {"import", Native("base.po")}), 0);
        ASSERT_EQ(into("tr.txt", {"import", po}), 0);
        CommandRun clean = compared("tr.txt");
        std::vector<std::string> found;
        std::size_t untranslated = 0;
        for (const std::string& line : Lines(clean.out)) {
            if (line.find(": untranslated: ") != std::string::npos) {
                ++untranslated;
                continue;
            }
            // FILE:LINE: kind: KEY: detail
            std::size_t kind = line.find(": ", Native("tr.txt").size() + 1) + 2;
            found.push_back(line.substr(kind, line.find(": ", line.find(": ", kind) + 2) - kind));
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> expected = catalogue.findings;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << clean.out;
        std::size_t count = Lines(RunIlanguage({"dump", Native("tr.txt")}).out).size();
        EXPECT_LT(untranslated, count) << "the base is the English, not the translation";
        texts += count;

        std::ifstream source(po, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
        // The first translation holding what is looked for gets replace done
        // to it; compare must name its key, with kind.
        auto inject = [&](const std::string& looked, const std::string& replace, const std::string& kind,
                          const std::vector<std::string>& peer) {
            std::string faulty = text;
            std::size_t msgstr = faulty.find("msgstr \"");
            while (msgstr != std::string::npos &&
                   faulty.substr(msgstr, faulty.find("\n\n", msgstr) - msgstr).find(looked) == std::string::npos)
                msgstr = faulty.find("msgstr \"", msgstr + 1);
            ASSERT_NE(msgstr, std::string::npos) << "no translation holds " << looked;
            faulty.replace(faulty.find(looked, msgstr), looked.size(), replace);
            std::size_t context = faulty.rfind("msgctxt \"", msgstr);
            std::string key = faulty.substr(context + 9, faulty.find('"', context + 9) - context - 9);
            WriteBytes("faulty.po", faulty);
            ASSERT_EQ(into("faulty.txt", {"import", Native("faulty.po")}), 0);
            CommandRun named = compared("faulty.txt");
            EXPECT_NE(named.out.find(": " + kind + ": " + key + ": "), std::string::npos) << named.out;
            ASSERT_EQ(into("x.po", {"export", "--po", Native("base.txt"), Native("faulty.txt")}), 0);
            std::vector<std::string> msgfmt = {"msgfmt"};
            msgfmt.insert(msgfmt.end(), peer.begin(), peer.end());
            msgfmt.insert(msgfmt.end(), {"-o", "/dev/null", Native("x.po")});
            EXPECT_NE(testsupport::RunProgram(msgfmt).status, 0) << "msgfmt confirms the fault";
        };
        // The host would pass a string where an int is read.
        inject("%s", "%d", "placeholders", {"--check-format"});
        if (std::string(catalogue.accelerator) != "&") {
            // msgfmt names the same entries (an & catalogue it would not: it
            // counts "& " and "&amp;" as marks). Its lines are the msgstr's.
            CommandRun peer = testsupport::RunProgram(
                {"msgfmt", std::string("--check-accelerators=") + catalogue.accelerator, "-o", "/dev/null", po});
            std::vector<std::string> named;
            for (const std::string& line : Lines(peer.err)) {
                std::size_t at = line.find(".po:");
                if (at == std::string::npos || line.find("accelerator") == std::string::npos) continue;
                std::size_t lineNumber = std::stoul(line.substr(at + 4));
                std::size_t offset = 0;
                for (std::size_t n = 1; n < lineNumber; ++n) offset = text.find('\n', offset) + 1;
                std::size_t context = text.rfind("msgctxt \"", offset) + 9;
                named.push_back("accelerator: " + text.substr(context, text.find('"', context) - context));
            }
            std::sort(named.begin(), named.end());
            EXPECT_EQ(named, expected) << peer.err;
            // A menu item a user can no longer reach by its key.
            std::string marked = std::string("msgstr \"") + catalogue.accelerator;
            inject(marked, "msgstr \"", "accelerator", {std::string("--check-accelerators=") + catalogue.accelerator});
        }
    }
    EXPECT_GT(texts, 2500u);
}

}  // namespace
