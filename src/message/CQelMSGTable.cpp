// CQelMSGTable: arena records and the hash index.
#include "CQelMSGTable.h"

#include "AfxException.h"

#include <algorithm>
#include <cstring>

namespace {

// A record is the key's length, the text's length, the key's units and the
// text's units. A length below 0x8000 takes one unit, a longer one two with
// the top bit set in the first.
constexpr std::size_t kFirstBlock = 1024;
constexpr std::size_t kMaxBlock = 0x10000;  // offsets inside a block fit 16 bits
constexpr std::size_t kMaxBlocks = 0xFFFF;  // block numbers fit 16 bits
constexpr std::size_t kMaxLength = 0x3FFFFFFF;  // the longest CString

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

struct RecordView {
    std::u16string_view key;
    std::u16string_view text;
};

RecordView readRecord(const char16_t* p) noexcept {
    std::size_t keyLength = 0;
    std::size_t textLength = 0;
    p = readLength(p, keyLength);
    p = readLength(p, textLength);
    return {{p, keyLength}, {p + keyLength, textLength}};
}

std::uint64_t mix(std::uint64_t h) noexcept {
    h ^= h >> 29;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 32;
    return h;
}

}  // namespace

std::uint32_t CQelMSGTable::Hash(std::u16string_view key) noexcept {
    const char16_t* p = key.data();
    std::size_t n = key.size();
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (n * 0xBF58476D1CE4E5B9ull);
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
    return m_blocks[ref >> 16].get() + (ref & 0xFFFF);
}

bool CQelMSGTable::Find(std::u16string_view key, std::uint32_t hash, std::u16string_view& text) const noexcept {
    if (m_count == 0) return false;
    std::uint8_t tag = Tag(hash);
    for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        if (m_tags[i] == 0) return false;
        if (m_tags[i] != tag) continue;
        const Slot& slot = m_slots[i];
        if (slot.hash != hash) continue;
        const char16_t* start = Record(slot.ref);
        // A record usually spans two cache lines: fetch the second with the first.
        __builtin_prefetch(reinterpret_cast<const char*>(start) + 64);
        RecordView record = readRecord(start);
        if (record.key == key) {
            text = record.text;
            return true;
        }
    }
}

bool CQelMSGTable::Insert(std::u16string_view key, std::uint32_t hash, std::u16string_view text) {
    if ((m_count + 1) * 4 > (m_slots ? m_mask + 1 : 0) * 3) GrowIndex();
    std::uint8_t tag = Tag(hash);
    std::size_t i = hash & m_mask;
    for (; m_tags[i] != 0; i = (i + 1) & m_mask) {
        const Slot& slot = m_slots[i];
        if (m_tags[i] == tag && slot.hash == hash && readRecord(Record(slot.ref)).key == key) return false;
    }
    std::uint32_t ref = Append(key, text);
    m_slots[i] = {hash, ref};
    m_tags[i] = tag;
    ++m_count;
    return true;
}

std::uint32_t CQelMSGTable::Append(std::u16string_view key, std::u16string_view text) {
    if (key.size() > kMaxLength || text.size() > kMaxLength) AfxThrowMemoryException();
    std::size_t need = lengthUnits(key.size()) + lengthUnits(text.size()) + key.size() + text.size();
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
    // text may lie in an earlier record; records never move or overlap.
    char16_t* p = m_blocks[block].get() + offset;
    p = writeLength(p, key.size());
    p = writeLength(p, text.size());
    p = std::copy(key.begin(), key.end(), p);
    std::copy(text.begin(), text.end(), p);
    if (!own) m_currentFill += need;
    return block << 16 | static_cast<std::uint32_t>(offset);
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
