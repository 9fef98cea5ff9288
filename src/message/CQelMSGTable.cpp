// CQelMSGTable: the partitioned index over the files' units.
#include "CQelMSGTable.h"

#include "AfxException.h"
#include "CString.h"
#include "MessageSyntax.h"
#include "Scans.h"

#include <algorithm>

namespace {

// Finds message texts by key in a hash index cut into partitions by the top bits of the hash, each
// searched in groups of 16 slots through one tag byte per slot. Keys and plain texts stay where
// the caller put them: a slot holds two 64-bit words that Pack makes from a pointer and a length,
// so the units behind them must outlive the entries. A whole file comes in through AddFile, which
// resolves references last; AddOne and AddOneReference add single entries. Reserve must come
// before Place, which relies on a free slot being there.
constexpr std::uint64_t kLengthShift = 48;
constexpr std::uint64_t kAddressBits = (std::uint64_t{1} << kLengthShift) - 1;
constexpr std::uint64_t kLong = 0xFFFF;     // the length is in m_long
constexpr std::uint64_t kPending = 0xFFFE;  // a reference not resolved yet
constexpr unsigned kMaxPartitionBits = 8;
constexpr std::size_t kPartitionEntries = 2048;  // about as many as a partition holds
constexpr std::size_t kArenaBlock = 64 * 1024;
// A group holds at most 14 of its 16 slots, so that a search of an absent
// key mostly ends in the first group.
constexpr std::size_t kGroupFill = 14;

// The tag byte of a hash, never 0 (a free slot), from bits the partition
// and the group do not use.
std::uint8_t tagOf(std::uint64_t hash) noexcept {
    auto tag = static_cast<std::uint8_t>(hash >> 40);
    return tag == 0 ? 1 : tag;
}

// The first group a hash looks at among groups.
std::uint32_t groupOf(std::uint64_t hash, std::uint32_t groups) noexcept {
    // Scales the low 32 bits of the hash to 0..groups-1 without a division: 0x80000000 among 10
    // groups gives 5.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(hash)) * groups) >> 32);
}

std::uint32_t groupsFor(std::size_t count) {
    // Rounds up: 14 entries need 1 group, 15 need 2. No entries need 0, so a partition may have no
    // groups.
    std::size_t groups = (count + kGroupFill - 1) / kGroupFill;
    if (groups > UINT32_MAX) AfxThrowMemoryException();
    return static_cast<std::uint32_t>(groups);
}

// Doubles the partitions while each would still average 2048 entries: 10000 entries give 2 bits,
// four partitions of about 2500, as eight would hold only 1250. Fewer than 4096 entries stay in
// one partition.
unsigned partitionBitsFor(std::size_t count) noexcept {
    unsigned bits = 0;
    while (bits < kMaxPartitionBits && (count >> (bits + 1)) >= kPartitionEntries) ++bits;
    return bits;
}

// Where in the file's units a key stands: which piece, and where in it; a
// key of an earlier file comes before all of them.
std::pair<std::size_t, const char16_t*> placeIn(const char16_t* key, const std::vector<std::u16string_view>& units) {
    // Pieces count from 1, which leaves 0 for earlier files; pairs compare by piece first and by
    // address only within one piece.
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (key >= units[i].data() && key < units[i].data() + units[i].size()) return {i + 1, key};
    }
    return {0, nullptr};
}

}  // namespace

CQelMSGTable::CQelMSGTable() : m_key(qelmsg::ProcessHashKey()), m_partitions(1) { m_spareIndexes.reserve(1); }

std::uint64_t CQelMSGTable::Hash(std::u16string_view key) const noexcept { return qelmsg::HashUnits(key, m_key); }

// Puts the length in the top 16 bits, an even address below it and the mark in bit 0: 5 units at
// 0x1000, marked, become 0x0005000000001001. A span that does not fit this form goes to m_long,
// and the word holds its index shifted left by one: index 3, unmarked, gives 0xFFFF000000000006.
// Lengths from 0xFFFE up take that way because the two highest values have meanings of their own.
std::uint64_t CQelMSGTable::Pack(const char16_t* units, std::size_t length, bool marked) {
    auto address = reinterpret_cast<std::uintptr_t>(units);
    std::uint64_t flag = marked ? 1 : 0;
    if (length < kPending && address <= kAddressBits && (address & 1) == 0) {
        return static_cast<std::uint64_t>(address) | static_cast<std::uint64_t>(length) << kLengthShift | flag;
    }
    m_long.push_back({units, length});
    return static_cast<std::uint64_t>(m_long.size() - 1) << 1 | kLong << kLengthShift | flag;
}

