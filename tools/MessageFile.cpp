// Loading a message file for the translator commands.
#include "MessageFile.h"

#include "KeyIndex.h"
#include "Output.h"
#include "Reasons.h"

#include <algorithm>
#include <cstdint>

namespace ilanguage {

std::size_t SeededHash::operator()(std::u16string_view units) const noexcept {
    return static_cast<std::size_t>(qelmsg::HashUnits(units, qelmsg::ProcessHashKey()));
}

// The keys, for Find: the file's keys are unique, each entry a key's first definition.
struct MessageFile::Keys {
    // A pointer is enough: the index lives in the file it points to, and the once_flag member
    // keeps that file from being copied or moved.
    const MessageFile* file;
    std::u16string_view operator()(std::size_t entry) const { return file->Key(entry); }
};

class MessageFile::KeyIndex : public ilanguage::KeyIndex<MessageFile::Keys> {
public:
    explicit KeyIndex(const MessageFile& file) : ilanguage::KeyIndex<Keys>(Keys{&file}) {
        // Add takes only keys not yet present, which holds because OnEntry drops repeats. For 100
        // keys this makes 256 slots, the power of two above 200.
        Reserve(file.Count());
        for (std::size_t i = 0; i < file.Count(); ++i) Add(i);
    }
};

MessageFile::MessageFile(const std::string& file) {
    m_table.AddPath(FileArgument(file));
    // Load calls back into OnFileSkipped and OnEntry, so the members they fill must already be
    // constructed, as they are in the constructor's body.
    m_table.Load(*this);
}

void MessageFile::OnFileSkipped(const CString&, DWORD code) { m_skipped = code; }

std::string MessageFile::UnreadMessage(const std::string& name) const {
    if (m_skipped == ERROR_SUCCESS) return {};
    return "cannot read " + name + " as a message file: " + ReasonFor(m_skipped);
}

void MessageFile::OnEntry(const CQelMSGLineFacts& line, const CQelMSGEntryFacts& entry) {
    // A key defined again keeps its first text: the later line is not in the table.
    if (!entry.added) return;
    if (entry.reference) {
        // Pushed before the target and the entry are appended, so both sizes are the positions
        // those will take: a third entry naming OTHER after 10 stored units gives {2, 10, 5}.
        m_references.push_back({m_entries.size(), m_targets.size(), entry.written.size()});
        m_targets.append(entry.written);
    }
    m_entries.push_back({entry.storedKey.data(), entry.text.data(), static_cast<std::uint32_t>(entry.storedKey.size()),
                         static_cast<std::uint32_t>(entry.text.size()), line.number});
}

// Defined here, where KeyIndex is complete, as the unique_ptr must delete it.
MessageFile::~MessageFile() = default;

std::u16string_view MessageFile::Target(std::size_t i) const {
    auto found = std::lower_bound(m_references.begin(), m_references.end(), i,
                                  [](const Reference& r, std::size_t entry) { return r.entry < entry; });
    // With references at entries 2 and 7, a search for 5 lands on 7, hence the second test.
    if (found == m_references.end() || found->entry != i) return {};
    return std::u16string_view(m_targets).substr(found->target, found->length);
}

std::size_t MessageFile::Find(std::u16string_view key) const {
    std::call_once(m_indexed, [this] { m_index = std::make_unique<KeyIndex>(*this); });
    return m_index->Find(key);
}

}  // namespace ilanguage
