// CQelMSGTable: arena records and the hash index.
#include "CQelMSGTable.h"

#include "AfxException.h"
#include "CString.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

namespace {

// A record is the key's length, the text's length, the key's units and the
// text's units. A length below 0x8000 takes one unit, a longer one two with
// the top bit set in the first. A record that shares another's text has the
// unit kShared in place of the text's length, then the other record's
// reference in two units, then the key; it always points at a record that
// holds its text itself.
constexpr std::size_t kFirstBlock = 1024;
constexpr std::size_t kOffsetBits = 16;
constexpr std::size_t kMaxBlock = std::size_t{1} << kOffsetBits;  // offsets inside a block fit 16 bits
constexpr std::size_t kMaxBlocks = std::size_t{1} << (32 - kOffsetBits);  // block numbers fit the rest
constexpr std::size_t kMaxLength = CString::kMaxLength;
constexpr char16_t kShared = 0xFFFF;            // never the first unit of a length

std::size_t lengthUnits(std::size_t length) noexcept { return length < 0x8000 ? 1 : 2; }

char16_t* writeLength(char16_t* p, std::size_t length) noexcept {
    if (length < 0x8000) {
        *p++ = static_cast<char16_t>(length);
    } else {
        *p++ = static_cast<char16_t>(0x8000 | (length >> 16));
        *p++ = static_cast<char16_t>(length & 0xFFFF);
    }
    return p;
}

const char16_t* readLength(const char16_t* p, std::size_t& length) noexcept {
    std::size_t first = *p++;
    if (first < 0x8000) {
        length = first;
    } else {
        length = ((first & 0x7FFF) << 16) | *p++;
    }
    return p;
}

// A record as read: its key, and either its text or the record that has it.
struct RecordView {
    std::u16string_view key;
    std::u16string_view text;
    bool shared;
    std::uint32_t owner;  // when shared
};

RecordView readRecord(const char16_t* p) noexcept {
    std::size_t keyLength = 0;
    p = readLength(p, keyLength);
    if (*p == kShared) {
        std::uint32_t owner = static_cast<std::uint32_t>(p[1]) << 16 | p[2];
        return {{p + 3, keyLength}, {}, true, owner};
    }
    std::size_t textLength = 0;
    p = readLength(p, textLength);
    return {{p, keyLength}, {p + keyLength, textLength}, false, 0};
}

std::uint64_t mix(std::uint64_t h) noexcept {
    h ^= h >> 29;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 32;
    return h;
}

// A new seed for each table, from the system's random source when it has one.
std::uint64_t newSeed(const void* table) noexcept {
    try {
        std::random_device source;
        return static_cast<std::uint64_t>(source()) << 32 ^ source();
    } catch (...) {
        auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        return mix(static_cast<std::uint64_t>(now) ^ reinterpret_cast<std::uintptr_t>(table));
    }
}

}  // namespace

CQelMSGTable::CQelMSGTable() : m_seed(newSeed(this)) {}

std::uint32_t CQelMSGTable::Hash(std::u16string_view key) const noexcept {
    const char16_t* p = key.data();
    std::size_t n = key.size();
    std::uint64_t h = m_seed ^ (n * 0xBF58476D1CE4E5B9ull);
    for (; n >= 4; n -= 4, p += 4) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    if (n > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, n * sizeof(char16_t));
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
    }
    return static_cast<std::uint32_t>(mix(h));
}

const char16_t* CQelMSGTable::Record(std::uint32_t ref) const noexcept {
    return m_blocks[ref >> kOffsetBits].get() + (ref & (kMaxBlock - 1));
}

std::ptrdiff_t CQelMSGTable::SlotOf(std::u16string_view key, std::uint32_t hash) const noexcept {
    if (m_count == 0) return -1;
    std::uint8_t tag = Tag(hash);
    for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        if (m_tags[i] == 0) return -1;
        if (m_tags[i] != tag) continue;
        const Slot& slot = m_slots[i];
        if (slot.hash != hash) continue;
        const char16_t* start = Record(slot.ref);
        // A record usually spans two cache lines: fetch the second with the first.
        __builtin_prefetch(reinterpret_cast<const char*>(start) + 64);
        if (readRecord(start).key == key) return static_cast<std::ptrdiff_t>(i);
    }
}

bool CQelMSGTable::Find(std::u16string_view key, std::uint32_t hash, std::u16string_view& text) const noexcept {
    std::ptrdiff_t slot = SlotOf(key, hash);
    if (slot < 0) return false;
    RecordView record = readRecord(Record(m_slots[slot].ref));
    text = record.shared ? readRecord(Record(record.owner)).text : record.text;
    return true;
}

std::ptrdiff_t CQelMSGTable::FreeSlotFor(std::u16string_view key, std::uint32_t hash) {
    if ((m_count + 1) * 4 > (m_slots ? m_mask + 1 : 0) * 3) GrowIndex();
    std::uint8_t tag = Tag(hash);
    std::size_t i = hash & m_mask;
    for (; m_tags[i] != 0; i = (i + 1) & m_mask) {
        const Slot& slot = m_slots[i];
        if (m_tags[i] == tag && slot.hash == hash && readRecord(Record(slot.ref)).key == key) return -1;
    }
    return static_cast<std::ptrdiff_t>(i);
}

