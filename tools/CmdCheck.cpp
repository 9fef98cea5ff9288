// ilanguage check: the message files as one registration list, read by the
// library's own Load with a listener, and every place where what the table
// makes of a line is likely not what its author meant, compiler style.
#include "CQelMSGParser.h"
#include "Command.h"
#include "KeyIndex.h"
#include "MessageFile.h"
#include "MessageText.h"
#include "Output.h"
#include "Reasons.h"
#include "SystemFiles.h"
#include "WindowsPath.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ilanguage {

namespace {

struct Finding {
    std::size_t file;    // in the order the files were read
    std::size_t line;    // 0 for the file as a whole
    std::size_t column;  // in characters, from 1; 0 with line 0
    bool error;
    std::string message;
    const char* name;
};

struct Place {
    std::uint32_t file;
    std::uint32_t column;  // a line longer than 4G characters is told at its last column that fits
    std::size_t line;
};

// One key's first definition, small: a million of them are kept. A key
// defined again is told at once and keeps nothing.
struct Entry {
    const char16_t* key;   // both the table's own
    const char16_t* text;  // its text is shown without a copy
    std::uint32_t keyLength;
    std::uint32_t textLength;
    Place place;
    Place firstInFile;       // the key's first place in the file read last that has it
    std::uint64_t foldHash;  // equal for keys CompareNoCase finds equal
};

// An entry's key, for the index of first definitions.
struct EntryKeys {
    const std::deque<Entry>* entries;
    std::u16string_view operator()(std::size_t entry) const {
        const Entry& e = (*entries)[entry];
        return {e.key, e.keyLength};
    }
};

// Findings of the lines read, written out of memory as they are found (a
// file of junk has one a line), in an unnamed file read back once, in order.
class FindingSpill {
public:
    FindingSpill() : m_file(OpenScratchFile()) {}
    FindingSpill(const FindingSpill&) = delete;
    FindingSpill& operator=(const FindingSpill&) = delete;
    ~FindingSpill() {
        if (m_file != nullptr) std::fclose(m_file);
    }
    bool Ok() const { return m_file != nullptr && !m_failed; }

    // One record, in one write: the place, the severity, the sizes of the
    // message and the name, then their bytes.
    void Write(const Finding& f) {
        Header header{};  // its padding zeroed too, as it is written
        header.file = f.file;
        header.line = f.line;
        header.column = f.column;
        header.messageSize = static_cast<std::uint32_t>(f.message.size());
        header.nameSize = static_cast<std::uint32_t>(std::strlen(f.name));
        header.error = f.error;
        m_record.assign(reinterpret_cast<const char*>(&header), sizeof header);
        m_record.append(f.message).append(f.name, header.nameSize);
        m_failed |= m_file == nullptr || std::fwrite(m_record.data(), 1, m_record.size(), m_file) != m_record.size();
        ++m_count;
    }
    // Back to the first finding; then Read gives each in turn.
    void Rewind() {
        if (m_file != nullptr) std::rewind(m_file);
        m_left = m_count;
    }
    bool Read(Finding& f, std::string& name) {
        if (m_left == 0 || !Ok()) return false;
        --m_left;
        Header header;
        if (std::fread(&header, sizeof header, 1, m_file) != 1) {
            m_failed = true;
            return false;
        }
        f.file = header.file;
        f.line = header.line;
        f.column = header.column;
        f.error = header.error;
        f.message.resize(header.messageSize);
        name.resize(header.nameSize);
        if (std::fread(f.message.data(), 1, header.messageSize, m_file) != header.messageSize ||
            std::fread(name.data(), 1, header.nameSize, m_file) != header.nameSize) {
            m_failed = true;
            return false;
        }
        f.name = name.c_str();
        return true;
    }

private:
    struct Header {
        std::uint64_t file;
        std::uint64_t line;
        std::uint64_t column;
        std::uint32_t messageSize;
        std::uint32_t nameSize;
        bool error;
    };

