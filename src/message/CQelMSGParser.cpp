// CQelMSGParser: the file list, loading message files line by line into the
// table, and lookups.
#include "CQelMSGParser.h"

#include "CQelMSGFileCtrl.h"
#include "CQelMSGTable.h"
#include "CodePage.h"
#include "Scans.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::u16string_view kUnregistered = u" : 미등록 문자열";
constexpr std::u16string_view kMarker = u"/**/";

// Position of the first unit equal to a or b, or npos.
std::size_t positionOf(std::u16string_view text, char16_t a, char16_t b) noexcept {
    const char16_t* end = text.data() + text.size();
    const char16_t* hit = FindUnit(text.data(), end, a, b);
    return hit == end ? std::u16string_view::npos : static_cast<std::size_t>(hit - text.data());
}

std::size_t positionOf(std::u16string_view text, char16_t a) noexcept { return positionOf(text, a, a); }

bool isBlankOrComment(std::u16string_view line) noexcept {
    return line.empty() || line[0] == u';' || (line.size() >= 2 && line[0] == u'/' && line[1] == u'/');
}

// One left-to-right pass: \\ \n \t \r and "" are the escapes; any other
// backslash or quote stays. Returns text itself when it holds none.
std::u16string_view unescaped(std::u16string_view text, std::u16string& scratch) {
    std::size_t first = positionOf(text, u'\\', u'"');
    if (first == std::u16string_view::npos) return text;
    scratch.assign(text.substr(0, first));
    for (std::size_t i = first; i < text.size(); ++i) {
        char16_t c = text[i];
        char16_t next = i + 1 < text.size() ? text[i + 1] : 0;
        if (c == u'\\' && (next == u'\\' || next == u'n' || next == u't' || next == u'r')) {
            scratch.push_back(next == u'n' ? u'\n' : next == u't' ? u'\t' : next == u'r' ? u'\r' : u'\\');
            ++i;
        } else if (c == u'"' && next == u'"') {
            scratch.push_back(u'"');
            ++i;
        } else {
            scratch.push_back(c);
        }
    }
    return scratch;
}

// key followed by " : 미등록 문자열", built in one allocation.
CString markedKey(std::u16string_view key) {
    CString out;
    int length = static_cast<int>(key.size() + kUnregistered.size());
    WCHAR* buffer = out.GetBuffer(length);
    std::copy(key.begin(), key.end(), buffer);
    std::copy(kUnregistered.begin(), kUnregistered.end(), buffer + key.size());
    out.ReleaseBuffer(length);
    return out;
}

struct Inserted {
    bool added;     // false: the key was there, with its first text
    bool resolved;  // a reference whose key was there
};

