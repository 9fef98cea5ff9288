// How Load puts the entries it reads into the table, apart from the line
// rules that find them (CQelMSGParser.cpp): batched with prefetches when a
// host loads (Unobserved), one at a time and told when a listener listens
// (Observed). Either way the table is the one a line-by-line reading gives.
// Internal to the parser.
#pragma once

#include "CQelMSGParser.h"
#include "CQelMSGTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a lookup of a key no file defines appends to the key.
inline constexpr std::u16string_view kUnregistered = u" : 미등록 문자열";

// One entry as its line gives it; the views last until the next line is read.
struct ParsedEntry {
    std::u16string_view key;
    std::u16string_view value;    // the text, or for a reference the key it names
    std::u16string_view written;  // the text as it stands in the line
    std::uint32_t hash = 0;
    std::uint32_t referenceHash = 0;  // of value, for a reference
    bool reference = false;
};

struct Inserted {
    bool added;     // false: the key was there, with its first text
    bool resolved;  // a reference whose key was there
};

// Adds one entry as a line-by-line reading does: a reference takes the text
// its key has now, or the marked key when that is not defined. stored, if
// given, views an added entry in the table.
inline Inserted InsertEntry(CQelMSGTable& table, std::u16string_view key, std::uint32_t hash,
                            std::u16string_view value, bool reference, std::uint32_t referenceHash,
                            std::u16string& scratch, CQelMSGTable::Stored* stored = nullptr) {
    if (reference) {
        CQelMSGTable::Sharing shared = table.InsertSharing(key, hash, value, referenceHash, stored);
        if (shared != CQelMSGTable::Sharing::kNoTarget) return {shared == CQelMSGTable::Sharing::kAdded, true};
        scratch.assign(value).append(kUnregistered);
        value = scratch;
    }
    return {table.Insert(key, hash, value, stored), !reference};
}

// Entries parsed ahead of their insertion: the index slots they need are
// fetched from memory while the next lines are parsed, instead of one miss
// at a time. They are inserted in file order, each reference resolved then.
class PendingEntries {
public:
    static constexpr std::size_t kCapacity = 16;

    bool IsFull() const noexcept { return m_count == kCapacity; }

    // Copies the entry's key and value, which view the reader's buffer.
    void Add(const ParsedEntry& entry) {
        std::size_t keyAt = m_units.size();
        m_units.append(entry.key).append(entry.value);
        m_entries[m_count++] = {keyAt,      entry.key.size(),    entry.value.size(),
                                entry.hash, entry.referenceHash, entry.reference};
    }

    // Inserts every entry in order and empties the list.
    void InsertInto(CQelMSGTable& table, std::u16string& scratch) {
        for (std::size_t i = 0; i < m_count; ++i) {
            const Entry& e = m_entries[i];
            std::u16string_view key(m_units.data() + e.key, e.keyLength);
            std::u16string_view value(m_units.data() + e.key + e.keyLength, e.valueLength);
            InsertEntry(table, key, e.hash, value, e.reference, e.referenceHash, scratch);
        }
        m_count = 0;
        m_units.clear();
    }

private:
    struct Entry {
        std::size_t key;  // where the key starts in m_units; the value follows it
        std::size_t keyLength;
        std::size_t valueLength;
        std::uint32_t hash;
        std::uint32_t referenceHash;
        bool reference;  // the value names the key whose text it takes
    };

    Entry m_entries[kCapacity];
    std::size_t m_count = 0;
    std::u16string m_units;
};

// Load as a host calls it: nothing is gathered, entries are batched.
class Unobserved {
public:
    static constexpr bool kListening = false;

    explicit Unobserved(CQelMSGTable& table) : m_table(table) {}

    void Skipped(const CString&, DWORD) {}
    void Started(const CString&) {}
    void Line() {}
    void Entry(const ParsedEntry& entry) {
        m_table.Prefetch(entry.hash);
        if (entry.reference) m_table.Prefetch(entry.referenceHash);
        m_pending.Add(entry);
        if (m_pending.IsFull()) Flush();
    }
    void Ended() {}
    // Inserts what is pending; at a file's end, and when reading fails.
    void Flush() { m_pending.InsertInto(m_table, m_scratch); }

private:
    CQelMSGTable& m_table;
    PendingEntries m_pending;
    std::u16string m_scratch;
};

// Load with a listener: each line's facts and each entry's outcome told in
// file order. Lines are held back, copied, a few entries at a time, so that
// the index slots of their entries are fetched while the next lines are
// read, as in a host's Load; each entry is inserted just before it is told.
class Observed {
public:
    static constexpr bool kListening = true;

    Observed(CQelMSGTable& table, CQelMSGLoadListener& listener) : m_table(table), m_listener(listener) {}

    // The reader fills these for each line it gives.
    CQelMSGLineFacts facts;

