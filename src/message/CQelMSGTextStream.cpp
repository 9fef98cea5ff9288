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

using qelmsg::DecodeUtf32BE;
using qelmsg::DecodeUtf8;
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

    // Appends decoded units after fill; sets inputDone at the end of the file.
    void Fetch();
    void FetchUtf16(std::size_t room);
    void FetchDecoded(std::size_t room);
    // Keeps keep units from pos at the front and makes room for a block more.
    void Compact(std::size_t keep);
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
    std::size_t used = encoding == TEXT_ENCODING_UTF8 ? DecodeUtf8(raw.get(), have, final, out, nullptr)
                                                      : DecodeUtf32BE(raw.get(), have, out, nullptr);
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
    s.pos = lineFeed ? end + 1 : end;
    s.failed = exhausted;
    return !exhausted;
}
