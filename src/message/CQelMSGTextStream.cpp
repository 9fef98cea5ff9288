// CQelMSGTextStream: a message file's bytes, decoded by its byte order mark
// into UTF-16 units in large blocks, and cut into lines.
#include "CQelMSGFileCtrl.h"
#include "CQelMSGParser.h"

#include "Fail.h"
#include "NativeFile.h"
#include "Scans.h"
#include "Utf16.h"
#include "filectrl/ByteOrderMark.h"
#include "MessageDecoding.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

using qelmsg::DecodeUtf32BE;
using qelmsg::DecodeUtf8;
using qelmsg::Replacements;
using qelmsg::SwapUnits;

namespace {

constexpr std::size_t kBlockUnits = 64 * 1024;
constexpr char16_t kLineFeed = 0x000A;
constexpr char16_t kEndOfText = 0xFFFF;

}  // namespace

struct CQelMSGTextStream::Impl {
    CNativeFile file;
    TEXT_ENCODING encoding = TEXT_ENCODING_NONE;
    std::unique_ptr<char16_t[]> units;  // decoded, [pos, fill) not yet read
    std::size_t capacity = 0;
    std::size_t pos = 0;
    std::size_t fill = 0;
    std::unique_ptr<unsigned char[]> raw;  // bytes of a multi-byte form waiting for the rest
    std::size_t rawFill = 0;
    bool inputDone = false;
    bool readFailed = false;  // the input ended on a read error, not at the file's end
    bool failed = true;  // until opened
    CQelMSGLineFacts* facts = nullptr;        // set while the parser observes the lines
    std::unique_ptr<Replacements> replaced;  // with facts, for the decoded forms

    // Appends decoded units after fill; sets inputDone at the end of the file.
    void Fetch();
    void FetchUtf16(std::size_t room);
    void FetchDecoded(std::size_t room);
    // Keeps keep units from pos at the front and makes room for a block more.
    void Compact(std::size_t keep);
    // Whether units follow a U+FFFF at at, which the reading then never sees.
    bool TextGoesOnAfter(std::size_t at);
    // Fills facts for the line of length units at pos that ends before next.
    void Tell(std::u16string_view line, bool cut, bool textEnded, std::size_t next);
};

void CQelMSGTextStream::Impl::FetchUtf16(std::size_t room) {
    char16_t* out = units.get() + fill;
    std::ptrdiff_t got = file.Read(out, room * sizeof(char16_t));
    if (got <= 0) {
        readFailed = got < 0;
        inputDone = true;
        return;
    }
    // A single byte left over at the end is ignored.
    std::size_t added = static_cast<std::size_t>(got) / sizeof(char16_t);
    bool bigEndian = encoding == TEXT_ENCODING_UTF16BE;
    if (bigEndian != (std::endian::native == std::endian::big)) SwapUnits(out, added);
    fill += added;
    if (static_cast<std::size_t>(got) < room * sizeof(char16_t)) inputDone = true;
}

void CQelMSGTextStream::Impl::FetchDecoded(std::size_t room) {
    // UTF-8 yields at most one unit a byte and UTF-32 two units for four bytes,
    // so reading room bytes can never overflow the units.
    if (!raw) raw.reset(new unsigned char[kBlockUnits]);
    std::size_t want = (room < kBlockUnits ? room : kBlockUnits) - rawFill;
    std::ptrdiff_t got = file.Read(raw.get() + rawFill, want);
    if (got < 0) {
        readFailed = true;
        got = 0;
    }
    bool final = static_cast<std::size_t>(got) < want;
    std::size_t have = rawFill + static_cast<std::size_t>(got);
    char16_t* out = units.get() + fill;
    if (replaced) replaced->units = units.get();
    std::size_t used = encoding == TEXT_ENCODING_UTF8 ? DecodeUtf8(raw.get(), have, final, out, replaced.get())
                                                      : DecodeUtf32BE(raw.get(), have, out, replaced.get());
    // A cut sequence waits for the next block; at the end it is dropped.
    rawFill = final ? 0 : have - used;
    std::memmove(raw.get(), raw.get() + used, rawFill);
    fill = static_cast<std::size_t>(out - units.get());
    if (final) inputDone = true;
}

void CQelMSGTextStream::Impl::Fetch() {
    std::size_t room = capacity - fill;
    if (encoding == TEXT_ENCODING_UTF16LE || encoding == TEXT_ENCODING_UTF16BE) {
        FetchUtf16(room);
    } else {
        FetchDecoded(room);
    }
}

void CQelMSGTextStream::Impl::Compact(std::size_t keep) {
    if (replaced) {
        // Units after a NUL are dropped here: so are the positions noted in them.
        std::vector<std::uint64_t>& at = replaced->at;
        std::uint64_t dropped = replaced->base + pos + keep;
        at.erase(std::lower_bound(at.begin(), at.end(), dropped), at.end());
        replaced->base += pos;
    }
    // A line longer than half the buffer doubles it, so long lines cost linear time.
    if (keep > capacity / 2) {
        std::unique_ptr<char16_t[]> bigger(new char16_t[capacity * 2]);
        std::memcpy(bigger.get(), units.get() + pos, keep * sizeof(char16_t));
        units = std::move(bigger);
        capacity *= 2;
    } else {
        std::memmove(units.get(), units.get() + pos, keep * sizeof(char16_t));
    }
    pos = 0;
    fill = keep;
}