    void Skipped(const CString& path, DWORD code) { m_listener.OnFileSkipped(path, code); }
    void Started(const CString& path) {
        m_told = 0;
        m_listener.OnFileStarted(path);
    }
    void Line() {
        if (m_lines.size() == kMaxLines) Flush();
        m_told = facts.number;
        m_lines.push_back({facts.number, m_units.size(), facts.units.size(), m_replaced.size(), facts.replaced.size(),
                           facts.cut, facts.textEnded});
        m_units.append(facts.units);
        m_replaced.insert(m_replaced.end(), facts.replaced.begin(), facts.replaced.end());
    }
    // Follows the Line of its line.
    void Entry(const ParsedEntry& e) {
        m_table.Prefetch(e.hash);
        if (e.reference) m_table.Prefetch(e.referenceHash);
        HeldLine& held = m_lines.back();
        held.entry = true;
        held.keyViewsNothing = e.key.data() == nullptr;
        held.key = held.keyViewsNothing ? 0 : static_cast<std::size_t>(e.key.data() - facts.units.data());
        held.keyLength = e.key.size();
        held.written = static_cast<std::size_t>(e.written.data() - facts.units.data());
        held.writtenLength = e.written.size();
        held.value = m_units.size();
        held.valueLength = e.value.size();
        held.hash = e.hash;
        held.referenceHash = e.referenceHash;
        held.reference = e.reference;
        m_units.append(e.value);
        if (++m_entries == kMaxEntries) Flush();
    }
    // A U+FFFF at the start of a line ends the reading without a line.
    void Ended() {
        if (facts.number > m_told) Line();
    }
    // Tells what is held; at a file's end, and when reading fails.
    void Flush() {
        // What a listener or an insertion that throws leaves is dropped, never told twice.
        struct Emptied {
            Observed& events;
            ~Emptied() {
                events.m_lines.clear();
                events.m_units.clear();
                events.m_replaced.clear();
                events.m_entries = 0;
            }
        } emptied{*this};
        for (const HeldLine& held : m_lines) Tell(held);
    }

private:
    static constexpr std::size_t kMaxEntries = 16;
    static constexpr std::size_t kMaxLines = 64;  // comments and blank lines between them

    // A line as told, and its entry, if any, by offsets into m_units: the
    // entry's key and written text lie in the line's units, its value
    // follows them.
    struct HeldLine {
        std::size_t number;
        std::size_t units;
        std::size_t length;
        std::size_t replaced;  // where its replacement places start in m_replaced
        std::size_t replacedCount;
        bool cut;
        bool textEnded;
        bool entry = false;
        bool keyViewsNothing = false;  // a line without '=' has an empty key that views nothing
        bool reference = false;
        std::size_t key = 0;
        std::size_t keyLength = 0;
        std::size_t written = 0;
        std::size_t writtenLength = 0;
        std::size_t value = 0;
        std::size_t valueLength = 0;
        std::uint32_t hash = 0;
        std::uint32_t referenceHash = 0;
    };

    void Tell(const HeldLine& held) {
        const char16_t* line = m_units.data() + held.units;
        m_facts.number = held.number;
        m_facts.units = {line, held.length};
        m_facts.cut = held.cut;
        m_facts.textEnded = held.textEnded;
        auto places = m_replaced.begin() + static_cast<std::ptrdiff_t>(held.replaced);
        m_facts.replaced.assign(places, places + static_cast<std::ptrdiff_t>(held.replacedCount));
        m_listener.OnLine(m_facts);
        if (!held.entry) return;
        std::u16string_view key = held.keyViewsNothing ? std::u16string_view() : std::u16string_view(line + held.key, held.keyLength);
        std::u16string_view written(line + held.written, held.writtenLength);
        std::u16string_view value(m_units.data() + held.value, held.valueLength);
        CQelMSGTable::Stored stored;
        Inserted inserted =
            InsertEntry(m_table, key, held.hash, value, held.reference, held.referenceHash, m_scratch, &stored);
        CQelMSGEntryFacts told{key, written, value, {}, held.reference, inserted.added, held.reference && inserted.resolved};
        if (inserted.added) {
            told.text = stored.text;
            told.storedKey = stored.key;
        } else if (held.reference && inserted.resolved) {
            m_table.Find(value, held.referenceHash, told.text);
        } else if (held.reference) {
            told.text = m_scratch;  // the marked key, made there
        }
        m_listener.OnEntry(m_facts, told);
    }

    CQelMSGTable& m_table;
    CQelMSGLoadListener& m_listener;
    std::size_t m_told = 0;  // the last line number held
    std::vector<HeldLine> m_lines;
    std::size_t m_entries = 0;  // entries among them
    std::u16string m_units;
    std::vector<std::size_t> m_replaced;
    CQelMSGLineFacts m_facts;  // the held line being told
    std::u16string m_scratch;
};