// A pending word must not come here, as it would unpack to 65534 units at a null address;
// ResolvedText tests IsPending first.
std::u16string_view CQelMSGTable::Unpack(std::uint64_t packed) const noexcept {
    std::uint64_t length = packed >> kLengthShift;
    std::uint64_t rest = packed & kAddressBits & ~std::uint64_t{1};
    if (length == kLong) {
        const Span& span = m_long[rest >> 1];
        return {span.units, span.length};
    }
    return {reinterpret_cast<const char16_t*>(static_cast<std::uintptr_t>(rest)), static_cast<std::size_t>(length)};
}

bool CQelMSGTable::IsPending(std::uint64_t packed) noexcept { return packed >> kLengthShift == kPending; }

const CQelMSGTable::Slot* CQelMSGTable::SlotOf(std::u16string_view key, std::uint64_t hash) const noexcept {
    const Partition& part = m_partitions[PartitionIndex(hash, m_partitionBits)];
    if (part.groups == 0) return nullptr;
    std::uint8_t tag = tagOf(hash);
    for (std::uint32_t g = groupOf(hash, part.groups);;) {
        const std::uint8_t* tags = part.tags.get() + std::size_t{g} * kGroup;
        const Slot* slots = part.slots.get() + std::size_t{g} * kGroup;
        for (unsigned bits = MatchTags(tags, tag); bits != 0; bits &= bits - 1) {
            const Slot& slot = slots[__builtin_ctz(bits)];
            if (Unpack(slot.key) == key) return &slot;
        }
        if (MatchTags(tags, 0) != 0) return nullptr;
        g = g + 1 == part.groups ? 0 : g + 1;
    }
}

bool CQelMSGTable::Find(std::u16string_view key, std::uint64_t hash, Text& text) const noexcept {
    const Slot* slot = SlotOf(key, hash);
    if (!slot) return false;
    text = {Unpack(slot->text), IsMarked(slot->text)};
    return true;
}

CQelMSGTable::Slot* CQelMSGTable::Place(Partition& part, std::u16string_view key, std::uint64_t hash,
                                        bool& found) noexcept {
    std::uint8_t tag = tagOf(hash);
    for (std::uint32_t g = groupOf(hash, part.groups);;) {
        std::uint8_t* tags = part.tags.get() + std::size_t{g} * kGroup;
        Slot* slots = part.slots.get() + std::size_t{g} * kGroup;
        for (unsigned bits = MatchTags(tags, tag); bits != 0; bits &= bits - 1) {
            Slot& slot = slots[__builtin_ctz(bits)];
            if (Unpack(slot.key) == key) {
                found = true;
                return &slot;
            }
        }
        if (unsigned free = MatchTags(tags, 0)) {
            unsigned i = static_cast<unsigned>(__builtin_ctz(free));
            tags[i] = tag;
            found = false;
            return &slots[i];
        }
        g = g + 1 == part.groups ? 0 : g + 1;
    }
}

void CQelMSGTable::Reserve(Partition& part, std::size_t count) {
    std::uint32_t groups = groupsFor(count);
    if (groups <= part.groups) return;
    if (part.groups > 0) groups = std::max(groups, part.groups * 2);  // growing one at a time stays linear
    Partition grown = NewIndex(groups);
    grown.count = part.count;
    for (std::size_t i = 0; i < std::size_t{part.groups} * kGroup; ++i) {
        if (part.tags[i] == 0) continue;
        const Slot& slot = part.slots[i];
        bool found = false;
        *Place(grown, Unpack(slot.key), Hash(Unpack(slot.key)), found) = slot;
    }
    part = std::move(grown);
}

CQelMSGTable::Partition CQelMSGTable::NewIndex(std::uint32_t groups) {
    Partition made;
    // A spare up to twice the size asked for: the index is then emptier.
    for (Partition& spare : m_spareIndexes) {
        if (spare.groups >= groups && spare.groups / 2 <= groups) {
            made = std::move(spare);
            spare.groups = 0;
            std::fill_n(made.tags.get(), std::size_t{made.groups} * kGroup, std::uint8_t{0});
            made.count = 0;
            return made;
        }
    }
    made.groups = groups;
    made.tags.reset(new std::uint8_t[std::size_t{groups} * kGroup]());
    made.slots.reset(new Slot[std::size_t{groups} * kGroup]);
    return made;
}