// Adds one entry as a line-by-line reading does: a reference takes the text
// its key has now, or the marked key when that is not defined. stored, if
// given, views an added entry in the table.
Inserted insertEntry(CQelMSGTable& table, std::u16string_view key, std::uint32_t hash, std::u16string_view value,
                     bool reference, std::uint32_t referenceHash, std::u16string& scratch,
                     CQelMSGTable::Stored* stored = nullptr) {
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
// at a time. They are inserted in file order, each reference resolved then,
// so the table is the one a line-by-line reading gives.
class PendingEntries {
public:
    static constexpr std::size_t kCapacity = 16;

    bool IsFull() const noexcept { return m_count == kCapacity; }

    // Copies key and value, which view the reader's buffer. referenceHash is
    // the hash of value when value names a key (reference), else unused.
    void Add(std::u16string_view key, std::uint32_t hash, std::u16string_view value, bool reference,
             std::uint32_t referenceHash) {
        std::size_t keyAt = m_units.size();
        m_units.append(key).append(value);
        m_entries[m_count++] = {keyAt, key.size(), value.size(), hash, referenceHash, reference};
    }

    // Inserts every entry in order and empties the list.
    void InsertInto(CQelMSGTable& table, std::u16string& scratch) {
        for (std::size_t i = 0; i < m_count; ++i) {
            const Entry& e = m_entries[i];
            std::u16string_view key(m_units.data() + e.key, e.keyLength);
            std::u16string_view value(m_units.data() + e.key + e.keyLength, e.valueLength);
            insertEntry(table, key, e.hash, value, e.reference, e.referenceHash, scratch);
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
struct Unobserved {
    static constexpr bool kListening = false;
    void Skipped(const CString&, DWORD) {}
    void Started(const CString&) {}
    void Line() {}
    void Ended() {}
};

// Load with a listener: each line's facts gathered and told, each entry
// inserted at once so that its outcome is told in file order.
struct Observed {
    static constexpr bool kListening = true;
    CQelMSGLoadListener& listener;
    CQelMSGLineFacts facts;
    std::size_t told = 0;  // the last line number told

    void Skipped(const CString& path, DWORD code) { listener.OnFileSkipped(path, code); }
    void Started(const CString& path) {
        told = 0;
        listener.OnFileStarted(path);
    }
    void Line() {
        told = facts.number;
        listener.OnLine(facts);
    }
    // A U+FFFF at the start of a line ends the reading without a line.
    void Ended() {
        if (facts.number > told) Line();
    }
};

}  // namespace

CQelMSGParser::CQelMSGParser() : m_mapMessage(std::make_unique<CQelMSGTable>()) {}

CQelMSGParser::~CQelMSGParser() { Clear(); }

void CQelMSGParser::AddPath(const WCHAR* path) {
    CString candidate(path);
    for (const CString& known : m_vecFilePath) {
        if (known.Compare(candidate) == 0) return;
    }
    m_vecFilePath.push_back(candidate);
}

void CQelMSGParser::Clear() {
    m_mapMessage->Clear();
    m_vecFilePath.clear();
}

CQelMSGLoadListener::~CQelMSGLoadListener() = default;
void CQelMSGLoadListener::OnFileSkipped(const CString&, DWORD) {}
void CQelMSGLoadListener::OnFileStarted(const CString&) {}
void CQelMSGLoadListener::OnLine(const CQelMSGLineFacts&) {}
void CQelMSGLoadListener::OnEntry(const CQelMSGLineFacts&, const CQelMSGEntryFacts&) {}

bool CQelMSGParser::Load() {
    Unobserved events;
    return LoadAll(events);
}

bool CQelMSGParser::Load(CQelMSGLoadListener& listener) {
    Observed events{listener, {}, 0};
    return LoadAll(events);
}

template <class Events>
bool CQelMSGParser::LoadAll(Events& events) {
    m_arrDupString.RemoveAll();
    std::size_t count = m_vecFilePath.size();
    for (std::size_t i = 0; i < count; ++i) {
        CString path = m_vecFilePath[i];
        // A file that fails in any way is left where it failed; the next is read.
        try {
            LoadFile(path, events);
        } catch (...) {
        }
    }
    return true;
}

template <class Events>
void CQelMSGParser::LoadFile(const CString& path, Events& events) {
    CQelMSGTextStream stream;
    if (!stream.Open(path)) return events.Skipped(path, GetLastError());
    if constexpr (Events::kListening) stream.Observe(&events.facts);
    events.Started(path);
    std::u16string scratch;
    PendingEntries pending;
    std::u16string_view line;
    std::u16string_view key;
    std::u16string_view value;
    std::u16string_view written;
    try {
        while (stream.ReadLine(line)) {
            events.Line();
            line = CString::TrimmedView(line);
            if (isBlankOrComment(line)) continue;
            bool reference = DivideOrGetString(line, key, value, written, scratch);
            std::uint32_t hash = m_mapMessage->Hash(key);
            std::uint32_t referenceHash = reference ? m_mapMessage->Hash(value) : 0;
            if constexpr (Events::kListening) {
                CQelMSGTable::Stored stored;
                Inserted inserted =
                    insertEntry(*m_mapMessage, key, hash, value, reference, referenceHash, scratch, &stored);
                CQelMSGEntryFacts entry{key, written, value, {}, reference, inserted.added,
                                        reference && inserted.resolved};
                if (inserted.added) {
                    entry.text = stored.text;
                    entry.storedKey = stored.key;
                } else if (reference && inserted.resolved) {
                    m_mapMessage->Find(value, referenceHash, entry.text);
                } else if (reference) {
                    entry.text = scratch;  // the marked key, made there
                }
                events.listener.OnEntry(events.facts, entry);
                continue;
            }
            m_mapMessage->Prefetch(hash);
            if (reference) m_mapMessage->Prefetch(referenceHash);
            pending.Add(key, hash, value, reference, referenceHash);
            if (pending.IsFull()) pending.InsertInto(*m_mapMessage, scratch);
        }
        events.Ended();
    } catch (...) {
        // What was read before the failure stays in the table.
        pending.InsertInto(*m_mapMessage, scratch);
        throw;
    }
    pending.InsertInto(*m_mapMessage, scratch);
}

bool CQelMSGParser::DivideOrGetString(std::u16string_view line, std::u16string_view& key,
                                      std::u16string_view& value, std::u16string_view& written,
                                      std::u16string& scratch) {
    std::size_t equals = positionOf(line, u'=');
    std::u16string_view keyPart = equals == std::u16string_view::npos ? std::u16string_view() : line.substr(0, equals);
    std::size_t marker = positionOf(keyPart, u'/') == std::u16string_view::npos ? std::u16string_view::npos : keyPart.find(kMarker);
    key = CString::TrimmedView(marker == std::u16string_view::npos ? keyPart : keyPart.substr(marker + kMarker.size()));

    // The value part starts one past the key's length, counted from the
    // start of the line, whatever stood there.
    std::u16string_view valuePart = line.substr(std::min(key.size() + 1, line.size()));
    std::size_t quote = positionOf(valuePart, u'"');
    if (quote != std::u16string_view::npos) {
        // Between the first quote and the last unit, which is dropped whatever it is.
        std::u16string_view text = valuePart.substr(quote + 1, 0);
        if (valuePart.size() >= quote + 2) text = valuePart.substr(quote + 1, valuePart.size() - quote - 2);
        written = text;
        value = unescaped(text, scratch);
        return false;
    }
    std::size_t reference = positionOf(valuePart, u'=');
    value = CString::TrimmedView(reference == std::u16string_view::npos ? valuePart : valuePart.substr(reference + 1));
    written = value;
    return true;
}

CQelMSGTextStream& CQelMSGParser::GetLine(CQelMSGTextStream& stream, CString& line) {
    std::u16string_view units;
    stream.ReadLine(units);
    line = CString(units);
    return stream;
}

CString CQelMSGParser::GetValue(const CString& key) { return LookUp(key.View()); }

CString CQelMSGParser::LookUp(std::u16string_view key) {
    std::u16string_view text;
    if (m_mapMessage->Find(key, m_mapMessage->Hash(key), text)) {
        return CString(text.data(), static_cast<int>(text.size()));
    }
    return markedKey(key);
}

bool CQelMSGParser::IsEmptyMap() { return m_mapMessage->GetCount() == 0; }

void CQelMSGParser::GetKeys(CStringArray& keys) {
    std::vector<std::u16string_view> sorted = m_mapMessage->SortedKeys();
    // Sized once: the array's own growth moves every element again each
    // 1024 more, which is quadratic in a table of a million keys.
    int start = keys.GetSize();
    keys.SetSize(start + static_cast<int>(sorted.size()));
    for (std::size_t i = 0; i < sorted.size(); ++i) keys[start + static_cast<int>(i)] = CString(sorted[i]);
}