void CQelMSGTable::Fill(std::size_t slot, std::uint32_t hash, std::uint32_t ref) noexcept {
    m_slots[slot] = {hash, ref};
    m_tags[slot] = Tag(hash);
    ++m_count;
}

bool CQelMSGTable::Insert(std::u16string_view key, std::uint32_t hash, std::u16string_view text, Stored* stored) {
    std::ptrdiff_t slot = FreeSlotFor(key, hash);
    if (slot < 0) return false;
    if (key.size() > kMaxLength || text.size() > kMaxLength) AfxThrowMemoryException();
    std::uint32_t ref = 0;
    // text may lie in an earlier record; records never move or overlap.
    char16_t* p = Allocate(lengthUnits(key.size()) + lengthUnits(text.size()) + key.size() + text.size(), ref);
    p = writeLength(p, key.size());
    p = writeLength(p, text.size());
    if (stored) stored->key = {p, key.size()};
    p = std::copy(key.begin(), key.end(), p);
    if (stored) stored->text = {p, text.size()};
    std::copy(text.begin(), text.end(), p);
    Fill(static_cast<std::size_t>(slot), hash, ref);
    return true;
}

CQelMSGTable::Sharing CQelMSGTable::InsertSharing(std::u16string_view key, std::uint32_t hash,
                                                  std::u16string_view target, std::uint32_t targetHash,
                                                  Stored* stored) {
    std::ptrdiff_t targetSlot = SlotOf(target, targetHash);
    if (targetSlot < 0) return Sharing::kNoTarget;
    RecordView owner = readRecord(Record(m_slots[targetSlot].ref));
    std::uint32_t ownerRef = owner.shared ? owner.owner : m_slots[targetSlot].ref;
    std::ptrdiff_t slot = FreeSlotFor(key, hash);  // may grow the index: targetSlot is stale from here
    if (slot < 0) return Sharing::kPresent;  // the first definition stays
    if (key.size() > kMaxLength) AfxThrowMemoryException();
    std::uint32_t ref = 0;
    char16_t* p = Allocate(lengthUnits(key.size()) + 3 + key.size(), ref);
    p = writeLength(p, key.size());
    *p++ = kShared;
    *p++ = static_cast<char16_t>(ownerRef >> 16);
    *p++ = static_cast<char16_t>(ownerRef & 0xFFFF);
    if (stored) *stored = {{p, key.size()}, readRecord(Record(ownerRef)).text};
    std::copy(key.begin(), key.end(), p);
    Fill(static_cast<std::size_t>(slot), hash, ref);
    return Sharing::kAdded;
}

char16_t* CQelMSGTable::Allocate(std::size_t need, std::uint32_t& ref) {
    bool own = need > kMaxBlock;  // too big to share a block: it gets one of its own
    if (own || m_blocks.empty() || m_currentFill + need > m_currentSize) {
        if (m_blocks.size() >= kMaxBlocks) AfxThrowMemoryException();
        std::size_t size = own ? need : std::max(need, std::min(kMaxBlock, m_currentSize ? m_currentSize * 2 : kFirstBlock));
        m_blocks.reserve(m_blocks.size() + 1);
        m_blocks.emplace_back(new char16_t[size]);
        if (!own) {
            m_current = static_cast<std::uint32_t>(m_blocks.size() - 1);
            m_currentSize = size;
            m_currentFill = 0;
        }
    }
    std::uint32_t block = own ? static_cast<std::uint32_t>(m_blocks.size() - 1) : m_current;
    std::size_t offset = own ? 0 : m_currentFill;
    if (!own) m_currentFill += need;
    ref = block << kOffsetBits | static_cast<std::uint32_t>(offset);
    return m_blocks[block].get() + offset;
}
void CQelMSGTable::GrowIndex() {
    std::size_t oldSize = m_slots ? m_mask + 1 : 0;
    std::size_t newSize = oldSize ? oldSize * 2 : 16;
    std::unique_ptr<Slot[]> slots(new Slot[newSize]);
    std::unique_ptr<std::uint8_t[]> tags(new std::uint8_t[newSize]());
    std::size_t mask = newSize - 1;
    for (std::size_t j = 0; j < oldSize; ++j) {
        const Slot& slot = m_slots[j];
        if (m_tags[j] == 0) continue;
        std::size_t i = slot.hash & mask;
        while (tags[i] != 0) i = (i + 1) & mask;
        slots[i] = slot;
        tags[i] = m_tags[j];
    }
    m_slots = std::move(slots);
    m_tags = std::move(tags);
    m_mask = mask;
}

void CQelMSGTable::Clear() noexcept {
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_current = 0;
    m_currentSize = 0;
    m_currentFill = 0;
    m_slots.reset();
    m_tags.reset();
    m_mask = 0;
    m_count = 0;
}

std::vector<std::u16string_view> CQelMSGTable::SortedKeys() const {
    std::vector<std::u16string_view> keys;
    keys.reserve(m_count);
    for (std::size_t j = 0; m_slots && j <= m_mask; ++j) {
        if (m_tags[j] != 0) keys.push_back(readRecord(Record(m_slots[j].ref)).key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}
