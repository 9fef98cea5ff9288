// ilanguage compare: translations against their base file, key by key: what
// is missing, extra or left untranslated, what reads the host's arguments
// wrongly, lost or gained a placeholder, a line feed at an end, an
// accelerator or its shortcut, what is much longer, and, with a font, what
// will not fit where the base text fits.
#include "Command.h"
#include "CommandFont.h"
#include "CompareReport.h"
#include "LastError.h"
#include "MessageFile.h"
#include "MessageText.h"
#include "Output.h"
#include "Reasons.h"
#include "SaturatedLong.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ilanguage {

namespace {

// The placeholders that are not printf's (%1, {0}), sorted: a translation
// may reorder them.
std::vector<std::u16string_view> otherPlaceholdersOf(std::u16string_view text) {
    std::vector<std::u16string_view> found;
    for (const Span& span : PlaceholderSpans(text)) {
        std::u16string_view written = text.substr(span.start, span.length);
        if (!IsPrintfConversion(written)) found.push_back(written);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string joined(const std::vector<std::u16string_view>& items) {
    std::string out;
    for (std::u16string_view item : items) {
        if (!out.empty()) out += ' ';
        out += CString(item).ToUtf8();
    }
    return out.empty() ? "none" : out;
}

std::string printfList(const std::vector<PrintfArgument>& arguments) {
    std::vector<std::u16string_view> written;
    for (const PrintfArgument& a : arguments) written.push_back(a.written);
    return joined(written);
}

// What the host's arguments meet: each argument number and the type read
// for it. A translation may reorder them (with %n$); a changed type or a
// lost argument reads the host's arguments wrongly. Empty when they agree.
std::string printfDifference(std::u16string_view base, std::u16string_view text) {
    // A strftime format reads no arguments: its translation may use other
    // directives (%X for %H:%M:%S).
    if (IsStrftimeFormat(base)) return {};
    std::vector<PrintfArgument> expected = PrintfArguments(base);
    std::vector<PrintfArgument> found = PrintfArguments(text);
    auto byArgument = [](std::vector<PrintfArgument> list) {
        std::sort(list.begin(), list.end(), [](const PrintfArgument& a, const PrintfArgument& b) {
            return a.argument != b.argument ? a.argument < b.argument : a.type < b.type;
        });
        list.erase(std::unique(list.begin(), list.end(),
                               [](const PrintfArgument& a, const PrintfArgument& b) {
                                   return a.argument == b.argument && a.type == b.type;
                               }),
                   list.end());
        return list;
    };
    std::vector<PrintfArgument> a = byArgument(expected);
    std::vector<PrintfArgument> b = byArgument(found);
    bool same = a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
                    return x.argument == y.argument && x.type == y.type;
                });
    if (same) return {};
    return "base " + printfList(expected) + ", translation " + printfList(found);
}

std::string lineFeeds(LineFeeds ends) {
    return std::to_string(ends.leading) + " at the start and " + std::to_string(ends.trailing) + " at the end";
}

struct WidthCheck {
    std::unique_ptr<CommandFont> font;  // null: every unit fixedAdvance pixels wide
    long fixedAdvance = 0;
    double maxRatio = 1.3;
    long maxWidth = 0;  // 0: none
};

// One finding, small, as a translation of a million keys may give one a
// key: the entries it is about, by number; a detail only where it is not
// the kind's own.
struct Finding {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const char*
        kind;  // missing, extra, untranslated, placeholders, line-feeds, accelerator, shortcut, longer, wider, too-wide
    std::size_t baseEntry;  // kNone for a key only the translation has
    std::size_t entry;      // in the translation; kNone for a key it lacks
    std::string detail;
    bool error = false;
    double order = 0;  // wider findings: widest first
};

long lineWidth(WidthCheck& width, std::u16string_view line) {
    if (!width.font) return qelsys::SaturatedLong(static_cast<std::int64_t>(line.size()) * width.fixedAdvance);
    return width.font->Width(line);
}

// The widest line of a text in the font, in pixels; -1 when it cannot be measured.
long widthOf(WidthCheck& width, std::u16string_view text) {
    long widest = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(u'\n', start);
        std::u16string_view line =
            text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
        long measured = lineWidth(width, line);
        if (measured < 0) return -1;
        widest = std::max(widest, measured);
        if (end == std::u16string_view::npos) return widest;
        start = end + 1;
    }
}