    std::FILE* m_file;
    std::string m_record;
    bool m_failed = false;
    std::size_t m_count = 0;
    std::size_t m_left = 0;
};

// The column of units[at] in the line being read: characters before it,
// plus one. A line's findings come mostly left to right, so the count goes
// on from the last place asked instead of from the line's start each time.
class ColumnCounter {
public:
    // A new line: counting starts again at its first unit.
    void Reset() {
        m_at = 0;
        m_column = 1;
    }
    std::size_t At(std::u16string_view units, std::size_t at) {
        if (at < m_at) Reset();
        for (; m_at < at && m_at < units.size(); ++m_at) {
            if (!(m_at > 0 && qelsys::IsPairAt(units, m_at - 1))) ++m_column;
        }
        return m_column;
    }

private:
    std::size_t m_at = 0;
    std::size_t m_column = 1;
};

std::uint32_t columnAsKept(std::size_t column) {
    return static_cast<std::uint32_t>(std::min<std::size_t>(column, UINT32_MAX));
}

std::size_t indexIn(std::u16string_view units, const char16_t* p) { return static_cast<std::size_t>(p - units.data()); }

// Text for a message: UTF-8, control characters escaped (ShownText).
std::string shown(std::u16string_view text) { return ShownText(text); }

std::string inQuotes(std::u16string_view text) {
    std::string out = "'";
    return out.append(shown(text)).append("'");
}

// Whether a backslash written after word stands in a Windows path, by the
// backslashes the writer meant (\\ is one, and \t in C:\temp the backslash
// of a path too): a drive and its root (C:\dir), a share (two real
// backslashes, \\\\server), or a drive alone whose root this backslash is and
// whose path goes on after the escape (C:\new written for C:\\new). A
// one-letter word and a colon ending a line ("z:\n") is prose, and \\n a
// backslash and an n.
bool looksLikePath(std::u16string_view word, std::u16string_view after) {
    std::u16string meant;
    for (std::size_t i = 0; i < word.size(); ++i) {
        meant.push_back(word[i]);
        if (word[i] == u'\\' && i + 1 < word.size() && word[i + 1] == u'\\') ++i;
    }
    std::u16string_view w(meant);
    // A share's two backslashes are real ones, as loaded.
    std::u16string real(word.size(), u'\0');
    real.resize(qelmsg::Unescape(word, real.data()));
    bool share = qelsys::StartsWithShare(real) && real.size() >= 3 && real[2] != qelsys::kPathSeparator &&
                 !CString::IsWhiteSpace(real[2]);
    auto isLetter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    auto goesOn = [&] {
        return !after.empty() && (isLetter(after[0]) || (after[0] >= u'0' && after[0] <= u'9') || after[0] == u'_');
    };
    bool drive = w.size() == 2 && isLetter(w[0]) && w[1] == u':' && goesOn();
    return qelsys::StartsWithDriveRoot(w) || share || drive;
}

class CheckListener : public CQelMSGLoadListener {
public:
    std::vector<std::string> files;  // as read, by the file numbers of the findings
    // Findings about the whole table (told by Finish) and the files; those
    // of the lines are in spilled, in file order.
    std::vector<Finding> findings;
    FindingSpill spilled;

    void OnFileSkipped(const CString& path, DWORD code) override {
        files.push_back(ShownFileName(NativeName(path)));
        findings.push_back({files.size() - 1, 0, 0, true, "not read: " + ReasonFor(code), "file-skipped"});
        m_file = files.size() - 1;
    }

    void OnFileStarted(const CString& path) override {
        files.push_back(ShownFileName(NativeName(path)));
        m_file = files.size() - 1;
    }

