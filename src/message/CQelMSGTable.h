// CQelMSGTable: the message table's storage. Keys and texts are packed into
// an arena of blocks that never move; an open-addressing index holds each
// key's hash and where its record starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CQelMSGTable {
public:
    CQelMSGTable() = default;
    CQelMSGTable(const CQelMSGTable&) = delete;
    CQelMSGTable& operator=(const CQelMSGTable&) = delete;

    static std::uint32_t Hash(std::u16string_view key) noexcept;

    // The text of key; false when the key is not present. The view stays
    // valid until Clear, even while more entries are added.
    bool Find(std::u16string_view key, std::uint32_t hash, std::u16string_view& text) const noexcept;
    // Adds the entry unless key is present (the first definition wins);
    // true when added. text may view this table's own texts.
    bool Insert(std::u16string_view key, std::uint32_t hash, std::u16string_view text);
    // Starts fetching what an Insert or Find of hash soon after will read.
    void Prefetch(std::uint32_t hash) const noexcept {
        if (!m_slots) return;
        __builtin_prefetch(&m_slots[hash & m_mask]);
        __builtin_prefetch(&m_filter[FilterWord(hash)]);
    }
    std::size_t GetCount() const noexcept { return m_count; }
    void Clear() noexcept;
    // Every key, in unit order (unsigned 16-bit units, a prefix first).
    std::vector<std::u16string_view> SortedKeys() const;

private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t ref;  // block number << 16 | unit offset; kEmpty when free
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    const char16_t* Record(std::uint32_t ref) const noexcept;
    std::uint32_t Append(std::u16string_view key, std::u16string_view text);
    void GrowIndex();
    std::size_t FilterWord(std::uint32_t hash) const noexcept;
    static std::uint64_t FilterBits(std::uint32_t hash) noexcept;

    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    std::uint32_t m_current = 0;      // the block small records go to
    std::size_t m_currentSize = 0;    // its size in units
    std::size_t m_currentFill = 0;    // units used in it
    std::unique_ptr<Slot[]> m_slots;
    std::size_t m_mask = 0;           // slot count - 1 (slot count a power of two)
    std::size_t m_count = 0;
    std::unique_ptr<std::uint64_t[]> m_filter;  // a Bloom filter over the keys, one word a key
    std::size_t m_filterMask = 0;               // word count - 1
};
