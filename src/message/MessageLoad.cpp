// MessageLoad: a message file read in pieces into one buffer of units that
// the table keeps, each piece cut into lines just after it is read, while
// it is still in the cache. Keys and texts stay where they were read; the
// escapes of a text are undone where it stands.
#include "MessageLoad.h"

#include "AfxException.h"
#include "Fail.h"
#include "LastError.h"
#include "CQelMSGTable.h"
#include "MessageDecoding.h"
#include "MessageSyntax.h"
#include "UnitBuffer.h"
#include "UnitReader.h"

#include <algorithm>
#include <cstring>
#include <memory_resource>
#include <optional>

namespace qelmsg {
namespace {

// Room past the size the file had when opened, so that its end is read
// without a buffer more.
constexpr std::size_t kSlack = 64;
constexpr std::size_t kMinUnits = 1024;
// Lines of real files run to some 60 units: room is made for an entry every
// 48 units; a file of shorter lines only grows what was made.
constexpr std::size_t kUnitsPerLine = 48;

class Loading {
public:
    Loading(CQelMSGTable& table, CQelMSGLoadListener* listener) : m_table(table), m_listener(listener) {}
    void File(const CString& path);

private:
    std::size_t FirstCapacity() const noexcept;
    // Readies m_pending for a file of about units units.
    void SortByPartition(std::size_t units);
    // A buffer of capacity units, with the line not yet read whole moved into it.
    void NewBuffer(std::size_t capacity);
    void Grow() { NewBuffer(std::max({m_capacity * 2, (m_fill - m_scanner->Position()) * 2, kMinUnits})); }
    void Read();
    // Cuts what was read into lines, and takes each.
    void Scan();
    void Take(const ScannedLine& line);
    void Tell(const ScannedLine& line);
    // The text of a quoted line, its escapes undone.
    std::u16string_view Text(const ScannedLine& line);
    // Whether units follow a U+FFFF at at, which the reading then never sees.
    bool TextGoesOn(std::size_t at);
    std::vector<std::size_t>& ReplacedIn(const ScannedLine& line);
    void Commit();
    // The last buffer cut to what it holds, for a decoded file whose units
    // took less room than its bytes.
    void Shrink() noexcept;

    std::u16string_view Units(std::size_t at, std::size_t length) const noexcept { return {m_units + at, length}; }

