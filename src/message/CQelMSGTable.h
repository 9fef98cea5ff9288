// CQelMSGTable: the message table's storage. Keys and texts are packed into
// an arena of blocks that never move; an open-addressing index holds each
// key's hash and where its record starts, beside one tag byte per slot. The
// hash is seeded per table, so no file can be made to collide in every run,
// and an entry that takes another's text shares it instead of copying it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CQelMSGTable {
public:
    CQelMSGTable();
    CQelMSGTable(const CQelMSGTable&) = delete;
    CQelMSGTable& operator=(const CQelMSGTable&) = delete;

    // The key's hash under this table's seed.
    std::uint32_t Hash(std::u16string_view key) const noexcept;

    // The text of key; false when the key is not present. The view stays
    // valid until Clear, even while more entries are added.
    bool Find(std::u16string_view key, std::uint32_t hash, std::u16string_view& text) const noexcept;
    // An entry as the table holds it; both views stay valid until Clear.
    struct Stored {
        std::u16string_view key;
        std::u16string_view text;
    };

    // Adds the entry unless key is present (the first definition wins);
    // true when added, and then stored, if given, views it. text may view
    // this table's own texts.
    bool Insert(std::u16string_view key, std::uint32_t hash, std::u16string_view text, Stored* stored = nullptr);
    enum class Sharing { kAdded, kPresent, kNoTarget };
    // Adds key, unless it is present, with the text that target has now,
    // kept once for both; nothing when target is not present. stored as for Insert.
    Sharing InsertSharing(std::u16string_view key, std::uint32_t hash, std::u16string_view target,
                          std::uint32_t targetHash, Stored* stored = nullptr);
    // Starts fetching what an Insert or Find of hash soon after will read.
    void Prefetch(std::uint32_t hash) const noexcept {
        if (!m_slots) return;
        __builtin_prefetch(&m_slots[hash & m_mask]);
        __builtin_prefetch(&m_tags[hash & m_mask]);
    }
    std::size_t GetCount() const noexcept { return m_count; }
    void Clear() noexcept;
    // Every key, in unit order (unsigned 16-bit units, a prefix first).
    std::vector<std::u16string_view> SortedKeys() const;

private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t ref;  // block number << 16 | unit offset; meaningless when the tag is 0
    };

    // A byte per slot, 0 when free, else 0x80 and the hash's top seven bits.
    // The tags of a big table still fit the cache where its slots do not,
    // so most absent keys are answered without touching a slot.
    static std::uint8_t Tag(std::uint32_t hash) noexcept { return static_cast<std::uint8_t>(0x80 | hash >> 25); }
    const char16_t* Record(std::uint32_t ref) const noexcept;
    // The slot of key, or -1 when it is absent.
    std::ptrdiff_t SlotOf(std::u16string_view key, std::uint32_t hash) const noexcept;
    // The free slot for a new key, or -1 when key is present.
    std::ptrdiff_t FreeSlotFor(std::u16string_view key, std::uint32_t hash);
    // Room for a record of need units; where it starts and its reference.
    char16_t* Allocate(std::size_t need, std::uint32_t& ref);
    void Fill(std::size_t slot, std::uint32_t hash, std::uint32_t ref) noexcept;
    void GrowIndex();

    std::uint64_t m_seed;

    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    std::uint32_t m_current = 0;      // the block small records go to
    std::size_t m_currentSize = 0;    // its size in units
    std::size_t m_currentFill = 0;    // units used in it
    std::unique_ptr<Slot[]> m_slots;
    std::unique_ptr<std::uint8_t[]> m_tags;  // one per slot
    std::size_t m_mask = 0;           // slot count - 1 (slot count a power of two)
    std::size_t m_count = 0;
};
