// CQelMSGTextStream: a message file's lines, read and decoded as Load reads
// them (UnitReader) and cut by the same rules (LineScanner), one at a time.
#include "CQelMSGParser.h"

#include "MessageSyntax.h"
#include "UnitReader.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The buffer's first size; a longer line doubles it.
constexpr std::size_t kFirstUnits = 64 * 1024;
constexpr std::size_t kNoNul = static_cast<std::size_t>(-1);

}  // namespace

struct CQelMSGTextStream::Impl {
    qelmsg::UnitReader reader;
    std::unique_ptr<char16_t[]> units;  // [scanner's position, fill): the line not yet read whole
    std::size_t capacity = 0;
    std::size_t fill = 0;
    std::optional<qelmsg::LineScanner> scanner;
    // The first NUL of the line not yet read whole, when one was seen: the
    // units after it until its line feed are not kept. Up to searched the
    // line holds none.
    std::size_t nul = kNoNul;
    std::size_t searched = 0;
    bool failed = true;  // until opened

    void Start() {
        fill = 0;
        nul = kNoNul;
        searched = 0;
        scanner.emplace(units.get());
    }
    // Reads a piece more, after making room for it.
    void Fetch();
    // The line not yet read whole moved to the front (up to its first NUL,
    // which still cuts it), in a buffer twice as large when it fills more
    // than half.
    void Compact();
    // A line was given: what is known of the next one.
    void Passed(std::size_t next) {
        if (nul != kNoNul && nul < next) nul = kNoNul;
        searched = std::max(searched, next);
    }
};

void CQelMSGTextStream::Impl::Compact() {
    std::size_t from = scanner->Position();
    if (nul == kNoNul) {
        const char16_t* end = units.get() + fill;
        const char16_t* found =
            std::find(static_cast<const char16_t*>(units.get()) + std::max(from, searched), end, u'\0');
        if (found != end) nul = static_cast<std::size_t>(found - units.get());
        searched = fill;
    }
    std::size_t keep = (nul != kNoNul ? nul + 1 : fill) - from;
    if (keep > capacity / 2) {
        std::unique_ptr<char16_t[]> bigger(new char16_t[capacity * 2]);
        std::memcpy(bigger.get(), units.get() + from, keep * sizeof(char16_t));
        units = std::move(bigger);
        capacity *= 2;
    } else {
        std::memmove(units.get(), units.get() + from, keep * sizeof(char16_t));
    }
    fill = keep;
    if (nul != kNoNul) nul -= from;
    searched = std::min(searched - from, fill);
    scanner.emplace(units.get());
}

void CQelMSGTextStream::Impl::Fetch() {
    if (capacity - fill < reader.LeastRoom() || scanner->Position() > 0) Compact();
    fill += reader.Read(units.get() + fill, capacity - fill, nullptr);
    if (reader.Failed()) {
        // A read error cut the last line short: it is not the file's last line.
        std::size_t from = scanner->Position();
        std::size_t feed = std::u16string_view(units.get() + from, fill - from).rfind(u'\n');
        fill = feed == std::u16string_view::npos ? from : from + feed + 1;
        if (nul != kNoNul && nul >= fill) nul = kNoNul;
        searched = std::min(searched, fill);
    }
    scanner->Extend(fill, reader.Done());
}

CQelMSGTextStream::CQelMSGTextStream() : m_pImpl(std::make_unique<Impl>()) {}

CQelMSGTextStream::~CQelMSGTextStream() = default;

bool CQelMSGTextStream::Open(const WCHAR* path) {
    Close();
    Impl& s = *m_pImpl;
    if (!s.reader.Open(path)) return false;
    if (!s.units) {
        s.units.reset(new char16_t[kFirstUnits]);
        s.capacity = kFirstUnits;
    }
    s.Start();
    s.failed = false;
    return true;
}

void CQelMSGTextStream::Close() {
    Impl& s = *m_pImpl;
    s.reader.Close();
    s.scanner.reset();
    s.fill = 0;
    s.failed = true;
}

bool CQelMSGTextStream::IsOpen() const { return m_pImpl->reader.IsOpen(); }

CQelMSGTextStream::operator bool() const { return !m_pImpl->failed; }

bool CQelMSGTextStream::ReadLine(std::u16string_view& line) {
    Impl& s = *m_pImpl;
    line = {};
    if (s.failed) return false;
    qelmsg::ScannedLine scanned;
    while (!s.scanner->Next(scanned)) {
        if (s.scanner->Ended() || s.reader.Done()) {
            s.failed = true;
            return false;
        }
        s.Fetch();
    }
    // A U+FFFF where a line starts ends the text without one more line.
    if (scanned.endsText && scanned.length == 0 && !scanned.cut) {
        s.failed = true;
        return false;
    }
    s.Passed(scanned.next);
    line = {s.units.get() + scanned.start, scanned.length};
    return true;
}