    void OnLine(const CQelMSGLineFacts& line) override {
        SpillLine();
        m_columns.Reset();
        std::u16string_view units = line.units;
        if (line.cut) {
            Add(line, units.size(), true, "a NUL ends the line here: the rest of the line is not read", "nul");
        }
        if (line.textEnded) {
            Add(line, units.size(), true, "U+FFFF ends the reading of the file here: nothing after it is loaded",
                "end-of-text");
        }
        if (!line.replaced.empty()) {
            std::string count = std::to_string(line.replaced.size());
            Add(line, line.replaced[0], true,
                "bytes that do not decode are read as U+FFFD (" + count + " in this line, the first here)", "decoding");
        }
        if (!AnyUnit(units, [](char16_t c) { return c >= 0xD800; })) return;
        for (std::size_t i = units.find(u'\uFEFF'); i != std::u16string_view::npos; i = units.find(u'\uFEFF', i + 1)) {
            Add(line, i, true, "a byte order mark inside the file is read as part of the line (files joined?)",
                "mark-inside");
        }
        for (std::size_t i = LoneSurrogateAt(units); i != std::u16string_view::npos;
             i = LoneSurrogateAt(units, i + 1)) {
            Add(line, i, false, "a lone surrogate is not a character: it shows as a box or nothing", "lone-surrogate");
        }
    }

    void OnEntry(const CQelMSGLineFacts& line, const CQelMSGEntryFacts& entry) override {
        std::u16string_view key = entry.key;
        bool withoutEquals = line.form == CQelMSGLineForm::kWithoutEquals;
        std::size_t keyAt = withoutEquals ? 0 : indexIn(line.units, key.data());
        Place place{static_cast<std::uint32_t>(m_file), columnAsKept(m_columns.At(line.units, keyAt)), line.number};
        std::size_t added = entry.added ? Define(entry, place) : kNone;
        if (withoutEquals) {
            // Its text, the marked rest of the line, says no more than this.
            Add(line, 0, true, "a line without '=' loads as an entry with an empty key", "no-equals");
            if (!entry.added) DefinedAgain(key, place);
            return;
        }
        if (key.empty()) {
            Add(line, keyAt, true, "an empty key: no lookup but of the empty key finds this text", "empty-key");
        }
        if (!entry.added) DefinedAgain(key, place);
        if (entry.reference) {
            if (entry.added) m_targets.emplace_back(added, m_copies.emplace_back(entry.written));
            if (!entry.resolved) {
                Place at = place;
                at.column = columnAsKept(m_columns.At(line.units, indexIn(line.units, entry.written.data())));
                m_unresolved.push_back({added, at, std::u16string(entry.written)});
            }
            return;
        }
        CheckWritten(line, entry.written);
    }

