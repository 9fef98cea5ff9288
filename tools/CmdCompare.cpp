// ilanguage compare: translations against their base file, key by key: what
// is missing, extra or left untranslated, what lost or gained a placeholder,
// an escape, an accelerator or its shortcut, and, with a font, what will not
// fit where the base text fits.
#include "Command.h"
#include "MessageFile.h"
#include "MessageText.h"
#include "FreeTypeFont.h"
#include "Output.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ilanguage {

namespace {

// The placeholders of a text, sorted: a translation may reorder them.
std::vector<std::u16string_view> placeholdersOf(std::u16string_view text) {
    std::vector<std::u16string_view> found;
    for (const Span& span : PlaceholderSpans(text)) found.emplace_back(text.substr(span.start, span.length));
    std::sort(found.begin(), found.end());
    return found;
}

std::u16string_view shortcutOf(std::u16string_view text) {
    std::size_t tab = ShortcutTab(text);
    return tab == std::u16string_view::npos ? std::u16string_view() : text.substr(tab + 1);
}

std::string joined(const std::vector<std::u16string_view>& items) {
    std::string out;
    for (std::u16string_view item : items) {
        if (!out.empty()) out += ' ';
        out += CString(item).ToUtf8();
    }
    return out.empty() ? "none" : out;
}

std::string named(const std::u16string& escapes) {
    std::map<char16_t, int> counts;
    for (char16_t c : escapes) ++counts[c];
    std::string out;
    for (const auto& [c, count] : counts) {
        const char* name = c == u'\n' ? "\\n" : c == u'\t' ? "\\t" : c == u'\r' ? "\\r" : c == u'\\' ? "\\\\" : "\"\"";
        if (!out.empty()) out += ' ';
        out.append(std::to_string(count)).append("x").append(name);
    }
    return out.empty() ? "none" : out;
}

struct Finding {
    std::string file;
    std::string kind;  // missing, extra, untranslated, placeholders, escapes, accelerator, shortcut, wider, too-wide
    std::string key;
    std::string detail;
    bool error = false;
    double order = 0;  // wider findings: widest first
};

// The widest line of a text in the font, in pixels; -1 when it cannot be measured.
long widthOf(CTextFont& font, std::u16string_view text) {
    long widest = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(u'\n', start);
        std::u16string_view line = text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
        SIZE size{};
        if (!font.MeasureText(line.data(), static_cast<int>(line.size()), size)) return -1;
        widest = std::max<long>(widest, size.cx);
        if (end == std::u16string_view::npos) return widest;
        start = end + 1;
    }
}

struct WidthCheck {
    std::unique_ptr<CTextFont> font;
    double maxRatio = 1.3;
    long maxWidth = 0;  // 0: none
};

void compareText(const std::string& file, std::u16string_view key, std::u16string_view base,
                 std::u16string_view text, WidthCheck* width, std::vector<Finding>& findings) {
    auto add = [&](const char* kind, const std::string& detail, bool error) {
        findings.push_back({file, kind, CString(key).ToUtf8(), detail, error, 0});
    };
    // "base A, translation B"
    auto versus = [](const std::string& a, const std::string& b) {
        return std::string("base ").append(a).append(", translation ").append(b);
    };
    if (text == base) {
        add("untranslated", "the same text as the base", false);
    } else if (!(TextRules(base) == TextRules(text))) {
        std::vector<std::u16string_view> basePlaceholders = placeholdersOf(base);
        std::vector<std::u16string_view> placeholders = placeholdersOf(text);
        if (placeholders != basePlaceholders)
            add("placeholders", versus(joined(basePlaceholders), joined(placeholders)), true);
        std::u16string baseEscapes = EscapedCharacters(base);
        std::u16string escapes = EscapedCharacters(text);
        if (escapes != baseEscapes) add("escapes", versus(named(baseEscapes), named(escapes)), false);
        int baseAccelerators = AcceleratorCount(base);
        int accelerators = AcceleratorCount(text);
        if (accelerators != baseAccelerators) {
            add("accelerator", versus(std::to_string(baseAccelerators), std::to_string(accelerators)), false);
        }
        std::u16string_view baseShortcut = shortcutOf(base);
        std::u16string_view shortcut = shortcutOf(text);
        if (shortcut != baseShortcut) {
            add("shortcut", versus(CString(baseShortcut).ToUtf8(), CString(shortcut).ToUtf8()), false);
        }
    }
    if (width == nullptr) return;
    long baseWidth = widthOf(*width->font, base);
    long textWidth = widthOf(*width->font, text);
    if (baseWidth < 0 || textWidth < 0) return;
    if (baseWidth > 0 && textWidth > width->maxRatio * static_cast<double>(baseWidth)) {
        double ratio = static_cast<double>(textWidth) / static_cast<double>(baseWidth);
        char detail[96];
        std::snprintf(detail, sizeof detail, "%ld px against %ld px in the base (%.2f times)", textWidth, baseWidth, ratio);
        findings.push_back({file, "wider", CString(key).ToUtf8(), detail, false, ratio});
    }
    if (width->maxWidth > 0 && textWidth > width->maxWidth) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "%ld px, more than %ld px", textWidth, width->maxWidth);
        add("too-wide", detail, false);
    }
}

