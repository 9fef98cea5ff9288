// ilanguage export --po and import: message files to and from the PO files
// that translators' editors and services work in, read and written with
// libgettextpo. Import writes only what reads back as the PO says: every
// entry it writes is loaded again by the library's own reader and compared.
#include "CQelMSGParser.h"
#include "Command.h"
#include "MessageFile.h"
#include "MessageText.h"
#include "Output.h"
#include "SystemFiles.h"
#include "Utf16.h"

#include <gettext-po.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// libgettextpo 0.21 never frees the msgctxt that po_message_set_msgctxt or
// reading gives a message: a few bytes an entry, gone when the command
// ends. The leak checker of a sanitized build is told it is the library's.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ILANGUAGE_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ILANGUAGE_LEAK_CHECKED)
// With the fast unwinder its frames (no frame pointers) end at vasprintf,
// which nothing of ours calls: the reasons its format checks make.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgettextpo.so\nleak:__vasprintf_internal\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace ilanguage {

namespace {

// What libgettextpo reports, as FILE:LINE: message lines; a fatal error ends
// the command, since the library does not expect the handler to return.
// Its warnings are of the header's fields, which a message file does not keep.
std::vector<std::string> g_poErrors;
// The name libgettextpo reads a PO file by, and the file's own name.
std::pair<std::string, std::string> g_readAs;

void poError(int severity, po_message_t, const char* file, std::size_t line, std::size_t, int, const char* text) {
    if (severity == PO_SEVERITY_WARNING) return;
    std::string message = file != nullptr ? std::string(file) : "ilanguage";
    if (file != nullptr && message == g_readAs.first) message = g_readAs.second;
    if (file != nullptr) message = ShownFileName(message);  // "-" for the copy of standard input
    if (file != nullptr && line != static_cast<std::size_t>(-1)) message.append(":").append(std::to_string(line));
    message.append(": error: ").append(text);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    g_poErrors.push_back(message);
    if (severity == PO_SEVERITY_FATAL_ERROR) {
        for (const std::string& error : g_poErrors) std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
}

void poError2(int severity, po_message_t m1, const char* file1, std::size_t line1, std::size_t column1, int multi1,
              const char* text1, po_message_t, const char*, std::size_t, std::size_t, int, const char*) {
    poError(severity, m1, file1, line1, column1, multi1, text1);
}

const po_xerror_handler g_handler = {poError, poError2};

struct PoFile {
    po_file_t file;
    explicit PoFile(po_file_t f) : file(f) {}
    PoFile(const PoFile&) = delete;
    PoFile& operator=(const PoFile&) = delete;
    ~PoFile() {
        if (file != nullptr) po_file_free(file);
    }
};

// A file name as the PO file shows it: a control character in it would end
// the header's field or the reference comment, and start PO text of its own.
std::string shownName(const std::string& name) {
    std::string out = CString(Argument(name)).ToUtf8();
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return out;
}

// The header msgfmt --check wants, its date the newest file's time, so the
// same files give the same PO file.
std::string headerFor(const std::string& base, const std::vector<std::string>& files, const std::string& language) {
    std::int64_t newest = 0;
    for (const std::string& file : files) newest = std::max(newest, LastChangeTime(file));
    // The civil date of a count of seconds, on every system's calendar alike.
    std::chrono::sys_seconds when{std::chrono::seconds(newest)};
    std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(when);
    std::chrono::year_month_day civil{day};
    std::chrono::hh_mm_ss<std::chrono::seconds> time{when - day};
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u %02d:%02d+0000", static_cast<int>(civil.year()),
                  static_cast<unsigned>(civil.month()), static_cast<unsigned>(civil.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()));
    std::string header = "Project-Id-Version: ";
    header.append(shownName(base)).append("\n");
    header.append("PO-Revision-Date: ").append(date).append("\n");
    header.append("Last-Translator: \nLanguage-Team: \nLanguage: ").append(language);
    header.append("\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n");
    return header;
}

std::string shownKey(std::u16string_view key) { return ShownText(key, SIZE_MAX); }

// Whether an entry can be exported, said on standard error when it cannot,
// or can only with a loss (lossy counts both). U+0004 divides msgctxt from
// msgid in a compiled catalogue, so a PO file that holds it cannot be read
// back (by import or by gettext's tools): the entry is left out. A lone
// surrogate has no UTF-8 form: it is written as U+FFFD.
bool exportable(std::u16string_view key, std::initializer_list<std::u16string_view> parts, int& lossy) {
    for (std::u16string_view part : parts) {
        if (part.find(u'\u0004') == std::u16string_view::npos) continue;
        std::fprintf(stderr,
                     "ilanguage: export: %s: U+0004 cannot stand in a PO file (it divides a compiled "
                     "catalogue's msgctxt from its msgid); left out\n",
                     shownKey(key).c_str());
        ++lossy;
        return false;
    }
    for (std::u16string_view part : parts) {
        if (LoneSurrogateAt(part) == std::u16string_view::npos) continue;
        std::fprintf(stderr, "ilanguage: export: %s: a lone surrogate is written as U+FFFD\n", shownKey(key).c_str());
        ++lossy;
        break;
    }
    return true;
}

// Whether a text holds a printf conversion (%s, %5.2f, %ld), as gettext's
// extractor flags c-format; %1 and {0} are other placeholders.
bool hasPrintfConversion(std::u16string_view text) { return !PrintfArguments(text).empty(); }

int runExport(const Invocation& invocation) {
    std::string language = invocation.Has("--language") ? invocation.Text("--language") : "";
    // A code such as ko, pt_BR or sr@latin: nothing that could end the header's line.
    if (language.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_@-") !=
        std::string::npos)
        return Usage(invocation, "--language " + language + ": expects a language code such as ko or pt_BR");
    const std::string& baseFile = invocation.operands[0];
    MessageFile base(baseFile);
    if (std::string unread = base.UnreadMessage(baseFile); !unread.empty()) return Fail(invocation, unread);
    if (base.Count() == 0) return Fail(invocation, "no entries in " + baseFile);
    std::unique_ptr<MessageFile> translation;
    if (invocation.operands.size() == 2) {
        translation = std::make_unique<MessageFile>(invocation.operands[1]);
        std::string unread = translation->UnreadMessage(invocation.operands[1]);
        if (!unread.empty()) return Fail(invocation, unread);
    }
    const std::string reference = shownName(baseFile);
    PoFile po(po_file_create());
    po_message_iterator_t at = po_message_iterator(po.file, nullptr);
    po_message_t header = po_message_create();
    po_message_set_msgid(header, "");
    po_message_set_msgstr(header, headerFor(baseFile, invocation.operands, language).c_str());
    po_message_insert(at, header);
    int lossy = 0;
    for (std::size_t i = 0; i < base.Count(); ++i) {
        std::u16string_view key = base.Key(i);
        std::size_t j = translation ? translation->Find(key) : MessageFile::kNone;
        std::u16string_view done = j == MessageFile::kNone ? std::u16string_view() : translation->Text(j);
        if (!exportable(key, {key, base.Text(i), done}, lossy)) continue;
        po_message_t message = po_message_create();
        po_message_set_msgctxt(message, CString(key).ToUtf8().c_str());
        po_message_set_msgid(message, CString(base.Text(i)).ToUtf8().c_str());
        po_message_set_msgstr(message, CString(done).ToUtf8().c_str());
        po_message_add_filepos(message, reference.c_str(), base.Line(i));
        if (!base.Target(i).empty()) {
            std::string note = "= " + CString(base.Target(i)).ToUtf8() + ": takes that key's text";
            po_message_set_extracted_comments(message, note.c_str());
        }
        // So that msgfmt --check holds the translation to the base's conversions.
        if (hasPrintfConversion(base.Text(i))) po_message_set_format(message, "c-format", 1);
        po_message_insert(at, message);
    }
    // Keys only the translation has stay, as obsolete entries (#~), as
    // gettext's tools keep what left the base; import leaves them out.
    for (std::size_t j = 0; translation && j < translation->Count(); ++j) {
        std::u16string_view key = translation->Key(j);
        if (base.Find(key) != MessageFile::kNone || !exportable(key, {key, translation->Text(j)}, lossy)) continue;
        po_message_t message = po_message_create();
        std::string text = CString(translation->Text(j)).ToUtf8();
        po_message_set_msgctxt(message, CString(key).ToUtf8().c_str());
        po_message_set_msgid(message, text.c_str());
        po_message_set_msgstr(message, text.c_str());
        po_message_set_obsolete(message, 1);
        po_message_insert(at, message);
    }
    po_message_iterator_free(at);
    // libgettextpo writes files by name; the command's output goes through Print.
    NamedScratchFile scratch;
    if (scratch.Name().empty()) return Fail(invocation, "cannot make a temporary file");
    if (po_file_write(po.file, scratch.Name().c_str(), &g_handler) == nullptr || !g_poErrors.empty()) {
        return Fail(invocation, "cannot write the PO file");
    }
    std::ifstream written(scratch.Name(), std::ios::binary);  // plain ASCII on Windows
    Print(std::string(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()));
    return lossy > 0 ? 1 : 0;
}

// One PO entry that may become a line of the message file.
struct Imported {
    std::u16string key;
    std::u16string text;
    std::size_t line;  // in the PO file
};

// Why an entry cannot be written, or null.
const char* unwritable(const Imported& entry) {
    if (entry.key.find_first_of(u"\n\0\uFFFF", 0, 3) != std::u16string::npos) {
        return "its key (msgctxt) holds a line feed, a NUL or U+FFFF, which a message file cannot hold";
    }
    if (entry.text.find_first_of(u"\0\uFFFF", 0, 2) != std::u16string::npos) {
        return "its text holds a NUL or U+FFFF, which ends the reading of a message file";
    }
    return nullptr;
}

std::u16string utf16File(const std::vector<Imported>& entries) {
    std::u16string out = u"\uFEFF";
    for (const Imported& e : entries) out.append(EntryLine(e.key, e.text)).append(u"\r\n");
    return out;
}

// Leaves out each entry whose line would not read back as the PO says: a
// key that reads as another, or a text that differs. What is kept reads back
// line by line, so no kept line can shadow another.
template <class Refuse>
void keepReadable(std::vector<Imported>& entries, Refuse refuse) {
    std::erase_if(entries, [&](const Imported& e) {
        if (ReadsBackAs(EntryLine(e.key, e.text), e.key, e.text)) return false;
        refuse(e.line, "key " + shownKey(e.key) +
                           " cannot be written so that it reads back as the PO says (blanks or '=' at its ends, or "
                           "/**/ in it?)");
        return true;
    });
}

// Whether a PO string line holds an escape that stands for a NUL (\0, \00,
// \000, \x0, \x00): libgettextpo hands strings back as C strings, which
// would end there, so the text would be cut without a word.
bool holdsNulEscape(const std::string& line) {
    for (std::size_t i = line.find('\\'); i != std::string::npos && i + 1 < line.size(); i = line.find('\\', i + 2)) {
        char next = line[i + 1];
        if (next == '\\') continue;  // an escaped backslash: the next search starts after it
        if (next == '0') {
            std::size_t j = i + 2;
            while (j < line.size() && j < i + 4 && line[j] == '0') ++j;
            if (j == line.size() || line[j] < '1' || line[j] > '7' || j == i + 4) return true;
        }
        if (next == 'x') {
            std::size_t j = i + 2;
            while (j < line.size() && line[j] == '0') ++j;
            if (j > i + 2 && (j == line.size() || !std::isxdigit(static_cast<unsigned char>(line[j])))) return true;
        }
    }
    return false;
}

// Each entry of a PO file as its text shows it, in order: the line of its
// msgid (libgettextpo keeps the lines of its messages to itself) and whether
// its msgctxt, msgid or msgstr holds a NUL escape. Only a msgid line starts
// with "msgid " (continuations start with a quote, comments with #); a
// msgctxt comes before the msgid of its entry.
struct PoEntryFacts {
    std::size_t line;
    bool nul;
};

std::vector<PoEntryFacts> entryFacts(const std::string& path) {
    std::vector<PoEntryFacts> entries;
    std::ifstream in(path, std::ios::binary);
    std::size_t number = 0;
    bool pendingNul = false;  // in a msgctxt before its entry's msgid
    bool inContext = false;
    for (std::string line; std::getline(in, line);) {
        ++number;
        bool nul = holdsNulEscape(line) && (line[0] == '"' || line.rfind("msg", 0) == 0);
        if (line.rfind("msgctxt ", 0) == 0) {
            inContext = true;
            pendingNul = nul;
        } else if (line.rfind("msgid ", 0) == 0) {
            entries.push_back({number, pendingNul || nul});
            inContext = false;
            pendingNul = false;
        } else if (nul && inContext) {
            pendingNul = true;
        } else if (nul && !entries.empty() && line[0] != '#') {
            entries.back().nul = true;
        } else if (line.rfind("msgstr", 0) == 0 || line.empty() || line[0] == '#') {
            inContext = false;
        }
    }
    return entries;
}

// Whether bytes are valid UTF-8: a PO file is read as UTF-8, and bytes that
// are not would become U+FFFD.
bool isUtf8(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t n = std::char_traits<char>::length(text);
    for (std::size_t i = 0; i < n;) {
        qelsys::Utf8Sequence sequence = qelsys::ReadUtf8Sequence(bytes + i, n - i);
        if (sequence.kind != qelsys::Utf8Sequence::kValid) return false;
        i += sequence.length;
    }
    return true;
}

int runImport(const Invocation& invocation) {
    const std::string& poFile = invocation.operands[0];
    std::string source = ReadableFile(poFile);
    if (source.empty()) return Fail(invocation, "cannot copy standard input into a temporary file in TMPDIR (or /tmp)");
    // Not a FIFO, which would block libgettextpo for ever, nor a folder or
    // device; a missing file is libgettextpo's to report.
    if (!IsRegularOrMissing(source)) {
        return Fail(invocation, "cannot read " + poFile + ": it is a folder or a special file (use - for a pipe)");
    }
    NamedScratchFile copy;
    std::string readable = NameForFopen(source, copy);
    if (readable.empty()) return Fail(invocation, "cannot copy " + poFile + " into a temporary file");
    g_readAs = {readable, source};
    PoFile po(po_file_read(readable.c_str(), &g_handler));
    if (po.file == nullptr || !g_poErrors.empty()) {
        for (const std::string& error : g_poErrors) std::fprintf(stderr, "%s\n", error.c_str());
        if (g_poErrors.empty()) return Fail(invocation, "cannot read " + poFile);
        return 1;
    }
    const char* header = po_file_domain_header(po.file, nullptr);
    if (header != nullptr) {
        std::unique_ptr<char, decltype(&std::free)> type(po_header_field(header, "Content-Type"), &std::free);
        std::string value = type ? type.get() : "";
        if (value.find("charset=") != std::string::npos && value.find("charset=UTF-8") == std::string::npos &&
            value.find("charset=utf-8") == std::string::npos && value.find("charset=CHARSET") == std::string::npos &&
            value.find("charset=ASCII") == std::string::npos) {
            return Fail(invocation, poFile + " is not UTF-8 (" + value + "): convert it with msgconv --to-code=UTF-8");
        }
    }
    bool keepFuzzy = invocation.Has("--keep-fuzzy");
    int untranslated = 0;
    int fuzzy = 0;
    int refused = 0;
    auto refuse = [&](std::size_t line, const std::string& why) {
        std::fprintf(stderr, "%s:%zu: error: %s; left out\n", poFile.c_str(), line, why.c_str());
        ++refused;
    };
    std::vector<PoEntryFacts> facts = entryFacts(source);
    std::size_t read = 0;
    std::vector<Imported> entries;
    // Every domain: a domain line names a catalogue, which a message file's
    // keys do not keep.
    for (const char* const* domain = po_file_domains(po.file); *domain != nullptr; ++domain) {
        po_message_iterator_t it = po_message_iterator(po.file, *domain);
        for (po_message_t m; (m = po_next_message(it)) != nullptr;) {
            if (po_message_is_obsolete(m)) continue;
            PoEntryFacts fact = read < facts.size() ? facts[read] : PoEntryFacts{0, false};
            std::size_t line = fact.line;
            ++read;
            const char* context = po_message_msgctxt(m);
            if (context == nullptr && *po_message_msgid(m) == 0) continue;  // the header
            if (context == nullptr) {
                refuse(line, "an entry without msgctxt has no key");
                continue;
            }
            if (po_message_msgid_plural(m) != nullptr) {
                refuse(line, "an entry with plural forms: a message file holds one text a key");
                continue;
            }
            // An empty text has nothing to translate: its empty translation is the text.
            if (*po_message_msgstr(m) == 0 && *po_message_msgid(m) != 0) {
                ++untranslated;
                continue;
            }
            if (po_message_is_fuzzy(m) && !keepFuzzy) {
                ++fuzzy;
                continue;
            }
            if (fact.nul) {
                refuse(line, "its key or text holds a NUL (\\0), which a message file cannot hold");
                continue;
            }
            if (!isUtf8(context) || !isUtf8(po_message_msgstr(m))) {
                refuse(line, "its key or text is not valid UTF-8 (the header names no charset iconv knows)");
                continue;
            }
            Imported entry{std::u16string(CString::FromUtf8(context).View()),
                           std::u16string(CString::FromUtf8(po_message_msgstr(m)).View()), line};
            if (const char* why = unwritable(entry)) {
                refuse(line, why);
                continue;
            }
            entries.push_back(std::move(entry));
        }
        po_message_iterator_free(it);
    }

    std::vector<Imported> kept;
    std::unordered_set<std::u16string, SeededHash> keys;
    for (Imported& e : entries) {
        if (keys.insert(e.key).second)
            kept.push_back(std::move(e));
        else
            refuse(e.line, "key " + shownKey(e.key) + " is given again");
    }
    keepReadable(kept, refuse);
    PrintUtf16(utf16File(kept));
    if (untranslated + fuzzy + refused > 0) {
        std::fprintf(stderr, "ilanguage: import: %zu written; left out: %d untranslated, %d fuzzy, %d in error\n",
                     kept.size(), untranslated, fuzzy, refused);
    }
    return refused > 0 ? 1 : 0;
}

}  // namespace