// Whether a translation's label is much longer than the base's, in units:
// a short base ("OK") is counted as this long, so that a normal translation
// of it is not flagged.
constexpr std::size_t kShortestCounted = 16;

struct Compared {
    std::size_t baseEntry;
    std::size_t entry;
    std::deque<Finding>& findings;
    void Add(const char* kind, std::string detail, bool error, double order = 0) {
        findings.push_back({kind, baseEntry, entry, std::move(detail), error, order});
    }
};

void compareWidths(Compared& at, std::u16string_view base, std::u16string_view text, WidthCheck& width) {
    // As a menu draws them: the labels without their & markers, the
    // shortcut part in a column of its own.
    long baseWidth = widthOf(width, MenuLabel(base));
    long textWidth = widthOf(width, MenuLabel(text));
    long shortcutWidth = widthOf(width, ShortcutPart(text));
    if (baseWidth < 0 || textWidth < 0 || shortcutWidth < 0) return;
    if (baseWidth > 0 && static_cast<double>(textWidth) > width.maxRatio * static_cast<double>(baseWidth)) {
        double ratio = static_cast<double>(textWidth) / static_cast<double>(baseWidth);
        char detail[96];
        std::snprintf(detail, sizeof detail, "%ld px against %ld px in the base (%.2f times)", textWidth, baseWidth,
                      ratio);
        at.Add("wider", detail, false, ratio);
    }
    long drawn = textWidth + shortcutWidth;
    if (width.maxWidth > 0 && drawn > width.maxWidth) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "%ld px, more than %ld px", drawn, width.maxWidth);
        at.Add("too-wide", detail, false);
    }
}

// What the command line sets for every text.
struct CompareRules {
    double maxLengthRatio = 3;
    char16_t accelerator = u'&';  // the marker before a menu's accelerator letter
};

void compareText(Compared& at, std::u16string_view base, std::u16string_view text, const CompareRules& rules,
                 WidthCheck* width) {
    // "base A, translation B"
    auto versus = [](const std::string& a, const std::string& b) {
        return std::string("base ").append(a).append(", translation ").append(b);
    };
    auto utf8 = [](std::u16string_view part) { return part.empty() ? std::string("none") : CString(part).ToUtf8(); };
    // A label has one accelerator: a base with none or several (key names
    // such as KP_Page_Up under _) gives the translation nothing to keep, as
    // msgfmt --check-accelerators reads it.
    if (text != base && AcceleratorCount(base, rules.accelerator) == 1 &&
        AcceleratorCount(text, rules.accelerator) != 1) {
        at.Add("accelerator",
               versus(utf8(AcceleratorLetters(base, rules.accelerator)),
                      utf8(AcceleratorLetters(text, rules.accelerator))),
               false);
    }
    if (text == base) {
        at.Add("untranslated", {}, false);  // the kind's own detail
    } else if (!(TextRules(base) == TextRules(text))) {
        if (std::string difference = printfDifference(base, text); !difference.empty()) {
            at.Add("placeholders", difference, true);
        }
        std::vector<std::u16string_view> baseOthers = otherPlaceholdersOf(base);
        std::vector<std::u16string_view> others = otherPlaceholdersOf(text);
        if (others != baseOthers) at.Add("placeholders", versus(joined(baseOthers), joined(others)), true);
        // Whether a text starts or ends with a line feed, as msgfmt --check
        // asks: how many is the translator's to choose.
        LineFeeds baseEnds = EndLineFeeds(base);
        LineFeeds ends = EndLineFeeds(text);
        if ((ends.leading > 0) != (baseEnds.leading > 0) || (ends.trailing > 0) != (baseEnds.trailing > 0)) {
            at.Add("line-feeds", versus(lineFeeds(baseEnds), lineFeeds(ends)), false);
        }
        // The translation's part after its tab, whatever it is: the base's
        // key combination must stand there.
        std::u16string_view baseShortcut = ShortcutPart(base);
        std::size_t tab = ShortcutTab(text);
        std::u16string_view shortcut = tab == std::u16string_view::npos ? std::u16string_view() : text.substr(tab + 1);
        if (!baseShortcut.empty() && shortcut != baseShortcut) {
            at.Add("shortcut", versus(utf8(baseShortcut), utf8(shortcut)), false);
        }
    }
    std::size_t baseLength = MenuLabelLength(base);
    std::size_t length = MenuLabelLength(text);
    if (static_cast<double>(length) >
        rules.maxLengthRatio * static_cast<double>(std::max(baseLength, kShortestCounted))) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "%zu characters against %zu in the base", length, baseLength);
        at.Add("longer", detail, false);
    }
    if (width != nullptr) compareWidths(at, base, text, *width);
}