// The base's keys from begin to end, each looked up in the translation,
// marking the translation's entry found. A translation made from its base
// keeps the base's order, so the key after the last one found is tried
// first (at the start, the key at the same place), and only when that
// misses is the key searched.
void compareRange(const MessageFile& base, const MessageFile& translation, const std::string& file, std::size_t begin,
                  std::size_t end, WidthCheck* width, std::vector<unsigned char>& paired, std::vector<Finding>& findings) {
    std::size_t next = begin;
    for (std::size_t i = begin; i < end; ++i) {
        std::u16string_view key = base.Key(i);
        std::size_t j = next;
        if (j >= translation.Count() || translation.Key(j) != key) j = translation.Find(key);
        if (j == MessageFile::kNone) {
            findings.push_back({file, "missing", CString(key).ToUtf8(), "not in the translation", true, 0});
            continue;
        }
        paired[j] = 1;
        next = j + 1;
        compareText(file, key, base.Text(i), translation.Text(j), width, findings);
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
void compareFile(const MessageFile& base, const MessageFile& translation, const std::string& file, WidthCheck* width,
                 std::vector<Finding>& findings) {
    std::size_t first = findings.size();
    // One byte an entry: each is marked by one part at most, as the base's keys are unique.
    std::vector<unsigned char> paired(translation.Count());
    std::size_t parts = partsFor(base, width);
    std::vector<std::vector<Finding>> found(parts);
    auto comparePart = [&](std::size_t part) {
        compareRange(base, translation, file, base.Count() * part / parts, base.Count() * (part + 1) / parts, width,
                     paired, found[part]);
    };
    std::vector<std::future<void>> running;
    for (std::size_t part = 1; part < parts; ++part) running.push_back(std::async(comparePart, part));
    comparePart(0);
    for (std::future<void>& part : running) part.get();
    for (std::vector<Finding>& part : found) std::move(part.begin(), part.end(), std::back_inserter(findings));
    for (std::size_t j = 0; j < translation.Count(); ++j) {
        if (!paired[j]) findings.push_back({file, "extra", CString(translation.Key(j)).ToUtf8(), "not in the base", false, 0});
    }
    // This file's width findings first, the widest first; the rest in the order found.
    auto rest = std::stable_partition(findings.begin() + static_cast<std::ptrdiff_t>(first), findings.end(),
                                      [](const Finding& f) { return f.order > 0; });
    std::stable_sort(findings.begin() + static_cast<std::ptrdiff_t>(first), rest,
                     [](const Finding& a, const Finding& b) { return a.order > b.order; });
}

std::unique_ptr<CTextFont> openFont(const std::string& font, int pixels) {
    if (font == "fixed") return std::make_unique<CFixedAdvanceFont>(pixels, pixels);
    // A translation's script may not be in the font: it is measured as a
    // renderer would draw it, in a font that has it.
    return CFreeTypeFont::OpenWithFallback(font == "default" ? CFreeTypeFont::FindFontFile("DejaVu Sans") : font, pixels);
}

int runCompare(const Invocation& invocation) {
    bool measuring = invocation.Has("--font") || invocation.Has("--max-width");
    if (!measuring && (invocation.Has("--size") || invocation.Has("--max-ratio")))
        return Usage(invocation, "--size and --max-ratio go with --font");
    WidthCheck width;
    if (measuring) {
        std::string font = invocation.Has("--font") ? invocation.Text("--font") : "default";
        int pixels = invocation.Has("--size") ? static_cast<int>(invocation.Number("--size")) : 12;
        width.font = openFont(font, pixels);
        if (!width.font) return Fail(invocation, "cannot open the font " + font + " (a regular font file, TrueType or OpenType)");
        if (invocation.Has("--max-ratio")) {
            const std::string& text = invocation.Text("--max-ratio");
            char* end = nullptr;
            width.maxRatio = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != 0 || !(width.maxRatio >= 1 && width.maxRatio <= 10))
                return Usage(invocation, "--max-ratio " + text + ": expects a number from 1 to 10");
        }
        if (invocation.Has("--max-width")) width.maxWidth = static_cast<long>(invocation.Number("--max-width"));
    }
    // The base and the first translation are two tables: they are read at
    // once (one after the other where no thread can be started).
    std::future<std::unique_ptr<MessageFile>> reading =
        std::async([&] { return std::make_unique<MessageFile>(invocation.operands[0]); });
    auto first = std::make_unique<MessageFile>(invocation.operands[1]);
    std::unique_ptr<MessageFile> base = reading.get();
    // A file Load skips would look like one without keys: every key missing, or none to compare.
    if (std::string unread = base->UnreadMessage(invocation.operands[0]); !unread.empty()) return Fail(invocation, unread);
    std::vector<Finding> findings;
    for (std::size_t i = 1; i < invocation.operands.size(); ++i) {
        std::unique_ptr<MessageFile> translation = i == 1 ? std::move(first) : std::make_unique<MessageFile>(invocation.operands[i]);
        if (std::string unread = translation->UnreadMessage(invocation.operands[i]); !unread.empty())
            return Fail(invocation, unread);
        compareFile(*base, *translation, invocation.operands[i], measuring ? &width : nullptr, findings);
    }
    bool failed = std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.error; });
    if (invocation.Has("--json")) {
        nlohmann::json list = nlohmann::json::array();
        for (const Finding& f : findings)
            list.push_back({{"file", f.file}, {"kind", f.kind}, {"key", f.key}, {"detail", f.detail}, {"error", f.error}});
        PrintJson(list);
    } else {
        // One finding, one line: a key or a text cannot forge another.
        for (const Finding& f : findings) {
            PrintLine(WithoutControls(f.file) + ": " + f.kind + ": " + WithoutControls(f.key) + ": " +
                      WithoutControls(f.detail));
        }
    }
    return failed ? 1 : 0;
}

}  // namespace

static const bool registeredCompare = RegisterCommand(
    {"compare", "BASE FILE...",
     "compares each translation FILE with the BASE message file key by key: missing, extra and untranslated keys, "
     "and texts whose placeholders (%s, %1, {0}), escapes, accelerator (&X) or shortcut (after a tab) differ; with "
     "--font, texts wider than the base's",
     "when a file cannot be read, a key is missing or placeholders differ", 2, kAny,
     {{"--font", "FILE", "measure with this font file; 'default' for DejaVu Sans, 'fixed' for every unit PX wide"},
      {"--size", "PX", "the font's size in pixels (12 unless given)", true, 1, 1000},
      {"--max-ratio", "R", "flag a text wider than R times the base's, 1 to 10 (1.3 unless given)"},
      {"--max-width", "PX", "flag a text wider than this many pixels", true, 1, 100000},
      {"--json", nullptr, "one JSON array of {file, kind, key, detail, error} instead"}},
     runCompare});

}  // namespace ilanguage