void AddPoCommands(std::vector<Command>& commands) {
    commands.push_back(
        {"export",
         "BASE [TRANSLATION]",
         "prints BASE as a PO file for translators' editors: each key as msgctxt, the base text as msgid, the "
         "TRANSLATION's text (or nothing) as msgstr, the base file and line as a reference, c-format where the base "
         "text holds printf conversions; keys only TRANSLATION has follow as obsolete entries (ilanguage export --po "
         "BASE > FILE.po)",
         "when a file cannot be read, BASE has no entries, a text holds a lone surrogate (written as U+FFFD), or a key "
         "or text holds U+0004 (left out)",
         1,
         2,
         {{"--po", nullptr, "the format: PO (the only one)", false, 0, 0, true},
          {"--language", "LL", "the translation's language code for the PO header (ko, pt_BR)"}},
         runExport});

    commands.push_back(
        {"import",
         "FILE.po",
         "prints the translated entries of a PO file (- for standard input) as a UTF-16 LE message file with its mark "
         "(ilanguage import FILE.po > FILE.txt); untranslated, fuzzy and obsolete entries are left out, the first two "
         "counted on standard error",
         "when the PO file has a syntax error (nothing is printed), or an entry was left out for having no msgctxt, "
         "plural forms, or a text a message file cannot hold",
         1,
         1,
         {{"--keep-fuzzy", nullptr, "write fuzzy entries too"}},
         runImport});
}

}  // namespace ilanguage