    // What needs every entry: where references not resolved are defined
    // later, reference loops, keys that differ only in case.
    void Finish() {
        SpillLine();
        for (const Unresolved& u : m_unresolved) {
            std::size_t later = m_firsts.Find(u.target);
            std::string where = later == kNone || later == u.entry
                                    ? "no file defines it"
                                    : "it is defined later, at " + PlaceName(m_entries[later].place);
            std::u16string marked = u.target + std::u16string(kUnregistered);
            AddAt(u.place, true,
                  "reference to " + inQuotes(u.target) + ", which is not defined before it: the text becomes " +
                      inQuotes(marked) + " (" + where + ")",
                  "undefined-reference");
        }
        FindLoops();
        FindCaseTwins();
        sortByPlace(findings);
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Unresolved {
        std::size_t entry;  // when the reference was the key's first definition; kNone otherwise
        Place place;        // of the key it names
        std::u16string target;
    };

    static void sortByPlace(std::vector<Finding>& list) {
        std::stable_sort(list.begin(), list.end(), [](const Finding& a, const Finding& b) {
            if (a.file != b.file) return a.file < b.file;
            if (a.line != b.line) return a.line < b.line;
            return a.column < b.column;
        });
    }

    // The findings of the line just read, in their columns' order, out of memory.
    void SpillLine() {
        sortByPlace(m_line);
        for (const Finding& f : m_line) spilled.Write(f);
        m_line.clear();
    }

    std::size_t Define(const CQelMSGEntryFacts& entry, Place place) {
        std::u16string_view key = entry.storedKey;
        m_entries.push_back(
            {key.data(), entry.text.data(), static_cast<std::uint32_t>(key.size()),
             static_cast<std::uint32_t>(entry.text.size()), place, place,
             qelmsg::HashUnits(key, qelmsg::ProcessHashKey(), [](char16_t c) { return CString::FoldCase(c); })});
        m_firsts.Add(m_entries.size() - 1);
        return m_entries.size() - 1;
    }

    // A key defined again in the file of its earlier definition is told; one
    // defined again in a later file is the fallback a host registers on
    // purpose (its own language first, then the base), and is not.
    void DefinedAgain(std::u16string_view key, Place place) {
        std::size_t first = m_firsts.Find(key);
        if (first == kNone) return;
        Entry& firstEntry = m_entries[first];
        if (firstEntry.firstInFile.file != place.file) {
            firstEntry.firstInFile = place;
            return;
        }
        // A key defined again and again in one file is told in the same
        // words each time: they are made once.
        if (first != m_repeatEntry || firstEntry.firstInFile.line != m_repeatFirstInFile) {
            std::u16string_view kept(firstEntry.text, firstEntry.textLength);
            m_repeatMessage = "key " + inQuotes(key) + " is defined again";
            if (firstEntry.firstInFile.line != firstEntry.place.line ||
                firstEntry.firstInFile.file != firstEntry.place.file)
                m_repeatMessage += " (first in this file at " + PlaceName(firstEntry.firstInFile) + ")";
            m_repeatMessage +=
                "; the table keeps its first text, from " + PlaceName(firstEntry.place) + ": \"" + shown(kept) + "\"";
            m_repeatEntry = first;
            m_repeatFirstInFile = firstEntry.firstInFile.line;
        }
        m_line.push_back({place.file, place.line, place.column, false, m_repeatMessage, "duplicate-key"});
    }

    std::u16string_view KeyOf(std::size_t entry) const { return {m_entries[entry].key, m_entries[entry].keyLength}; }

    std::string PlaceName(Place place) const { return files[place.file] + ":" + std::to_string(place.line); }

    void Add(const CQelMSGLineFacts& line, std::size_t at, bool error, std::string message, const char* name) {
        m_line.push_back({m_file, line.number, m_columns.At(line.units, at), error, std::move(message), name});
    }

    // A finding at a place whose line is gone.
    void AddAt(Place place, bool error, std::string message, const char* name) {
        findings.push_back({place.file, place.line, place.column, error, std::move(message), name});
    }

    // A quoted text as written: its escapes, its quotes and how it ends.
    void CheckWritten(const CQelMSGLineFacts& line, std::u16string_view written) {
        std::u16string_view units = line.units;
        std::size_t start = indexIn(units, written.data());
        std::size_t end = start + written.size();  // the unit Load drops, if any
        std::size_t last = units.size();
        while (last > 0 && CString::IsWhiteSpace(units[last - 1])) --last;
        bool loneQuote = false;
        std::size_t loneQuoteAt = 0;  // the first quote that is not doubled
        std::size_t wordStart = 0;
        std::size_t scanned = 0;  // white space is looked for up to here, only where a backslash needs it
        bool marked = AnyUnit(written, [](char16_t c) { return c == u'"' || c == u'\\'; });
        if (marked)
            qelmsg::ForEachEscape(written, [&](qelmsg::Escape escape, std::size_t i) {
                char16_t next = i + 1 < written.size() ? written[i + 1] : 0;
                if (written[i] == u'"') {
                    if (escape == qelmsg::Escape::kKeptQuote && !loneQuote) {
                        loneQuote = true;
                        loneQuoteAt = i;
                    }
                    return;
                }
                if (i + 1 == written.size() || next == u'\\') return;
                for (; scanned < i; ++scanned) {
                    if (CString::IsWhiteSpace(written[scanned])) wordStart = scanned + 1;
                }
                bool path = looksLikePath(written.substr(wordStart, i - wordStart),
                                          written.substr(std::min(i + 2, written.size())));
                if (escape == qelmsg::Escape::kUndone) {
                    if (path) {
                        const char* stands = next == u'n'   ? "a line feed"
                                             : next == u't' ? "a tab"
                                                            : "a carriage return";
                        Add(line, start + i, false,
                            std::string("\\") + static_cast<char>(next) +
                                " in what looks like a Windows path loads as " + stands +
                                "; write \\\\ for a backslash",
                            "path-escape");
                    }
                } else if (!path) {
                    Add(line, start + i, false,
                        "unknown escape \\" + shown(written.substr(i + 1, 1)) + ": the backslash is kept as it stands",
                        "unknown-escape");
                }
            });
        bool closed = end < last && units[end] == u'"';
        if (end == last && start > 0 && start == last) {
            Add(line, start - 1, true, "the text has no closing quote", "no-closing-quote");
        } else if (!closed && loneQuote) {
            Add(line, end, true,
                "text after the closing quote is part of the text, and its last character " +
                    inQuotes(units.substr(end, 1)) + " is dropped",
                "text-after-quote");
        } else if (!closed) {
            Add(line, end, true,
                "the text has no closing quote: its last character " + inQuotes(units.substr(end, 1)) + " is dropped",
                "no-closing-quote");
        } else if (loneQuote) {
            Add(line, start + loneQuoteAt, false,
                "a quote inside the text is not doubled, so what follows it is part of the text (write \"\" for a "
                "quote)",
                "text-after-quote");
        }
    }

    // Each key's first definition names at most one other key, so the
    // references form chains. References resolve in file order, so a chain
    // that comes back to a key holds one that was not resolved: the walks
    // start there. A loop is told once, at the first of its keys in file order.
    void FindLoops() {
        if (m_unresolved.empty()) return;
        std::unordered_map<std::u16string_view, std::size_t, SeededHash>
            firstReference;                                             // key: its first entry, a reference
        std::unordered_map<std::size_t, std::u16string_view> targetOf;  // entry: the key it names
        for (const auto& [i, target] : m_targets) {
            targetOf.emplace(i, target);
            firstReference.emplace(KeyOf(i), i);
        }
        auto TargetOf = [&](std::size_t entry) { return targetOf.at(entry); };
        std::unordered_set<std::size_t> walked;
        for (const Unresolved& u : m_unresolved) {
            // A reference that was no first definition holds no chain.
            if (u.entry == kNone) continue;
            std::vector<std::size_t> path;
            std::size_t at = u.entry;
            while (walked.insert(at).second) {
                path.push_back(at);
                auto next = firstReference.find(TargetOf(at));
                if (next == firstReference.end()) break;
                at = next->second;
            }
            auto back = std::find(path.begin(), path.end(), at);
            if (!path.empty() && back != path.end() && (back != path.end() - 1 || TargetOf(at) == KeyOf(at))) {
                TellLoop(std::vector<std::size_t>(back, path.end()));
            }
        }
    }

    void TellLoop(std::vector<std::size_t> loop) {
        std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
        // A long chain is shown by its first keys and its last.
        constexpr std::size_t kShown = 6;
        std::string chain;
        for (std::size_t i = 0; i < loop.size(); ++i) {
            if (i == kShown && loop.size() > kShown + 1) {
                chain.append("... -> ");
                i = loop.size() - 1;
            }
            chain.append(inQuotes(KeyOf(loop[i]))).append(" -> ");
        }
        chain.append(inQuotes(KeyOf(loop.front())));
        if (loop.size() > kShown + 1) chain.append(" (" + std::to_string(loop.size()) + " keys)");
        AddAt(m_entries[loop.front()].place, true, "the reference chain " + chain + " loops: its keys get marked texts",
              "reference-loop");
    }

    // The fold hashes go into an open-addressing set; a hash met again
    // makes both entries candidates, which are sorted by CompareNoCase, so
    // that even a crowd of them is told apart in n log n. The hash is
    // keyed in each run: no file can make the set's probes long.
    void FindCaseTwins() {
        std::size_t size = 16;
        while (size < 2 * m_entries.size()) size *= 2;
        // The first key with each hash: its entry + 1 (0 free) and the hash's top half, so
        // that a probe reads the entries only when the halves agree.
        struct Slot {
            std::uint32_t entry = 0;
            std::uint32_t high = 0;
        };
        std::vector<Slot> holder(size);
        std::vector<std::pair<std::uint64_t, std::size_t>> candidates;
        // The slot of the entry a few ahead is fetched while this one is placed.
        constexpr std::size_t kAhead = 8;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (i + kAhead < m_entries.size()) __builtin_prefetch(&holder[m_entries[i + kAhead].foldHash & (size - 1)]);
            std::uint64_t h = m_entries[i].foldHash;
            auto high = static_cast<std::uint32_t>(h >> 32);
            std::size_t at = h & (size - 1);
            while (holder[at].entry != 0 && (holder[at].high != high || m_entries[holder[at].entry - 1].foldHash != h))
                at = (at + 1) & (size - 1);
            if (holder[at].entry == 0) {
                holder[at] = {static_cast<std::uint32_t>(i + 1), high};
                continue;
            }
            candidates.emplace_back(h, holder[at].entry - 1);
            candidates.emplace_back(h, i);
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (std::size_t run = 0; run < candidates.size();) {
            std::size_t runEnd = run + 1;
            while (runEnd < candidates.size() && candidates[runEnd].first == candidates[run].first) ++runEnd;
            TellCaseTwins(candidates, run, runEnd);
            run = runEnd;
        }
    }

    void TellCaseTwins(const std::vector<std::pair<std::uint64_t, std::size_t>>& candidates, std::size_t begin,
                       std::size_t end) {
        std::vector<std::size_t> keys;
        for (std::size_t i = begin; i < end; ++i) keys.push_back(candidates[i].second);
        // Within a group of equal keys the earliest in file order comes first.
        std::sort(keys.begin(), keys.end(), [&](std::size_t a, std::size_t b) {
            int order = CString::CompareNoCase(KeyOf(a), KeyOf(b));
            return order != 0 ? order < 0 : a < b;
        });
        for (std::size_t group = 0; group < keys.size();) {
            std::size_t i = group + 1;
            for (; i < keys.size() && CString::CompareNoCase(KeyOf(keys[i]), KeyOf(keys[group])) == 0; ++i) {
                AddAt(m_entries[keys[i]].place, false,
                      "key " + inQuotes(KeyOf(keys[i])) + " differs only in case from " + inQuotes(KeyOf(keys[group])) +
                          ", at " + PlaceName(m_entries[keys[group]].place) + " (keys are case-sensitive)",
                      "case-only");
            }
            group = i;
        }
    }

    ColumnCounter m_columns;
    std::size_t m_file = 0;
    std::vector<Finding> m_line;          // the findings of the line being read
    std::size_t m_repeatEntry = kNone;    // the key the last duplicate-key message is of
    std::size_t m_repeatFirstInFile = 0;  // and the line of its first place in the file then
    std::string m_repeatMessage;
    std::deque<std::u16string> m_copies;  // texts the line's views would lose; a deque never moves them
    std::deque<Entry> m_entries;          // a deque, so that growing never copies them
    // Each key's first definition, found the moment the key is defined again.
    KeyIndex<EntryKeys> m_firsts{EntryKeys{&m_entries}};
    std::vector<std::pair<std::size_t, std::u16string_view>>
        m_targets;  // references that were first definitions: the key each names
    std::vector<Unresolved> m_unresolved;
};

bool before(const Finding& a, const Finding& b) {
    if (a.file != b.file) return a.file < b.file;
    if (a.line != b.line) return a.line < b.line;
    return a.column < b.column;
}

struct Counts {
    std::size_t errors = 0;
    std::size_t warnings = 0;
};

// Every finding in place order: the lines' ones read back from where they
// were spilled, merged with the rest, one at a time, so that printing them
// costs no memory of its own. Into JSON, one element of the array a time.
Counts print(CheckListener& listener, bool json) {
    Counts counts;
    std::vector<std::string> shownFiles;  // each name as printed, escaped once
    for (const std::string& file : listener.files) shownFiles.push_back(WithoutControls(file));
    std::string line;
    auto tell = [&](const Finding& f) {
        ++(f.error ? counts.errors : counts.warnings);
        const std::string& file = listener.files[f.file];
        if (json) {
            nlohmann::json item = {{"line", f.line},
                                   {"column", f.column},
                                   {"severity", f.error ? "error" : "warning"},
                                   {"message", f.message},
                                   {"name", f.name}};
            PutName(item, "file", Argument(file));
            Print(counts.errors + counts.warnings == 1 ? "[" : ",");
            Print(item.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            return;
        }
        line.assign(shownFiles[f.file]);
        if (f.line > 0) line.append(":").append(std::to_string(f.line)).append(":").append(std::to_string(f.column));
        line.append(f.error ? ": error: " : ": warning: ").append(f.message).append(" [").append(f.name).append("]\n");
        Print(line);
    };
    listener.spilled.Rewind();
    Finding next;
    std::string name;
    bool spilled = listener.spilled.Read(next, name);
    for (const Finding& f : listener.findings) {
        while (spilled && !before(f, next)) {
            tell(next);
            spilled = listener.spilled.Read(next, name);
        }
        tell(f);
    }
    for (; spilled; spilled = listener.spilled.Read(next, name)) tell(next);
    if (json) PrintLine(counts.errors + counts.warnings == 0 ? "[]" : "]");
    return counts;
}

int runCheck(const Invocation& invocation) {
    CQelMSGParser table;  // declared first: the listener's keys view it
    CheckListener listener;
    if (!listener.spilled.Ok())
        return Fail(invocation, "cannot make a temporary file for the findings in TMPDIR (or /tmp)");
    std::vector<std::string> repeated;
    std::unordered_set<std::string> given;
    for (const std::string& file : invocation.operands) {
        if (!given.insert(file).second) repeated.push_back(file);
        table.AddPath(FileArgument(file));
    }
    table.Load(listener);
    listener.Finish();
    for (const std::string& file : repeated) {
        listener.files.push_back(file);
        listener.findings.push_back(
            {listener.files.size() - 1, 0, 0, false, "given again: Load reads it once", "file-repeated"});
    }
    Counts counts = print(listener, invocation.Has("--json"));
    if (!listener.spilled.Ok()) return Fail(invocation, "cannot read back the findings from a temporary file");
    return counts.errors > 0 || (counts.warnings > 0 && invocation.Has("--strict")) ? 1 : 0;
}

}  // namespace

void AddCheckCommands(std::vector<Command>& commands) {
    commands.push_back(
        {"check",
         "FILE...",
         "reads the message files in order, as a host registers and loads them, and reports each place where the "
         "table gets something other than the line seems to say, one a line: FILE:LINE:COLUMN: error|warning: message "
         "[name]",
         "when an error is found, or with --strict any warning",
         1,
         kAny,
         {{"--strict", nullptr, "warnings fail the command too"},
          {"--json", nullptr,
           "one JSON array of {file, line, column, severity, message, name} instead (line and column "
           "0 for a whole file)"}},
         runCheck});
}

}  // namespace ilanguage
