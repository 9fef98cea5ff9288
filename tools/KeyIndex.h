// The entry numbers of unique keys, found by a hash of the commands' own,
// keyed in each run so that no file can make its keys collide, in open
// addressing: a search costs a probe or two, and the keys stay where their
// owner keeps them (KeyOf gives an entry's key).
#pragma once

#include "MessageFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ilanguage {

template <class KeyOf>
class KeyIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    explicit KeyIndex(KeyOf keyOf) : m_keyOf(keyOf) {}

    // Room for count keys, so that adding them never grows the index.
    void Reserve(std::size_t count) {
        if (2 * count > m_slots.size()) Resize(2 * count);
    }
    // entry's key is not here yet.
    void Add(std::size_t entry) {
        if (2 * (m_count + 1) > m_slots.size()) Resize(2 * (m_count + 1));
        Place(entry, Hash(m_keyOf(entry)));
        ++m_count;
    }
    std::size_t Find(std::u16string_view key) const {
        if (m_slots.empty()) return kNone;
        std::uint64_t h = Hash(key);
        std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = h & mask; m_slots[at].entry != 0; at = (at + 1) & mask) {
            const Slot& slot = m_slots[at];
            if (slot.high == static_cast<std::uint32_t>(h >> 32) && m_keyOf(slot.entry - 1) == key)
                return slot.entry - 1;
        }
        return kNone;
    }

private:
    struct Slot {
        std::uint32_t high = 0;   // the hash's top half, so that a probe reads a key only when they agree
        std::uint32_t entry = 0;  // the entry's number + 1; 0 when free
    };

    std::uint64_t Hash(std::u16string_view key) const { return qelmsg::HashUnits(key, qelmsg::ProcessHashKey()); }
    void Place(std::size_t entry, std::uint64_t h) {
        std::size_t mask = m_slots.size() - 1;
        std::size_t at = h & mask;
        while (m_slots[at].entry != 0) at = (at + 1) & mask;
        m_slots[at] = {static_cast<std::uint32_t>(h >> 32), static_cast<std::uint32_t>(entry + 1)};
    }
    // At least slots slots, a power of two; the keys held are placed again.
    void Resize(std::size_t slots) {
        std::size_t size = 16;
        while (size < slots) size *= 2;
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(size, Slot{});
        for (const Slot& slot : old) {
            if (slot.entry != 0) Place(slot.entry - 1, Hash(m_keyOf(slot.entry - 1)));
        }
    }

    KeyOf m_keyOf;
    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

}  // namespace ilanguage
