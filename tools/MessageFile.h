// A message file as the translator commands take it: loaded by the
// library's Load, as a host loads it, with each key the table holds and its
// text, in the order the file defines them. The views are the table's own.
#pragma once

#include "CQelMSGParser.h"
#include "MessageSyntax.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ilanguage {

// The hash of the commands' maps and sets keyed by outside text (keys,
// msgctxt): keyed once a process, so that crafted keys cannot all collide.
struct SeededHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view units) const noexcept;
};

class MessageFile : public CQelMSGLoadListener {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Loads file (a command-line name); Count() is 0 when it could not be read.
    explicit MessageFile(const std::string& file);
    ~MessageFile() override;

    std::size_t Count() const { return m_entries.size(); }
    std::u16string_view Key(std::size_t i) const { return {m_entries[i].key, m_entries[i].keyLength}; }
    std::u16string_view Text(std::size_t i) const { return {m_entries[i].text, m_entries[i].textLength}; }
    // The key a reference line names (KEY = OTHER); empty for a quoted text.
    std::u16string_view Target(std::size_t i) const;
    std::size_t Line(std::size_t i) const { return m_entries[i].line; }
    // "cannot read NAME as a message file: why" when Load skipped the file,
    // as the commands say it; empty when it was read.
    std::string UnreadMessage(const std::string& name) const;
    // The entry whose key is key, or kNone. The first search builds an
    // index; searches may run on several threads at once.
    std::size_t Find(std::u16string_view key) const;

    void OnFileSkipped(const CString& path, DWORD code) override;
    void OnEntry(const CQelMSGLineFacts& line, const CQelMSGEntryFacts& entry) override;

private:
    // Small, as a file may hold millions: lengths fit 32 bits, as a CString's do.
    struct Entry {
        const char16_t* key;  // both in the table, which the file keeps
        const char16_t* text;
        std::uint32_t keyLength;
        std::uint32_t textLength;
        std::size_t line;
    };
    // A reference line's entry, and where the key it names is in m_targets.
    struct Reference {
        std::size_t entry;
        std::size_t target;
        std::size_t length;
    };

    // The keys, indexed (KeyIndex.h) at the first search: a search costs a
    // probe, without the table's lookup and copy.
    struct Keys;
    class KeyIndex;

    CQelMSGParser m_table;
    DWORD m_skipped = ERROR_SUCCESS;      // the reason Load gave for not reading the file
    std::deque<Entry> m_entries;          // a deque: growing never copies a million of them
    std::vector<Reference> m_references;  // in entry order
    std::u16string m_targets;
    mutable std::once_flag m_indexed;
    mutable std::unique_ptr<KeyIndex> m_index;
};

}  // namespace ilanguage