void CQelMSGTable::Repartition(unsigned bits) {
    std::vector<Partition> parts(std::size_t{1} << bits);
    m_spareIndexes.reserve(parts.size());
    auto indexOf = [bits](std::uint64_t hash) {
        return bits == 0 ? std::size_t{0} : static_cast<std::size_t>(hash >> (64 - bits));
    };
    auto each = [this](auto&& visit) {
        for (const Partition& part : m_partitions) {
            for (std::size_t i = 0; i < std::size_t{part.groups} * kGroup; ++i) {
                if (part.tags[i] != 0) visit(part.slots[i], Hash(Unpack(part.slots[i].key)));
            }
        }
    };
    std::vector<std::size_t> counts(parts.size());
    each([&](const Slot&, std::uint64_t hash) { ++counts[indexOf(hash)]; });
    for (std::size_t p = 0; p < parts.size(); ++p) {
        Reserve(parts[p], counts[p]);
        parts[p].count = static_cast<std::uint32_t>(counts[p]);
    }
    each([&](const Slot& slot, std::uint64_t hash) {
        bool found = false;
        *Place(parts[indexOf(hash)], Unpack(slot.key), hash, found) = slot;
    });
    m_partitions = std::move(parts);
    m_partitionBits = bits;
}

// Never answers fewer bits than the table has, since AddFile pairs list p with partition p and can
// only split the table further.
unsigned CQelMSGTable::PartitionBitsFor(std::size_t more) const noexcept {
    return std::max(m_partitionBits, partitionBitsFor(m_count + more));
}

std::size_t CQelMSGTable::AddFile(const PendingPartitions& byPartition, unsigned bits,
                                  const std::vector<std::u16string_view>& units, std::pmr::memory_resource* scratch) {
    std::size_t before = m_count;
    if (bits > m_partitionBits) Repartition(bits);
    // All the room first, so that nothing is added unless all can be: no
    // allocation follows the first entry placed. A partition that holds keys
    // makes room only for the keys it lacks, so that a file loaded again does
    // not grow the index; the keys it has are marked then, and not looked
    // for again.
    std::size_t longOnes = 0;
    std::size_t referenceCount = 0;
    std::pmr::vector<std::pmr::vector<bool>> present(byPartition.size(), scratch);
    for (std::size_t p = 0; p < byPartition.size(); ++p) {
        Partition& part = m_partitions[p];
        const std::pmr::vector<Pending>& entries = byPartition[p];
        std::size_t adding = entries.size();
        if (part.count > 0 && part.count + adding > std::size_t{part.groups} * kGroupFill) {
            present[p].resize(entries.size());
            for (std::size_t k = 0; k < entries.size(); ++k) {
                present[p][k] = SlotOf({entries[k].key, entries[k].keyLength}, entries[k].hash) != nullptr;
                adding -= present[p][k];
            }
        }
        for (const Pending& e : entries) {
            longOnes += (e.keyLength >= kPending) + (e.textLength >= kPending);
            referenceCount += e.reference;
        }
        Reserve(part, part.count + adding);
    }
    m_long.reserve(m_long.size() + longOnes);
    struct Won {
        const Pending* entry;
        Slot* slot;
    };
    std::pmr::vector<Won> references(scratch);
    references.reserve(referenceCount);
    std::pmr::vector<std::uint64_t> hashes(scratch);
    hashes.reserve(referenceCount);
    // One partition at a time, while it sits in the cache.
    for (std::size_t p = 0; p < byPartition.size(); ++p) {
        Partition& part = m_partitions[p];
        const std::pmr::vector<Pending>& entries = byPartition[p];
        for (std::size_t k = 0; k < entries.size(); ++k) {
            if (!present[p].empty() && present[p][k]) continue;
            const Pending& e = entries[k];
            bool found = false;
            Slot* slot = Place(part, {e.key, e.keyLength}, e.hash, found);
            if (found) continue;  // the first definition stays
            ++part.count;
            ++m_count;
            slot->key = Pack(e.key, e.keyLength, false);
            if (e.reference) {
                slot->text = kPending << kLengthShift;
                references.push_back({&e, slot});
            } else {
                slot->text = Pack(e.text, e.textLength, false);
            }
        }
    }
    // References in file order: each takes what its key holds by then. The
    // slots they look at are fetched a few references ahead.
    std::sort(references.begin(), references.end(),
              [](const Won& a, const Won& b) { return a.entry->index < b.entry->index; });
    for (const Won& won : references) hashes.push_back(Hash({won.entry->text, won.entry->textLength}));
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < references.size(); ++i) {
        if (i + kAhead < references.size()) Prefetch(hashes[i + kAhead]);
        const Pending& e = *references[i].entry;
        bool resolved = false;
        references[i].slot->text = ResolvedText({e.text, e.textLength}, hashes[i], e.key, units, resolved);
    }
    return m_count - before;
}

