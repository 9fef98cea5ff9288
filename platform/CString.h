// CString: a string of UTF-16 code units with cheap, shared copies.
//
// Lengths, indexes and comparisons are in UTF-16 units, as the Windows class
// library counts them. Copies share one buffer (atomic count) and a writer
// gets its own copy first, so returning a CString by value costs a count
// increment.
#pragma once

#include "QelExport.h"
#include "WinTypes.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

class QEL_MSG_API CString {
public:
    // The longest text in units, as the class library allows; anything
    // longer is refused with CMemoryException.
    static constexpr int kMaxLength = 0x3FFFFFFF;

    CString() noexcept;
    CString(const WCHAR* text);  // null gives the empty text
    CString(const WCHAR* text, int length);
    CString(WCHAR ch, int repeat = 1);
    explicit CString(std::u16string_view text);
    CString(const CString& other) noexcept;
    CString(CString&& other) noexcept;
    ~CString();

    CString& operator=(const CString& other) noexcept;
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const WCHAR* text);
    CString& operator+=(const CString& text);
    CString& operator+=(const WCHAR* text);
    CString& operator+=(WCHAR ch);

    // UTF-8 in and out for Linux hosts; an invalid sequence becomes U+FFFD.
    static CString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;
    // The lossless forms for names the system gives and takes, which are
    // bytes and need not be UTF-8: each byte that is not part of valid UTF-8
    // becomes the lone surrogate U+DC80 + byte, and such a surrogate becomes
    // that byte again; a real U+FFFD stays U+FFFD.
    static CString FromNativeName(std::string_view bytes);
    std::string ToNativeName() const;

    const WCHAR* GetString() const noexcept { return m_pData; }
    operator const WCHAR*() const noexcept { return m_pData; }
    std::u16string_view View() const noexcept { return {m_pData, static_cast<std::size_t>(GetLength())}; }
    int GetLength() const noexcept { return header()->length; }
    bool IsEmpty() const noexcept { return GetLength() == 0; }
    void Empty() noexcept;
    // An index out of range throws CInvalidArgException.
    WCHAR GetAt(int index) const {
        if (index < 0 || index >= GetLength()) throwBadIndex();
        return m_pData[index];
    }
    void SetAt(int index, WCHAR ch);

    // Unit by unit as unsigned 16-bit numbers; <0, 0, >0.
    int Compare(const WCHAR* text) const noexcept;
    // Case-insensitive by simple case mapping of each unit.
    int CompareNoCase(const WCHAR* text) const noexcept;
    // The same for two runs of units, which may hold NULs.
    static int CompareNoCase(std::u16string_view a, std::u16string_view b) noexcept;
    // A unit as CompareNoCase compares it: the simple lower case of the
    // letters of the common scripts, whatever the locale.
    static WCHAR FoldCase(WCHAR ch) noexcept {
        if (ch < 0x80) return ch >= u'A' && ch <= u'Z' ? static_cast<WCHAR>(ch + 32) : ch;
        return foldBeyondAscii(ch);
    }
    // Case-insensitive by the current locale's collation.
    int CollateNoCase(const WCHAR* text) const;

    // Index of the first match at or after start, or -1.
    int Find(WCHAR ch, int start = 0) const noexcept;
    int Find(const WCHAR* sub, int start = 0) const noexcept;
    int ReverseFind(WCHAR ch) const noexcept;

    // Out-of-range counts are clipped, never an error.
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;

    // White space is the Unicode White_Space property.
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();

    // Every occurrence, left to right, without overlap; returns the count.
    int Replace(const WCHAR* oldText, const WCHAR* newText);
    int Replace(WCHAR oldCh, WCHAR newCh);

    // printf-like: %s takes const WCHAR*, %d/%i int, %u unsigned, %c a WCHAR
    // passed as int, %% a percent sign.
    void Format(const WCHAR* format, ...);

    // Room for at least minLength units plus NUL; ReleaseBuffer(-1) takes the
    // length up to the first NUL.
    WCHAR* GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);

    // Inline, since the message reader asks it of every line's ends:
    // printable ASCII, most of any text, is never white space and is told
    // apart at once.
    static bool IsWhiteSpace(WCHAR ch) noexcept {
        return (ch <= 0x20 || ch >= 0x85) && isListedWhiteSpace(ch);
    }
    // text without the white space at its ends, as Trim takes it off.
    static std::u16string_view TrimmedView(std::u16string_view text, bool left = true, bool right = true) noexcept {
        std::size_t begin = 0;
        std::size_t end = text.size();
        while (left && begin < end && IsWhiteSpace(text[begin])) ++begin;
        while (right && end > begin && IsWhiteSpace(text[end - 1])) --end;
        return text.substr(begin, end - begin);
    }

    // The shared buffer's count and sizes, just before the units.
    struct Header {
        std::atomic<int> refs;
        int length;
        int capacity;  // units, not counting the NUL
    };

private:
    Header* header() const noexcept { return reinterpret_cast<Header*>(m_pData) - 1; }
    [[noreturn]] static void throwBadIndex();
    static WCHAR foldBeyondAscii(WCHAR ch) noexcept;
    // The units of the Unicode White_Space property, looked up one by one.
    static bool isListedWhiteSpace(WCHAR ch) noexcept;
    void assign(const WCHAR* text, int length);
    void makeUnique(int minCapacity);

    WCHAR* m_pData;  // points just past the shared header
};

QEL_MSG_API CString operator+(const CString& a, const CString& b);
QEL_MSG_API CString operator+(const CString& a, const WCHAR* b);
QEL_MSG_API CString operator+(const WCHAR* a, const CString& b);
QEL_MSG_API CString operator+(const CString& a, WCHAR b);

inline bool operator==(const CString& a, const CString& b) noexcept { return a.View() == b.View(); }
inline bool operator==(const CString& a, const WCHAR* b) noexcept { return a.Compare(b) == 0; }
inline bool operator==(const WCHAR* a, const CString& b) noexcept { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) noexcept { return !(a == b); }
inline bool operator!=(const CString& a, const WCHAR* b) noexcept { return !(a == b); }
inline bool operator!=(const WCHAR* a, const CString& b) noexcept { return !(a == b); }
// The ordering of Compare, for ordered containers.
inline bool operator<(const CString& a, const CString& b) noexcept { return a.View() < b.View(); }

// Hash over the units, for unordered containers.
template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string_view>()(s.View()); }
};
