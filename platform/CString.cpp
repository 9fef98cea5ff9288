// CString: shared, copy-on-write UTF-16 buffers.
#include "CString.h"

#include "AfxException.h"
#include "Utf16.h"

#include <atomic>
#include <iterator>
#include <new>

namespace {

// The empty text shares one static buffer that is never counted or freed;
// it is constant-initialised, so strings built at load time can use it.
struct EmptyStorage {
    // The units have to follow the header directly: dataOf looks for them at h + 1 here just as in
    // an allocated block.
    CString::Header header;
    WCHAR units[2];
};
EmptyStorage g_emptyStorage = {{{0}, 0, 0}, {0, 0}};

constexpr int kMaxLength = CString::kMaxLength;

// Refuses a text too long for an int length before anything is copied.
int lengthOf(const WCHAR* text) {
    if (text == nullptr) return 0;
    std::size_t length = std::char_traits<WCHAR>::length(text);
    if (length > static_cast<std::size_t>(kMaxLength)) AfxThrowMemoryException();
    return static_cast<int>(length);
}

}  // namespace

namespace {

CString::Header* emptyHeader() noexcept { return &g_emptyStorage.header; }

WCHAR* dataOf(CString::Header* h) noexcept { return reinterpret_cast<WCHAR*>(h + 1); }

// The capacity counts units without the closing NUL, for which one more is allocated. The block
// starts with one reference and length 0; the caller fills in the units, the NUL and the length.
CString::Header* allocate(int capacity) {
    if (capacity < 0 || capacity > kMaxLength) AfxThrowMemoryException();
    // operator new, as every allocation of the library, so that a replacement of it sees them all.
    void* block = ::operator new(sizeof(CString::Header) + sizeof(WCHAR) * (static_cast<std::size_t>(capacity) + 1),
                                 std::nothrow);
    if (block == nullptr) AfxThrowMemoryException();
    auto* h = new (block) CString::Header;
    h->refs.store(1, std::memory_order_relaxed);
    h->length = 0;
    h->capacity = capacity;
    dataOf(h)[0] = 0;
    return h;
}

}  // namespace

// While a buffer is out, the count is this: the buffer has one owner and
// is never shared.
constexpr int kBufferOut = -1;