// The base's keys from begin to end, each looked up in the translation,
// marking the translation's entry found. A translation made from its base
// keeps the base's order, so the key after the last one found is tried
// first (at the start, the key at the same place), and only when that
// misses is the key searched.
void compareRange(const MessageFile& base, const MessageFile& translation, std::size_t begin, std::size_t end,
                  const CompareRules& rules, WidthCheck* width, std::vector<unsigned char>& paired,
                  std::deque<Finding>& findings) {
    std::size_t next = begin;
    for (std::size_t i = begin; i < end; ++i) {
        std::u16string_view key = base.Key(i);
        std::size_t j = next;
        if (j >= translation.Count() || translation.Key(j) != key) j = translation.Find(key);
        if (j == MessageFile::kNone) {
            findings.push_back({"missing", i, Finding::kNone, {}, true, 0});
            continue;
        }
        paired[j] = 1;
        next = j + 1;
        Compared at{i, j, findings};
        compareText(at, base.Text(i), translation.Text(j), rules, width);
    }
}

// Big files are compared in parts, one a thread; a font measures on one.
std::size_t partsFor(const MessageFile& base, const WidthCheck* width) {
    constexpr std::size_t kSmallestPart = 65536;
    std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    return width != nullptr ? 1 : std::clamp<std::size_t>(base.Count() / kSmallestPart, 1, threads);
}

// The base's keys in its order, then the translation's keys that the base
// lacks, in the translation's order.
void compareFile(const MessageFile& base, const MessageFile& translation, const CompareRules& rules, WidthCheck* width,
                 std::deque<Finding>& findings) {
    std::size_t first = findings.size();
    // One byte an entry: each is marked by one part at most, as the base's keys are unique.
    std::vector<unsigned char> paired(translation.Count());
    std::size_t parts = partsFor(base, width);
    std::vector<std::deque<Finding>> found(parts);
    auto comparePart = [&](std::size_t part) {
        compareRange(base, translation, base.Count() * part / parts, base.Count() * (part + 1) / parts, rules, width,
                     paired, found[part]);
    };
    std::vector<std::future<void>> running;
    for (std::size_t part = 1; part < parts; ++part) running.push_back(std::async(comparePart, part));
    comparePart(0);
    for (std::future<void>& part : running) part.get();
    for (std::deque<Finding>& part : found) {
        std::move(part.begin(), part.end(), std::back_inserter(findings));
        part = {};  // its memory goes before the next part's is taken
    }
    for (std::size_t j = 0; j < translation.Count(); ++j) {
        if (!paired[j]) {
            findings.push_back({"extra", Finding::kNone, j, {}, false, 0});
        }
    }
    // This file's width findings first, the widest first; the rest in the order found.
    if (width == nullptr) return;
    auto rest = std::stable_partition(findings.begin() + static_cast<std::ptrdiff_t>(first), findings.end(),
                                      [](const Finding& f) { return f.order > 0; });
    std::stable_sort(findings.begin() + static_cast<std::ptrdiff_t>(first), rest,
                     [](const Finding& a, const Finding& b) { return a.order > b.order; });
}