void CQelMSGTable::Prepare(std::size_t more) {
    // A table that holds entries grows as they come: a file loaded again
    // would add nothing to what was made for it.
    if (m_count > 0) return;
    unsigned bits = PartitionBitsFor(more);
    if (bits > m_partitionBits) Repartition(bits);
    // An even share, rounded down; a partition that gets more than its share grows in AddFile.
    for (Partition& part : m_partitions) Reserve(part, part.count + more / m_partitions.size());
}

void CQelMSGTable::Prefetch(std::uint64_t hash) const noexcept {
    const Partition& part = m_partitions[PartitionIndex(hash, m_partitionBits)];
    if (part.groups == 0) return;
    std::size_t group = groupOf(hash, part.groups);
    __builtin_prefetch(part.tags.get() + group * kGroup);
    __builtin_prefetch(part.slots.get() + group * kGroup);
}

// The parameter before is the reference's own key, whose place sets the limit. An unresolved
// target is stored as its own name with the mark set.
std::uint64_t CQelMSGTable::ResolvedText(std::u16string_view target, std::uint64_t targetHash, const char16_t* before,
                                         const std::vector<std::u16string_view>& units, bool& resolved) {
    const Slot* slot = SlotOf(target, targetHash);
    // A key of this file defined at or after the reference is not there yet.
    resolved = slot && !IsPending(slot->text) && placeIn(Unpack(slot->key).data(), units) < placeIn(before, units);
    if (resolved) return slot->text;
    return Pack(target.data(), target.size(), true);
}

void CQelMSGTable::ReserveKept(std::size_t more) {
    std::size_t wanted = m_units.size() + more;
    // Doubling, as push_back would: a buffer at a time stays linear.
    if (wanted > m_units.capacity()) m_units.reserve(std::max(wanted, m_units.capacity() * 2));
    m_spareBuffers.reserve(m_units.capacity());
}

CQelMSGTable::Buffer CQelMSGTable::TakeSpareBuffer(std::size_t least, std::size_t most) noexcept {
    for (Buffer& spare : m_spareBuffers) {
        if (spare.units && spare.capacity >= least && spare.capacity <= most) return std::move(spare);
    }
    return {};
}

void CQelMSGTable::DropSpares() noexcept {
    m_spareBuffers.clear();
    m_spareIndexes.clear();
}

// Returns unfilled units that live until Clear. Requests over 16384 units get a block of their
// own; smaller ones share blocks of 65536. With 100 units left, a request for 300 gives up those
// 100, starts a new block and leaves 65236.
char16_t* CQelMSGTable::Allocate(std::size_t units) {
    if (units > kArenaBlock / 4) {
        m_arena.reserve(m_arena.size() + 1);
        m_arena.emplace_back(new char16_t[units]);
        char16_t* own = m_arena.back().get();
        // The block being filled stays the last one.
        if (m_arena.size() > 1 && m_arenaLeft > 0) std::swap(m_arena[m_arena.size() - 1], m_arena[m_arena.size() - 2]);
        return own;
    }
    if (units > m_arenaLeft) {
        m_arena.reserve(m_arena.size() + 1);
        m_arena.emplace_back(new char16_t[kArenaBlock]);
        m_arenaLeft = kArenaBlock;
    }
    char16_t* at = m_arena.back().get() + (kArenaBlock - m_arenaLeft);
    m_arenaLeft -= units;
    return at;
}

std::u16string_view CQelMSGTable::MarkedCopy(std::u16string_view key) {
    if (key.size() > CString::kMaxLength - qelmsg::kUnregistered.size()) AfxThrowMemoryException();
    char16_t* made = Allocate(key.size() + qelmsg::kUnregistered.size());
    std::copy(key.begin(), key.end(), made);
    std::copy(qelmsg::kUnregistered.begin(), qelmsg::kUnregistered.end(), made + key.size());
    return {made, key.size() + qelmsg::kUnregistered.size()};
}

CQelMSGTable::Added CQelMSGTable::Stored(const Slot& slot, bool added, bool resolved) {
    return {added, resolved, Unpack(slot.key), Unpack(slot.text)};
}