namespace {

bool isOut(const CString::Header* h) noexcept { return h->refs.load(std::memory_order_relaxed) == kBufferOut; }

void release(CString::Header* h) noexcept {
    if (h == emptyHeader()) return;
    // A buffer that is out has one owner and no real count, so it is freed at once. Otherwise
    // fetch_sub returns the count before the subtraction, and 1 means this was the last reference.
    // The acquire-release order makes other threads' earlier use of the block finish before it is
    // destroyed.
    if (isOut(h) || h->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        h->~Header();
        ::operator delete(h);
    }
}

void retain(CString::Header* h) noexcept {
    // Relaxed order is enough, because the caller reaches the block through a string that already
    // holds a reference.
    if (h != emptyHeader()) h->refs.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

CString::CString() noexcept : m_pData(dataOf(emptyHeader())) {}

// The default constructor runs first, so assign finds a valid block to release, and the destructor
// runs if the allocation throws.
CString::CString(const WCHAR* text) : CString() { assign(text, lengthOf(text)); }

CString::CString(const WCHAR* text, int length) : CString() {
    assign(text, text == nullptr || length < 0 ? 0 : length);
}

CString::CString(WCHAR ch, int repeat) : CString() {
    if (repeat <= 0) return;
    Header* h = allocate(repeat);
    std::char_traits<WCHAR>::assign(dataOf(h), static_cast<std::size_t>(repeat), ch);
    dataOf(h)[repeat] = 0;
    h->length = repeat;
    m_pData = dataOf(h);
}

CString::CString(std::u16string_view text) : CString() {
    if (text.size() > static_cast<std::size_t>(kMaxLength)) AfxThrowMemoryException();
    assign(AsWide(text.data()), static_cast<int>(text.size()));
}

CString::CString(const CString& other) : CString() { share(other); }

void CString::share(const CString& other) {
    Header* h = other.header();
    if (h != emptyHeader() && isOut(h)) {
        // Writes meant for the other string's buffer must not show here.
        assign(other.m_pData, h->length);
        return;
    }
    // The new block is retained before the old one is released, so a block that is both cannot be
    // freed in between.
    retain(h);
    release(header());
    m_pData = other.m_pData;
}

// The source is left with the static empty text, so it can still be used and destroyed. No count
// changes, since the reference only moves.
CString::CString(CString&& other) noexcept : m_pData(other.m_pData) { other.m_pData = dataOf(emptyHeader()); }

CString::~CString() { release(header()); }

CString& CString::operator=(const CString& other) {
    // Equal pointers mean the same block, either by self-assignment or because the two already
    // share it.
    if (m_pData != other.m_pData) share(other);
    return *this;
}

CString& CString::operator=(CString&& other) noexcept {
    if (this != &other) {
        release(header());
        m_pData = other.m_pData;
        other.m_pData = dataOf(emptyHeader());
    }
    return *this;
}

CString& CString::operator=(const WCHAR* text) {
    assign(text, lengthOf(text));
    return *this;
}

void CString::assign(const WCHAR* text, int length) {
    if (length == 0) {
        Empty();
        return;
    }
    // text may point into our own buffer, so build the new one first.
    Header* h = allocate(length);
    std::char_traits<WCHAR>::copy(dataOf(h), text, static_cast<std::size_t>(length));
    dataOf(h)[length] = 0;
    h->length = length;
    release(header());
    m_pData = dataOf(h);
}

// Gives this string a block of its own with room for minCapacity units, keeping its text. A block
// it already owns with enough room stays where it is; a shared one, or the static empty one, is
// copied, so pointers into the old text must be read again from m_pData.
void CString::makeUnique(int minCapacity) {
    Header* h = header();
    bool own = h != emptyHeader() && (isOut(h) || h->refs.load(std::memory_order_acquire) == 1);
    if (own && h->capacity >= minCapacity) return;
    int capacity = minCapacity;
    // A copy keeps the larger room of the block it came from: 3 units in a shared block of
    // capacity 10, asked for 3, get capacity 10 again.
    if (h != emptyHeader() && h->capacity >= minCapacity) capacity = h->capacity;
    Header* fresh = allocate(capacity);
    int keep = h->length < capacity ? h->length : capacity;
    std::char_traits<WCHAR>::copy(dataOf(fresh), m_pData, static_cast<std::size_t>(keep));
    dataOf(fresh)[keep] = 0;
    fresh->length = keep;
    release(h);
    m_pData = dataOf(fresh);
}

CString& CString::operator+=(const CString& text) {
    append(text.m_pData, text.GetLength());
    return *this;
}

CString& CString::operator+=(const WCHAR* text) {
    append(text, lengthOf(text));
    return *this;
}

void CString::append(const WCHAR* text, int add) {
    if (add == 0) return;
    int length = GetLength();
    // Written as a subtraction because length + add could overflow an int.
    if (add > kMaxLength - length) AfxThrowMemoryException();
    int need = length + add;
    Header* h = header();
    bool own = h != emptyHeader() && (isOut(h) || h->refs.load(std::memory_order_acquire) == 1);
    if (!own || h->capacity < need) {
        // Grow geometrically so repeated appends stay linear; text may alias us.
        long long grown = static_cast<long long>(length) + length / 2;
        // Half the length is added unless more is needed: at length 100, adding 1 unit gives room
        // for 150, adding 80 gives room for 180.
        int capacity = grown > need ? static_cast<int>(grown > kMaxLength ? kMaxLength : grown) : need;
        Header* fresh = allocate(capacity);
        std::char_traits<WCHAR>::copy(dataOf(fresh), m_pData, static_cast<std::size_t>(length));
        std::char_traits<WCHAR>::copy(dataOf(fresh) + length, text, static_cast<std::size_t>(add));
        fresh->length = need;
        dataOf(fresh)[need] = 0;
        release(h);
        m_pData = dataOf(fresh);
        return;
    }
    // The count was taken beforehand, so overwriting the old NUL does no harm even when text is
    // this string itself. The new NUL fits because the capacity leaves it out.
    std::char_traits<WCHAR>::move(m_pData + length, text, static_cast<std::size_t>(add));
    h->length = need;
    m_pData[need] = 0;
}

CString& CString::operator+=(WCHAR ch) {
    WCHAR text[2] = {ch, 0};
    // A NUL adds nothing, so a text cannot gain an embedded NUL this way.
    if (ch == 0) return *this;
    return *this += text;
}

void CString::Empty() noexcept {
    // The block is let go, not cleared: strings that share it keep their text, while a pointer
    // from GetBuffer is no longer valid if this string owned the block.
    release(header());
    m_pData = dataOf(emptyHeader());
}

void CString::throwBadIndex() { AfxThrowInvalidArgException(); }

void CString::SetAt(int index, WCHAR ch) {
    // An index equal to the length is refused too, which keeps the closing NUL in place.
    if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
    makeUnique(GetLength());
    m_pData[index] = ch;
}

int CString::Compare(const WCHAR* text) const noexcept {
    std::u16string_view other = text == nullptr ? std::u16string_view() : std::u16string_view(AsUnits(text));
    // The order is by UTF-16 unit, not by code point: a surrogate pair sorts before U+E000 to
    // U+FFFF.
    int c = View().compare(other);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::Compare(const CString& text) const noexcept {
    int c = View().compare(text.View());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Stops at the first NUL on either side, so units after an embedded NUL are not compared; the
// overload for views compares whole lengths.
int CString::CompareNoCase(const WCHAR* text) const noexcept {
    const WCHAR* a = m_pData;
    const WCHAR* b = text == nullptr ? AsWide(u"") : text;
    for (;; ++a, ++b) {
        WCHAR x = FoldCase(*a);
        WCHAR y = FoldCase(*b);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

int CString::CompareNoCase(std::u16string_view a, std::u16string_view b) noexcept {
    std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        WCHAR x = FoldCase(a[i]);
        WCHAR y = FoldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CString::Find(WCHAR ch, int start) const noexcept {
    if (start < 0) start = 0;
    std::size_t at = View().find(ch, static_cast<std::size_t>(start));
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const WCHAR* sub, int start) const noexcept {
    if (sub == nullptr) return -1;
    if (start < 0) start = 0;
    if (start > GetLength()) return -1;
    // An empty sub is found at start itself, the end included: in "abc" from 3 the result is 3.
    std::size_t at = View().find(std::u16string_view(AsUnits(sub)), static_cast<std::size_t>(start));
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(WCHAR ch) const noexcept {
    std::size_t at = View().rfind(ch);
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const {
    if (count >= GetLength()) return *this;
    if (count <= 0) return CString();
    return CString(m_pData, count);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    int length = GetLength();
    if (first < 0) first = 0;
    if (first > length) first = length;
    if (count < 0) count = 0;
    // Compared with what is left, since first + count could overflow: Mid(3, 10) of "abcde"
    // becomes 2 units, "de". A range that covers the whole text shares the buffer instead of
    // copying it.
    if (count > length - first) count = length - first;
    if (first == 0 && count == length) return *this;
    return CString(m_pData + first, count);
}

CString CString::Right(int count) const {
    int length = GetLength();
    if (count >= length) return *this;
    if (count <= 0) return CString();
    return CString(m_pData + length - count, count);
}

bool CString::isListedWhiteSpace(WCHAR ch) noexcept {
    switch (ch) {
        case 0x0009:
        case 0x000A:
        case 0x000B:
        case 0x000C:
        case 0x000D:
        case 0x0020:
        case 0x0085:
        case 0x00A0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000: return true;
        // The range ends at U+200A, so the zero width space U+200B is not counted as white space.
        default: return ch >= 0x2000 && ch <= 0x200A;
    }
}

namespace {

// Assigns only when something was taken off, so an untrimmed text keeps its buffer.
CString& keepTrimmed(CString& text, std::u16string_view trimmed) {
    // The view points into this text's own buffer, so a new string is built from it before that
    // buffer is released. Comparing lengths is enough, as trimming only removes units.
    if (trimmed.size() != static_cast<std::size_t>(text.GetLength())) text = CString(trimmed);
    return text;
}

}  // namespace

CString& CString::Trim() { return keepTrimmed(*this, TrimmedView(View())); }
CString& CString::TrimLeft() { return keepTrimmed(*this, TrimmedView(View(), true, false)); }
CString& CString::TrimRight() { return keepTrimmed(*this, TrimmedView(View(), false, true)); }

int CString::Replace(const WCHAR* oldText, const WCHAR* newText) {
    int oldLength = lengthOf(oldText);
    if (oldLength == 0) return 0;
    std::u16string_view from(AsUnits(oldText), static_cast<std::size_t>(oldLength));
    std::u16string_view to = newText == nullptr ? std::u16string_view() : std::u16string_view(AsUnits(newText));
    std::u16string_view v = View();
    std::size_t at = v.find(from);
    if (at == std::u16string_view::npos) return 0;
    // The result is built aside because from, to and v may all point into this string's buffer.
    std::u16string out;
    int count = 0;
    std::size_t done = 0;
    while (at != std::u16string_view::npos) {
        out.append(v.substr(done, at - done));
        out.append(to);
        // The search goes on behind the match in the old text, so inserted text is never searched:
        // replacing "aa" by "a" in "aaa" gives "aa" and a count of 1.
        done = at + from.size();
        ++count;
        at = v.find(from, done);
    }
    out.append(v.substr(done));
    *this = CString(std::u16string_view(out));
    return count;
}

int CString::Replace(WCHAR oldCh, WCHAR newCh) {
    int count = 0;
    for (int i = 0, n = GetLength(); i < n; ++i) {
        if (m_pData[i] != oldCh) continue;
        // Made unique at the first hit only, so a text without oldCh stays shared. The length does
        // not change, and the loop reads m_pData anew after the move.
        if (count == 0) makeUnique(n);
        m_pData[i] = newCh;
        ++count;
    }
    return count;
}

WCHAR* CString::GetBuffer(int minLength) {
    if (minLength < GetLength()) minLength = GetLength();
    // Asking for at least 1 unit keeps the static empty block from being handed out for writing.
    makeUnique(minLength < 1 ? 1 : minLength);
    // From here until ReleaseBuffer, copies of this string get their own block. The stored length
    // is not updated by writes to the buffer.
    header()->refs.store(kBufferOut, std::memory_order_relaxed);
    return m_pData;
}

void CString::ReleaseBuffer(int newLength) {
    Header* h = header();
    if (h == emptyHeader()) return;
    if (isOut(h)) {
        h->refs.store(1, std::memory_order_relaxed);
    } else {
        // No buffer was out: a shared text is made ours before it changes.
        makeUnique(h->length);
        h = header();
    }
    // A negative length means the text ends at its first NUL, so the caller must have written one
    // within the buffer.
    if (newLength < 0) newLength = static_cast<int>(std::char_traits<WCHAR>::length(m_pData));
    // Keeps the closing NUL inside the block: after GetBuffer(10) on an empty string,
    // ReleaseBuffer(50) sets the length to 10.
    if (newLength > h->capacity) newLength = h->capacity;
    h->length = newLength;
    m_pData[newLength] = 0;
}

namespace {

// Bytes that are no valid UTF-8: replaced by U+FFFD (one per maximal bad
// prefix), or each kept as U+DC80 + byte.
enum class BadBytes { Replace, Escape };

std::u16string decodeUtf8(std::string_view utf8, BadBytes bad) {
    std::u16string out;
    // Enough for the whole result: no byte yields more than one unit, and a four-byte sequence
    // yields two.
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        qelsys::Utf8Sequence sequence = qelsys::ReadUtf8Sequence(p + i, n - i);
        if (sequence.kind == qelsys::Utf8Sequence::kValid) {
            qelsys::PutUtf16(sequence.codePoint, std::back_inserter(out));
            i += sequence.length;
        } else if (bad == BadBytes::Escape) {
            // The byte 0xE9 becomes U+DCE9. Only one byte is consumed, even from a longer bad
            // sequence, so each of the following bytes is examined again and none is lost.
            out.push_back(static_cast<WCHAR>(0xDC00 + p[i]));
            ++i;
        } else {
            // A truncated sequence counts as one; a whole but unusable one too.
            out.push_back(0xFFFD);
            i += sequence.length;
        }
    }
    return out;
}

// A lone surrogate has no UTF-8 form: U+FFFD, or, escaping, the byte that
// U+DC80 to U+DCFF stand for.
std::string encodeUtf8(std::u16string_view v, BadBytes bad) {
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        char32_t c = v[i];
        // Pairs are tested first because a low half may look like a kept byte: U+1F4A9 is D83D
        // DCA9, and DCA9 alone would be written as a single byte.
        if (qelsys::IsPairAt(v, i)) {
            c = qelsys::CodePointOfPair(v[i], v[i + 1]);
            ++i;
        } else if (bad == BadBytes::Escape && qelsys::IsKeptByte(v[i])) {
            out.push_back(qelsys::KeptByteOf(v[i]));
            continue;
        } else if (qelsys::IsSurrogate(c)) {
            c = 0xFFFD;
        }
        qelsys::PutUtf8(c, std::back_inserter(out));
    }
    return out;
}

}  // namespace

CString CString::FromUtf8(std::string_view utf8) {
    return CString(std::u16string_view(decodeUtf8(utf8, BadBytes::Replace)));
}

std::string CString::ToUtf8() const { return encodeUtf8(View(), BadBytes::Replace); }

// Together with ToNativeName this keeps names that are not valid UTF-8: a stray byte 0xE9 is held
// as U+DCE9 and written back as 0xE9, where FromUtf8 would lose it to U+FFFD.
CString CString::FromNativeName(std::string_view bytes) {
    return CString(std::u16string_view(decodeUtf8(bytes, BadBytes::Escape)));
}

std::string CString::ToNativeName() const { return encodeUtf8(View(), BadBytes::Escape); }

CString operator+(const CString& a, const CString& b) {
    // The copy shares a's block; appending then moves out to a new one, so a is unchanged. If b is
    // empty, the result goes on sharing with a.
    CString out(a);
    out += b;
    return out;
}

CString operator+(const CString& a, const WCHAR* b) {
    CString out(a);
    out += b;
    return out;
}

CString operator+(const WCHAR* a, const CString& b) {
    CString out(a);
    out += b;
    return out;
}

CString operator+(const CString& a, WCHAR b) {
    CString out(a);
    out += b;
    return out;
}