bool CQelMSGTextStream::Impl::TextGoesOnAfter(std::size_t at) {
    unsigned char next = 0;
    return at + 1 < fill || rawFill > 0 || (!inputDone && file.Read(&next, 1) == 1);
}

void CQelMSGTextStream::Impl::Tell(std::u16string_view line, bool cut, bool textEnded, std::size_t next) {
    facts->number += 1;
    facts->units = line;
    facts->cut = cut;
    facts->textEnded = textEnded;
    facts->replaced.clear();
    if (!replaced) return;
    std::vector<std::uint64_t>& at = replaced->at;
    std::uint64_t start = replaced->base + pos;
    auto consumed = std::lower_bound(at.begin(), at.end(), replaced->base + next);
    for (auto p = at.begin(); p != consumed; ++p) {
        if (*p >= start && *p < start + line.size()) facts->replaced.push_back(static_cast<std::size_t>(*p - start));
    }
    at.erase(at.begin(), consumed);
}

CQelMSGTextStream::CQelMSGTextStream() : m_pImpl(std::make_unique<Impl>()) {}

CQelMSGTextStream::~CQelMSGTextStream() = default;

bool CQelMSGTextStream::Open(const WCHAR* path) {
    Close();
    Impl& s = *m_pImpl;
    // One opening serves the mark and the text, so both come from one file.
    TEXT_ENCODING encoding = TEXT_ENCODING_NONE;
    if (!s.file.OpenForRead(path)) return false;
    bool read = ReadByteOrderMark(s.file, encoding);
    if (!read || encoding == TEXT_ENCODING_NONE) {
        s.file.Close();
        return read ? Fail(ERROR_BAD_FORMAT) : false;
    }
    s.encoding = encoding;
    if (!s.units) {
        s.units.reset(new char16_t[kBlockUnits]);
        s.capacity = kBlockUnits;
    }
    s.failed = false;
    return true;
}

void CQelMSGTextStream::Close() {
    Impl& s = *m_pImpl;
    s.file.Close();
    s.encoding = TEXT_ENCODING_NONE;
    s.pos = 0;
    s.fill = 0;
    s.rawFill = 0;
    s.inputDone = false;
    s.readFailed = false;
    s.failed = true;
    if (s.facts) s.facts->number = 0;
    if (s.replaced) *s.replaced = Replacements();
}

void CQelMSGTextStream::Observe(CQelMSGLineFacts* facts) {
    Impl& s = *m_pImpl;
    s.facts = facts;
    if (facts) facts->number = 0;
    bool decoded = s.encoding == TEXT_ENCODING_UTF8 || s.encoding == TEXT_ENCODING_UTF32BE;
    s.replaced = facts && decoded ? std::make_unique<Replacements>() : nullptr;
}

bool CQelMSGTextStream::IsOpen() const { return m_pImpl->file.IsOpen(); }

CQelMSGTextStream::operator bool() const { return !m_pImpl->failed; }

bool CQelMSGTextStream::ReadLine(std::u16string_view& line) {
    Impl& s = *m_pImpl;
    line = {};
    if (s.failed) return false;
    constexpr std::size_t kNoCut = static_cast<std::size_t>(-1);
    std::size_t cut = kNoCut;  // units before the NUL that cut this line
    std::size_t scan = s.pos;
    std::size_t end = 0;       // where the line's units end: a line feed, a U+FFFF or the input's end
    bool lineFeed = false;
    bool textEnded = false;
    for (;;) {
        const char16_t* base = s.units.get();
        const char16_t* hit = FindUnit(base + scan, base + s.fill, kLineFeed, 0, kEndOfText);
        if (hit != base + s.fill && *hit == 0) {
            if (cut == kNoCut) cut = static_cast<std::size_t>(hit - base) - s.pos;
            scan = static_cast<std::size_t>(hit - base) + 1;
            continue;
        }
        if (hit != base + s.fill) {
            end = static_cast<std::size_t>(hit - base);
            lineFeed = *hit == kLineFeed;
            if (!lineFeed) {
                // Nothing after FFFF is read; the line before it still counts.
                textEnded = s.facts && s.TextGoesOnAfter(end);
                s.inputDone = true;
                s.fill = end;
            }
            break;
        }
        if (s.inputDone) {
            // A read error cut the line short: it is not the file's last line.
            if (s.readFailed) {
                s.fill = s.pos;
                cut = kNoCut;
            }
            end = s.fill;
            break;
        }
        // Units after a NUL are not kept: only the end of the line is still wanted.
        std::size_t keep = cut == kNoCut ? s.fill - s.pos : cut;
        s.Compact(keep);
        scan = s.fill;
        s.Fetch();
    }
    bool exhausted = !lineFeed && end == s.pos && cut == kNoCut;
    if (!exhausted) line = {s.units.get() + s.pos, cut == kNoCut ? end - s.pos : cut};
    // An observed U+FFFF at the start of a line is still told, on an empty line.
    if (s.facts && (!exhausted || textEnded)) s.Tell(line, cut != kNoCut, textEnded, lineFeed ? end + 1 : end);
    s.pos = lineFeed ? end + 1 : end;
    s.failed = exhausted;
    return !exhausted;
}