    CQelMSGTable& m_table;
    CQelMSGLoadListener* m_listener;
    UnitReader m_reader;
    std::vector<CQelMSGTable::Buffer> m_buffers;
    std::vector<std::u16string_view> m_pieces;  // each buffer's lines, in file order
    char16_t* m_units = nullptr;                // the last buffer
    std::size_t m_capacity = 0;
    std::size_t m_fill = 0;
    std::optional<LineScanner> m_scanner;
    // The entries read, by the table's partition, so that the table takes
    // one partition at a time; in one block of their own made for the file's
    // size, which goes back whole (to the system, for a block this large)
    // when the file is in, instead of staying in the heap's pages.
    std::optional<std::pmr::monotonic_buffer_resource> m_staging;
    CQelMSGTable::PendingPartitions m_pending;
    unsigned m_partitionBits = 0;
    std::uint32_t m_entries = 0;
    std::size_t m_added = 0;  // entries the table took from this file
    // For a listener.
    CQelMSGLineFacts m_facts;
    std::unique_ptr<Replacements> m_replaced;
    std::size_t m_replacedNext = 0;  // the first of m_replaced not yet passed
    std::u16string m_lineCopy;       // a line as read, while its text is undone in place
    std::u16string m_marked;
};

void Loading::File(const CString& path) {
    if (!m_reader.Open(path)) {
        if (m_listener) m_listener->OnFileSkipped(path, GetLastError());
        return;
    }
    bool decoded = m_reader.Encoding() == TEXT_ENCODING_UTF8 || m_reader.Encoding() == TEXT_ENCODING_UTF32BE;
    if (m_listener && decoded) m_replaced = std::make_unique<Replacements>();
    if (m_listener) m_listener->OnFileStarted(path);
    try {
        std::size_t capacity = FirstCapacity();
        if (m_listener) {
            m_table.Prepare(capacity / kUnitsPerLine);
        } else {
            SortByPartition(capacity);
        }
        NewBuffer(capacity);
        do {
            Read();
            Scan();
        } while (!m_reader.Done() && !m_scanner->Ended());
    } catch (...) {
        // What was read before the failure stays in the table.
        Commit();
        throw;
    }
    Commit();
}

std::size_t Loading::FirstCapacity() const noexcept {
    return static_cast<std::size_t>(std::min<std::uint64_t>(m_reader.MostUnits(), SIZE_MAX / 4)) + kSlack;
}

void Loading::SortByPartition(std::size_t units) {
    std::size_t entries = units / kUnitsPerLine;
    m_partitionBits = m_table.PartitionBitsFor(entries);
    std::size_t parts = std::size_t{1} << m_partitionBits;
    std::size_t each = entries / parts + entries / parts / 4 + 16;
    // From operator new, whatever default resource a host has set.
    m_staging.emplace(parts * each * sizeof(CQelMSGTable::Pending) + 4096, std::pmr::new_delete_resource());
    m_pending.clear();
    m_pending.reserve(parts);
    for (std::size_t p = 0; p < parts; ++p) {
        m_pending.emplace_back(&*m_staging);
        m_pending.back().reserve(each);
    }
}

void Loading::NewBuffer(std::size_t capacity) {
    std::size_t from = m_scanner ? m_scanner->Position() : 0;
    std::size_t keep = m_fill - from;
    // A spare a little larger does as well, as long as Shrink would not cut it.
    CQelMSGTable::Buffer fresh = m_table.TakeSpareBuffer(capacity, capacity + capacity / 8 + kMinUnits);
    if (!fresh.units) fresh = {qelsys::AllocateUnitBuffer(capacity), capacity};
    if (m_units) std::memcpy(fresh.units.get(), m_units + from, keep * sizeof(char16_t));
    m_buffers.reserve(m_buffers.size() + 1);
    m_pieces.reserve(m_pieces.size() + 1);
    // The table's room to keep every buffer, made before entries view them.
    m_table.ReserveKept(m_buffers.size() + 1);
    if (m_units && from == 0) {
        // No line was read whole from the last one: nothing views it.
        m_buffers.back() = std::move(fresh);
    } else {
        if (m_units) m_pieces.back() = Units(0, from);
        m_buffers.push_back(std::move(fresh));
        m_pieces.emplace_back();
    }
    m_units = m_buffers.back().units.get();
    m_capacity = m_buffers.back().capacity;
    m_fill = keep;
    m_scanner.emplace(m_units);
    if (m_replaced) {
        std::vector<std::uint64_t>& at = m_replaced->at;
        at.erase(at.begin(), std::lower_bound(at.begin(), at.end(), from));
        for (std::uint64_t& place : at) place -= from;
        m_replacedNext = 0;
    }
}

void Loading::Read() {
    if (m_capacity - m_fill < m_reader.LeastRoom()) Grow();
    if (m_replaced) m_replaced->units = m_units;
    m_fill += m_reader.Read(m_units + m_fill, m_capacity - m_fill, m_replaced.get());
}

void Loading::Scan() {
    if (m_reader.Failed()) {
        // A read error cut the last line short: it is not the file's last line.
        std::size_t from = m_scanner->Position();
        std::size_t feed = Units(from, m_fill - from).rfind(u'\n');
        m_fill = feed == std::u16string_view::npos ? from : from + feed + 1;
    }
    m_scanner->Extend(m_fill, m_reader.Done());
    ScannedLine line;
    while (m_scanner->Next(line)) {
        if (m_listener) {
            Tell(line);
        } else {
            Take(line);
        }
    }
}

// A key or text longer than a CString can hold could never be returned.
void checkLengths(const ScannedLine& line) {
    auto limit = static_cast<std::size_t>(CString::kMaxLength);
    if (line.keyLength > limit || line.textLength > limit) AfxThrowMemoryException();
}

std::u16string_view Loading::Text(const ScannedLine& line) {
    std::u16string_view written = Units(line.text, line.textLength);
    if (!line.escaped) return written;
    // A key after "/**/" may share units with the text: it is left as it is.
    bool sharesKey = line.text < line.key + line.keyLength && line.key < line.text + line.textLength;
    char16_t* out = sharesKey ? m_table.Allocate(line.textLength) : m_units + line.text;
    return {out, Unescape(written, out)};
}

void Loading::Take(const ScannedLine& line) {
    if (!line.IsEntry()) return;
    checkLengths(line);
    std::u16string_view key = Units(line.key, line.keyLength);
    std::u16string_view text = line.reference ? Units(line.text, line.textLength) : Text(line);
    if (m_entries == UINT32_MAX) AfxThrowMemoryException();
    std::uint64_t hash = m_table.Hash(key);
    m_pending[CQelMSGTable::PartitionIndex(hash, m_partitionBits)].push_back(
        {key.data(), text.data(), static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(text.size()), hash,
         m_entries++, line.reference});
}

bool Loading::TextGoesOn(std::size_t at) { return at + 1 < m_fill || m_reader.MoreBytes(); }

std::vector<std::size_t>& Loading::ReplacedIn(const ScannedLine& line) {
    m_facts.replaced.clear();
    if (!m_replaced) return m_facts.replaced;
    std::vector<std::uint64_t>& at = m_replaced->at;
    std::size_t i = m_replacedNext;
    for (; i < at.size() && at[i] < line.next; ++i) {
        if (at[i] >= line.start && at[i] < line.start + line.length) m_facts.replaced.push_back(at[i] - line.start);
    }
    m_replacedNext = i;
    if (i > 4096 && i * 2 > at.size()) {
        at.erase(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(i));
        m_replacedNext = 0;
    }
    return m_facts.replaced;
}

void Loading::Tell(const ScannedLine& line) {
    // A U+FFFF at the start of a line is told, on an empty line, only when
    // the file goes on after it.
    bool textEnded = line.endsText && TextGoesOn(line.next);
    if (line.endsText && line.length == 0 && !line.cut && !textEnded) return;
    m_facts.number += 1;
    m_facts.form = line.form;
    // The entry's slot is fetched while the listener is told of its line.
    std::u16string_view stored = Units(line.key, line.keyLength);
    std::uint64_t hash = line.IsEntry() ? m_table.Hash(stored) : 0;
    if (line.IsEntry()) m_table.Prefetch(hash);
    m_facts.units = Units(line.start, line.length);
    // The listener sees the line as read, while its text is undone in place.
    if (line.escaped) m_facts.units = m_lineCopy.assign(m_facts.units);
    const char16_t* shown = m_facts.units.data();
    m_facts.cut = line.cut;
    m_facts.textEnded = textEnded;
    ReplacedIn(line);
    m_listener->OnLine(m_facts);
    if (!line.IsEntry()) return;
    checkLengths(line);
    std::u16string_view key(shown + (line.key - line.start), line.keyLength);
    std::u16string_view written(shown + (line.text - line.start), line.textLength);

    CQelMSGEntryFacts told{key, written, {}, {}, line.reference, false, false};
    if (line.reference) {
        CQelMSGTable::Added added = m_table.AddOneReference(stored, hash, Units(line.text, line.textLength));
        m_added += added.added;
        told.added = added.added;
        told.resolved = added.resolved;
        if (added.added || added.resolved) {
            told.text = added.text;
        } else {
            told.text = m_marked.assign(written).append(kUnregistered);
        }
        if (added.added) told.storedKey = added.key;
    } else {
        std::u16string_view text = Text(line);
        CQelMSGTable::Added added = m_table.AddOne(stored, hash, text);
        m_added += added.added;
        told.added = added.added;
        told.text = added.added ? added.text : text;
        if (added.added) told.storedKey = added.key;
    }
    m_listener->OnEntry(m_facts, told);
}

void Loading::Commit() {
    if (m_units) m_pieces.back() = Units(0, m_fill);
    if (!m_listener && m_entries > 0) {
        Shrink();
        m_added = m_table.AddFile(m_pending, m_partitionBits, m_pieces, &*m_staging);
    }
    // Only what added an entry is kept: a file loaded again costs nothing.
    if (m_added == 0) return;
    for (CQelMSGTable::Buffer& buffer : m_buffers) m_table.Keep(std::move(buffer));
    m_buffers.clear();
}

void Loading::Shrink() noexcept {
    if (m_capacity - m_fill <= m_fill / 8 + kMinUnits) return;
    char16_t* old = m_units;
    qelsys::CUnitBuffer cut;
    try {
        cut = qelsys::AllocateUnitBuffer(m_fill);
    } catch (...) {
        return;  // the larger buffer does as well
    }
    std::memcpy(cut.get(), old, m_fill * sizeof(char16_t));
    auto moved = [&](const char16_t*& p) {
        if (p >= old && p <= old + m_fill) p = cut.get() + (p - old);
    };
    for (auto& part : m_pending) {
        for (CQelMSGTable::Pending& e : part) {
            moved(e.key);
            moved(e.text);
        }
    }
    m_units = cut.get();
    m_buffers.back() = {std::move(cut), m_fill};
    m_pieces.back() = Units(0, m_fill);
    m_capacity = m_fill;
}

}  // namespace

void LoadMessageFile(CQelMSGTable& table, const CString& path, CQelMSGLoadListener* listener) {
    Loading loading(table, listener);
    loading.File(path);
}

}  // namespace qelmsg