// Stores pointers to key and text, not copies. Whatever can fail comes before Place: once a tag is
// set, an exception would leave searches a slot with no key in it. A key already present keeps its
// text, which is then returned.
CQelMSGTable::Added CQelMSGTable::AddOne(std::u16string_view key, std::uint64_t hash, std::u16string_view text) {
    Partition& part = PartitionOf(hash);
    Reserve(part, std::size_t{part.count} + 1);
    m_long.reserve(m_long.size() + 2);
    bool found = false;
    Slot* slot = Place(part, key, hash, found);
    if (found) return Stored(*slot, false, false);
    slot->key = Pack(key.data(), key.size(), false);
    slot->text = Pack(text.data(), text.size(), false);
    ++part.count;
    ++m_count;
    return Stored(*slot, true, false);
}

CQelMSGTable::Added CQelMSGTable::AddOneReference(std::u16string_view key, std::uint64_t hash,
                                                  std::u16string_view target) {
    // Looked up before Place, or a key that refers to itself would find its own unfilled slot. The
    // text is taken out as a view because Reserve may move the slots; after that, named serves
    // only as a yes or no.
    const Slot* named = SlotOf(target, Hash(target));
    Text text;
    if (named) text = {Unpack(named->text), IsMarked(named->text)};
    Partition& part = PartitionOf(hash);
    Reserve(part, std::size_t{part.count} + 1);
    m_long.reserve(m_long.size() + 2);
    {
        bool found = false;
        Slot* present = Place(part, key, hash, found);
        if (found) {
            if (named && text.marked) text = {MarkedCopy(text.units), false};
            // Nothing is stored for a duplicate key. The text returned is what the reference leads
            // to, empty when its target is unknown, and not what the key holds.
            return {false, named != nullptr, Unpack(present->key), named ? text.units : std::u16string_view()};
        }
        // Place took the free slot; it is filled below or given back.
        auto tagAt = static_cast<std::size_t>(present - part.slots.get());
        // MarkedCopy can throw while the tag is already set; clearing the tag makes the slot free
        // again. The counts rise only once this guard is disarmed.
        struct GiveBack {
            std::uint8_t* tag;
            ~GiveBack() {
                if (tag) *tag = 0;
            }
        } giveBack{&part.tags[tagAt]};
        // A listener is shown the text itself, so the marker is made here.
        if (!named) text = {target, true};
        if (text.marked) text = {MarkedCopy(text.units), false};
        present->key = Pack(key.data(), key.size(), false);
        // The marker is part of the units by now, so the mark bit stays clear, or a lookup would
        // append it a second time.
        present->text = Pack(text.units.data(), text.units.size(), false);
        giveBack.tag = nullptr;
        ++part.count;
        ++m_count;
        return Stored(*present, true, named != nullptr);
    }
}

void CQelMSGTable::Clear() noexcept {
    // The pages stay for the next Load, unless an earlier Clear's still
    // wait for one. Each spare list has the room of the list it takes.
    if (m_spareBuffers.empty() && m_spareIndexes.empty()) {
        for (Buffer& kept : m_units) m_spareBuffers.push_back(std::move(kept));
        for (Partition& part : m_partitions) {
            if (part.groups > 0) m_spareIndexes.push_back(std::move(part));
        }
    }
    // One partition stays, so that a search never needs to test for none.
    m_partitions.erase(m_partitions.begin() + 1, m_partitions.end());
    m_partitions[0] = Partition();
    m_partitionBits = 0;
    m_count = 0;
    m_long.clear();
    m_long.shrink_to_fit();
    // The room to keep buffers stays: a Load a listener clears the table
    // from still keeps its buffers in the room it made.
    m_units.clear();
    m_arena.clear();
    m_arena.shrink_to_fit();
    m_arenaLeft = 0;
}

std::vector<std::u16string_view> CQelMSGTable::SortedKeys() const {
    std::vector<std::u16string_view> keys;
    keys.reserve(m_count);
    for (const Partition& part : m_partitions) {
        for (std::size_t i = 0; i < std::size_t{part.groups} * kGroup; ++i) {
            if (part.tags[i] != 0) keys.push_back(Unpack(part.slots[i].key));
        }
    }
    // Slot order depends on the seed; sorting by code unit, without regard to locale, gives the
    // same keys the same order whatever the seed.
    std::sort(keys.begin(), keys.end());
    return keys;
}
