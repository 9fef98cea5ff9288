// CQelMSGTable: the message table's storage. Keys and texts stay in the
// units of the files they were read from, which the table keeps until
// Clear and never moves; only texts whose escapes could not be undone where
// they stand, and the texts a listener is shown made, go to an arena. The
// index is split by hash into partitions, each an open-addressing table of
// 16-slot groups with a tag byte a slot, so that a whole file's entries are
// indexed one partition at a time while it sits in the cache. The hash is
// keyed, so no file can be made whose keys collide.
#pragma once

#include "MessageSyntax.h"
#include "UnitBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string_view>
#include <vector>

class CQelMSGTable {
public:
    CQelMSGTable();
    CQelMSGTable(const CQelMSGTable&) = delete;
    CQelMSGTable& operator=(const CQelMSGTable&) = delete;

    // The key's hash under the process's hash key.
    std::uint64_t Hash(std::u16string_view key) const noexcept;

    // A key's text as the table holds it: either the text, or, for a
    // reference to a key nothing defined, that key, which the text is
    // followed by the unregistered marker.
    struct Text {
        std::u16string_view units;
        bool marked = false;
    };
    bool Find(std::u16string_view key, std::uint64_t hash, Text& text) const noexcept;

    // One entry of a file; index counts the file's entries in file order.
    // A reference's text is the key it names.
    struct Pending {
        const char16_t* key;
        const char16_t* text;
        std::uint32_t keyLength;
        std::uint32_t textLength;
        std::uint64_t hash;
        std::uint32_t index;
        bool reference;
    };
    // A file's entries by partition, as a reader gathers them: in storage of
    // the reader's own, which it hands back whole when the file is in.
    using PendingPartitions = std::vector<std::pmr::vector<Pending>>;
    // How many bits of the hash choose a partition once more entries are
    // added; a reader sorts a file's entries by them as it reads.
    unsigned PartitionBitsFor(std::size_t more) const noexcept;
    static std::size_t PartitionIndex(std::uint64_t hash, unsigned bits) noexcept {
        return bits == 0 ? 0 : static_cast<std::size_t>(hash >> (64 - bits));
    }
    // Adds a whole file's entries, sorted by the partition bits given, as a
    // line-by-line reading would: the first definition wins, also against
    // what the table holds, and a reference takes the text its key has at
    // that point. units: where the file's units are, in file order, so that
    // the order of two keys is known. What the adding needs for a while
    // comes from scratch, the reader's staging. Returns how many entries
    // were added; nothing is added when it throws.
    std::size_t AddFile(const PendingPartitions& byPartition, unsigned bits,
                        const std::vector<std::u16string_view>& units, std::pmr::memory_resource* scratch);

    // One entry at a time, for a listener told of each: added false when the
    // key was there. The views stay valid until Clear.
    struct Added {
        bool added = false;
        bool resolved = false;  // a reference whose key was there
        std::u16string_view key;
        std::u16string_view text;  // what the table holds for it now, the marker made
    };
    Added AddOne(std::u16string_view key, std::uint64_t hash, std::u16string_view text);
    // Makes room in an empty table for about more entries added one at a
    // time, so that the index is not built again and again as they come.
    void Prepare(std::size_t more);
    // Starts fetching the first group a search of hash reads.
    void Prefetch(std::uint64_t hash) const noexcept;
    Added AddOneReference(std::u16string_view key, std::uint64_t hash, std::u16string_view target);

    // A buffer of units and how many it has room for.
    struct Buffer {
        qelsys::CUnitBuffer units;
        std::size_t capacity = 0;
    };
    // Keeps the units a file was read into (texts and keys view them)
    // until Clear. Room for them is made first, before anything is read
    // into them, so that keeping them cannot fail once entries view them.
    void ReserveKept(std::size_t more);
    void Keep(Buffer units) noexcept {
        // Within the room made: push_back does not allocate.
        m_units.push_back(std::move(units));
    }
    // What Clear emptied stays for the next Load, which would otherwise
    // have the system provide every page again: a buffer with room for at
    // least least units and at most most, if one was kept (else none).
    Buffer TakeSpareBuffer(std::size_t least, std::size_t most) noexcept;
    // Gives back what the Load did not take.
    void DropSpares() noexcept;
    // Room for units that live until Clear and never move.
    char16_t* Allocate(std::size_t units);

    std::size_t GetCount() const noexcept { return m_count; }
    void Clear() noexcept;
    // Every key, in unit order (unsigned 16-bit units, a prefix first).
    std::vector<std::u16string_view> SortedKeys() const;

private:
    static constexpr std::size_t kGroup = 16;
    // A key or a text in 64 bits: where it starts and its length; when the
    // length does not fit (kLong) the rest indexes m_long. Bit 0 (a unit
    // is two bytes) marks a text followed by the unregistered marker.
    struct Slot {
        std::uint64_t key;
        std::uint64_t text;
    };
    struct Partition {
        std::unique_ptr<std::uint8_t[]> tags;  // 0 for a free slot
        std::unique_ptr<Slot[]> slots;
        std::uint32_t groups = 0;
        std::uint32_t count = 0;
    };
    struct Span {
        const char16_t* units;
        std::size_t length;
    };

    std::uint64_t Pack(const char16_t* units, std::size_t length, bool marked);
    std::u16string_view Unpack(std::uint64_t packed) const noexcept;
    static bool IsMarked(std::uint64_t packed) noexcept { return packed & 1; }
    static bool IsPending(std::uint64_t packed) noexcept;
    Partition& PartitionOf(std::uint64_t hash) noexcept { return m_partitions[PartitionIndex(hash, m_partitionBits)]; }
    const Slot* SlotOf(std::u16string_view key, std::uint64_t hash) const noexcept;
    // The slot of key in part, or a free one to put it in (found false).
    Slot* Place(Partition& part, std::u16string_view key, std::uint64_t hash, bool& found) noexcept;
    // Makes room in part for count entries in all, moving those it holds.
    void Reserve(Partition& part, std::size_t count);
    // An index of groups groups, from a spare of Clear's if one is near that size.
    Partition NewIndex(std::uint32_t groups);
    // Splits the index into 2^bits partitions.
    void Repartition(unsigned bits);
    // Where a reference may take its text from; what it holds when nothing is.
    std::uint64_t ResolvedText(std::u16string_view target, std::uint64_t targetHash, const char16_t* before,
                               const std::vector<std::u16string_view>& units, bool& resolved);
    Added Stored(const Slot& slot, bool added, bool resolved);
    // key and the unregistered marker, in the arena.
    std::u16string_view MarkedCopy(std::u16string_view key);

    qelmsg::HashKey m_key;
    std::vector<Partition> m_partitions;
    unsigned m_partitionBits = 0;
    std::size_t m_count = 0;
    std::vector<Span> m_long;
    std::vector<Buffer> m_units;  // the files' units
    // Clear's leftovers until the next Load ends; each list has the room of
    // the one it is filled from, so that Clear never allocates.
    std::vector<Buffer> m_spareBuffers;
    std::vector<Partition> m_spareIndexes;
    std::vector<std::unique_ptr<char16_t[]>> m_arena;
    std::size_t m_arenaLeft = 0;  // units free at the end of the last arena block
};