// What a finding says after its key.
std::string detailOf(const Finding& f) {
    if (!f.detail.empty()) return f.detail;
    std::string_view kind = f.kind;
    if (kind == "missing") return "not in the translation";
    if (kind == "extra") return "not in the base";
    return "the same text as the base";  // untranslated
}

// Prints the findings of each translation in turn: one a line, FILE:LINE:
// kind: KEY: detail, or the elements of one JSON array.
class FindingPrinter {
public:
    FindingPrinter(const std::string& baseFile, const MessageFile& base, bool json)
        : m_baseFile(baseFile), m_base(base), m_json(json) {}

    void Print(const std::string& file, const MessageFile& translation, const std::deque<Finding>& findings) {
        for (const Finding& f : findings) {
            m_failed |= f.error;
            std::u16string_view key = f.entry != Finding::kNone ? translation.Key(f.entry) : m_base.Key(f.baseEntry);
            std::size_t line = f.entry != Finding::kNone ? translation.Line(f.entry) : 0;
            std::size_t baseLine = f.baseEntry != Finding::kNone ? m_base.Line(f.baseEntry) : 0;
            std::string detail = detailOf(f);
            if (m_json) {
                nlohmann::json item = {{"line", line},     {"base_line", baseLine},
                                       {"kind", f.kind},   {"key", CString(key).ToUtf8()},
                                       {"detail", detail}, {"error", f.error}};
                PutName(item, "file", Argument(file));
                ilanguage::Print(m_printed++ == 0 ? "[" : ",");
                ilanguage::Print(item.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
                continue;
            }
            // Appended, not added: g++ 12 warns falsely (-Wrestrict) on a
            // chain of + here, GCC bug 105329.
            std::string out = WithoutControls(file);
            if (line > 0) out.append(":").append(std::to_string(line));
            out.append(": ").append(f.kind).append(": ").append(ShownText(key, SIZE_MAX)).append(": ");
            out.append(WithoutControls(detail));
            // A key the translation lacks is named at the base's line.
            if (line == 0) out.append(" (").append(m_baseFile).append(":").append(std::to_string(baseLine)).append(")");
            PrintLine(out);
        }
    }
    void Close() {
        if (m_json && !m_closed) PrintLine(m_printed == 0 ? "[]" : "]");
        m_closed = true;
    }
    bool Failed() const { return m_failed; }

private:
    const std::string& m_baseFile;
    const MessageFile& m_base;
    bool m_json;
    std::size_t m_printed = 0;
    bool m_failed = false;
    bool m_closed = false;
};

// A ratio option's value, from 1 to 10; false when it is not one.
bool readRatio(const std::string& text, double& ratio) {
    char* end = nullptr;
    ratio = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == 0 && ratio >= 1 && ratio <= 10;
}

// Each translation's findings as compared, for a report.
using ComparedFile = std::function<void(const std::string& file, const MessageFile& base, const MessageFile&,
                                        const std::deque<Finding>&)>;

// Compares every translation operand with the base and prints the findings;
// the exit status.
int compareAll(const Invocation& invocation, const CompareRules& rules, WidthCheck* width, const ComparedFile& told) {
    // The base and the first translation are two tables: they are read at
    // once (one after the other where no thread can be started).
    std::future<std::unique_ptr<MessageFile>> reading =
        std::async([&] { return std::make_unique<MessageFile>(invocation.operands[0]); });
    auto first = std::make_unique<MessageFile>(invocation.operands[1]);
    std::unique_ptr<MessageFile> base = reading.get();
    // A file Load skips would look like one without keys: every key missing, or none to compare.
    if (std::string unread = base->UnreadMessage(invocation.operands[0]); !unread.empty())
        return Fail(invocation, unread);
    FindingPrinter printer(invocation.operands[0], *base, invocation.Has("--json"));
    for (std::size_t i = 1; i < invocation.operands.size(); ++i) {
        std::unique_ptr<MessageFile> translation =
            i == 1 ? std::move(first) : std::make_unique<MessageFile>(invocation.operands[i]);
        if (std::string unread = translation->UnreadMessage(invocation.operands[i]); !unread.empty()) {
            printer.Close();
            return Fail(invocation, unread);
        }
        // Each translation's findings are printed before the next is read:
        // only one file's are ever held.
        std::deque<Finding> findings;
        compareFile(*base, *translation, rules, width, findings);
        printer.Print(invocation.operands[i], *translation, findings);
        if (told) told(invocation.operands[i], *base, *translation, findings);
    }
    printer.Close();
    return printer.Failed() ? 1 : 0;
}

#if !defined(_WIN32)
// The report's entries of one translation: each key of the base it
// defines, measured as compareWidths measures it, with its findings.
std::vector<ReportEntry> reportEntries(const MessageFile& base, const MessageFile& translation,
                                       const std::deque<Finding>& findings, WidthCheck& width) {
    std::vector<std::vector<const Finding*>> ofBase(base.Count());
    for (const Finding& f : findings) {
        if (f.baseEntry != Finding::kNone && f.entry != Finding::kNone) ofBase[f.baseEntry].push_back(&f);
    }
    // The finding that says a text is past its box.
    std::string_view overflowKind = width.maxWidth > 0 ? "too-wide" : "wider";
    std::vector<ReportEntry> entries;
    for (std::size_t i = 0; i < base.Count(); ++i) {
        std::size_t j = translation.Find(base.Key(i));
        if (j == MessageFile::kNone) continue;
        ReportEntry entry;
        entry.key = base.Key(i);
        entry.base = MenuLabel(base.Text(i));
        entry.text = MenuLabel(translation.Text(j));
        entry.shortcut = ShortcutPart(translation.Text(j));
        entry.baseWidth = widthOf(width, entry.base);
        entry.textWidth = widthOf(width, entry.text);
        for (const Finding* f : ofBase[i]) {
            entry.kinds.emplace_back(f->kind);
            entry.findings.push_back(std::string(f->kind) + ": " + detailOf(*f));
            entry.overflow |= f->kind == overflowKind;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// compareAll, and the page of what it found written to REPORT.
int compareWithReport(const Invocation& invocation, const CompareRules& rules, WidthCheck& width,
                      const std::string& font, int pixels) {
    std::string report = invocation.Text("--html");
    if (!width.font) return Usage(invocation, "--html draws in a font file, not --font fixed");
    std::unique_ptr<TextDrawing> drawing = TextDrawing::Open(font == "default" ? "" : font, pixels);
    if (!drawing) return Fail(invocation, "cannot draw with the font " + font);
    CompareReport page(*drawing, {font, pixels, width.maxWidth}, invocation.operands[0]);
    std::size_t sections = 0;
    int status = compareAll(invocation, rules, &width,
                            [&](const std::string& file, const MessageFile& base, const MessageFile& translation,
                                const std::deque<Finding>& findings) {
                                std::map<std::string, std::size_t> counts;
                                for (const Finding& f : findings) ++counts[f.kind];
                                page.AddSection(file, reportEntries(base, translation, findings, width), counts);
                                ++sections;
                            });
    // A file that could not be read ended the comparison: no page of part of it.
    if (sections + 1 < invocation.operands.size()) return status;
    if (!page.Write(report))
        return Fail(invocation, "cannot write the report " + report + ": " + CopyReason(GetLastError()));
    return status;
}
#endif

int runCompare(const Invocation& invocation) {
    CompareRules rules;
    if (invocation.Has("--max-length-ratio") && !readRatio(invocation.Text("--max-length-ratio"), rules.maxLengthRatio))
        return Usage(invocation,
                     "--max-length-ratio " + invocation.Text("--max-length-ratio") + ": expects a number from 1 to 10");
    if (invocation.Has("--accelerator")) {
        CString marker = CString::FromUtf8(invocation.Text("--accelerator"));
        if (marker.GetLength() != 1 || CString::IsWhiteSpace(marker.GetAt(0)))
            return Usage(invocation, "--accelerator " + invocation.Text("--accelerator") + ": expects one character");
        rules.accelerator = marker.GetAt(0);
    }
    bool measuring = invocation.Has("--font") || invocation.Has("--max-width");
    if (!measuring && (invocation.Has("--size") || invocation.Has("--max-ratio")))
        return Usage(invocation, "--size and --max-ratio go with --font");
    if (!measuring && invocation.Has("--html")) return Usage(invocation, "--html goes with --font or --max-width");
#if defined(_WIN32)
    // GDI's outlines are not read here: the Linux command draws the page.
    if (invocation.Has("--html"))
        return Usage(invocation, "--html: the Windows command draws no report; make it with the Linux command");
#endif
    WidthCheck width;
    std::string font = invocation.Has("--font") ? invocation.Text("--font") : "default";
    int pixels = invocation.Has("--size") ? static_cast<int>(invocation.Number("--size")) : 12;
    if (measuring) {
        if (font == "fixed") {
            width.fixedAdvance = pixels;
        } else {
            // A translation's script may not be in the font: it is measured
            // as a renderer would draw it, in a font that has it.
            width.font = CommandFont::Open(font == "default" ? "" : font, pixels, true);
            if (!width.font)
                return Fail(invocation,
                            "cannot open the font " + font + " (a regular font file, TrueType or OpenType)");
        }
        if (invocation.Has("--max-ratio") && !readRatio(invocation.Text("--max-ratio"), width.maxRatio))
            return Usage(invocation,
                         "--max-ratio " + invocation.Text("--max-ratio") + ": expects a number from 1 to 10");
        if (invocation.Has("--max-width")) width.maxWidth = static_cast<long>(invocation.Number("--max-width"));
    }
#if !defined(_WIN32)
    if (invocation.Has("--html")) return compareWithReport(invocation, rules, width, font, pixels);
#endif
    return compareAll(invocation, rules, measuring ? &width : nullptr, {});
}

}  // namespace

void AddCompareCommands(std::vector<Command>& commands) {
    commands.push_back(
        {"compare",
         "BASE FILE...",
         "compares each translation FILE with the BASE message file key by key, one finding a line, FILE:LINE: kind: "
         "KEY: detail: missing, extra and untranslated keys; printf conversions that read another argument or type (a "
         "reordering with %n$ is fine), other placeholders (%1, {0}) lost or gained, line feeds at the start or end, "
         "accelerators (&X, or --accelerator's), a key-combination shortcut after a tab; texts much longer than the "
         "base's; with --font, "
         "texts wider than the base's as a menu draws them",
         "when a file cannot be read, a key is missing or placeholders differ",
         2,
         kAny,
         {{"--font", "FILE", "measure with this font file; 'default' for DejaVu Sans, 'fixed' for every unit PX wide"},
          {"--size", "PX", "the font's size in pixels (12 unless given)", true, 1, 1000},
          {"--max-ratio", "R", "flag a text wider than R times the base's, 1 to 10 (1.3 unless given)"},
          {"--max-length-ratio", "R",
           "flag a text longer than R times the base's in characters, a base counted as 16 at least, 1 to 10 (3 unless "
           "given)"},
          {"--max-width", "PX", "flag a text wider than this many pixels", true, 1, 100000},
          {"--html", "REPORT",
           "also write REPORT, an HTML page of every compared text drawn in the font, in a box as wide as its base's "
           "(or --max-width), the worst width ratio first (Linux; with --font or --max-width)"},
          {"--accelerator", "CHAR",
           "the character that marks an accelerator (& unless given; _ or ~ for other toolkits)"},
          {"--json", nullptr,
           "one JSON array of {file, line, base_line, kind, key, detail, error} instead (file_bytes too "
           "for a name that is not UTF-8)"}},
         runCompare});
}

}  // namespace ilanguage
