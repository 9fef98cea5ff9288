// CString: a string of UTF-16 code units with cheap, shared copies.
//
// Lengths, indexes and comparisons are in UTF-16 units, as the Windows class
// library counts them. Copies share one buffer (atomic count) and a writer
// gets its own copy first, so returning a CString by value costs a count
// increment.
#pragma once

#include "QelExport.h"
#include "WideUnits.h"
#include "WinTypes.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

class CString;

// One argument of CString::Format as the conversion that reads it sees it:
// a number, a character, a pointer, or a text (WCHAR or CString for %s,
// char for %hs). Any other type does not compile.
class QEL_MSG_API CFormatArgument {
public:
    enum class Kind : unsigned char { kSigned, kUnsigned, kFloating, kWideText, kNarrowText, kPointer };

    template <class T>
        requires std::is_integral_v<T>
    CFormatArgument(T value) noexcept : m_kind(std::is_signed_v<T> ? Kind::kSigned : Kind::kUnsigned) {
        if constexpr (std::is_signed_v<T>)
            m_signed = value;
        else
            m_unsigned = value;
    }
    template <class T>
        requires std::is_enum_v<T>
    CFormatArgument(T value) noexcept : CFormatArgument(static_cast<std::underlying_type_t<T>>(value)) {}
    template <class T>
        requires std::is_floating_point_v<T>
    CFormatArgument(T value) noexcept : m_kind(Kind::kFloating), m_floating(value) {}
    CFormatArgument(const WCHAR* text) noexcept;
    template <OtherUtf16Unit Unit>
    CFormatArgument(const Unit* text) noexcept : CFormatArgument(AsWide(text)) {}
    CFormatArgument(const CString& text) noexcept;  // by its length: NULs in it are kept
    CFormatArgument(const char* text) noexcept;
    CFormatArgument(const void* pointer) noexcept : m_kind(Kind::kPointer), m_text{pointer, 0} {}
    CFormatArgument(std::nullptr_t) noexcept : CFormatArgument(static_cast<const void*>(nullptr)) {}

    Kind GetKind() const noexcept { return m_kind; }
    long long GetSigned() const noexcept { return m_signed; }
    unsigned long long GetUnsigned() const noexcept { return m_unsigned; }
    long double GetFloating() const noexcept { return m_floating; }
    const void* GetPointer() const noexcept { return m_text.pointer; }
    // Units (or bytes) of a text; SIZE_MAX for a text that runs to its NUL.
    std::size_t GetLength() const noexcept { return m_text.length; }

private:
    struct Text {
        const void* pointer;
        std::size_t length;
    };
    Kind m_kind;
    union {
        long long m_signed;
        unsigned long long m_unsigned;
        long double m_floating;
        Text m_text;
    };
};

class QEL_MSG_API CString {
public:
    // The longest text in units, as the class library allows; anything
    // longer is refused with CMemoryException.
    static constexpr int kMaxLength = 0x3FFFFFFF;

    CString() noexcept;
    CString(const WCHAR* text);  // null gives the empty text
    CString(const WCHAR* text, int length);
    // Where WCHAR is wchar_t (Windows), the members that take a WCHAR text
    // take a u"..." text too, so that a host's code and ours build for both.
    template <OtherUtf16Unit Unit>
    CString(const Unit* text) : CString(AsWide(text)) {}
    template <OtherUtf16Unit Unit>
    CString(const Unit* text, int length) : CString(AsWide(text), length) {}
    CString(WCHAR ch, int repeat = 1);
    explicit CString(std::u16string_view text);
    // A copy shares the buffer, unless the buffer is out (GetBuffer without
    // ReleaseBuffer): then the copy gets units of its own.
    CString(const CString& other);
    CString(CString&& other) noexcept;
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const WCHAR* text);
    CString& operator+=(const CString& text);
    CString& operator+=(const WCHAR* text);
    CString& operator+=(WCHAR ch);
    template <OtherUtf16Unit Unit>
    CString& operator=(const Unit* text) {
        return *this = AsWide(text);
    }
    template <OtherUtf16Unit Unit>
    CString& operator+=(const Unit* text) {
        return *this += AsWide(text);
    }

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
    std::u16string_view View() const noexcept { return {AsUnits(m_pData), static_cast<std::size_t>(GetLength())}; }
    int GetLength() const noexcept { return header()->length; }
    bool IsEmpty() const noexcept { return GetLength() == 0; }
    void Empty() noexcept;
    // An index out of range throws CInvalidArgException.
    WCHAR GetAt(int index) const {
        if (index < 0 || index >= GetLength()) throwBadIndex();
        return m_pData[index];
    }
    void SetAt(int index, WCHAR ch);

    // Unit by unit as unsigned 16-bit numbers; <0, 0, >0. A CString is
    // compared by its length, NULs in it included.
    int Compare(const WCHAR* text) const noexcept;
    template <OtherUtf16Unit Unit>
    int Compare(const Unit* text) const noexcept {
        return Compare(AsWide(text));
    }
    int Compare(const CString& text) const noexcept;
    // Case-insensitive by simple case mapping of each unit.
    int CompareNoCase(const WCHAR* text) const noexcept;
    template <OtherUtf16Unit Unit>
    int CompareNoCase(const Unit* text) const noexcept {
        return CompareNoCase(AsWide(text));
    }
    int CompareNoCase(const CString& text) const noexcept { return CompareNoCase(View(), text.View()); }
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
    template <OtherUtf16Unit Unit>
    int CollateNoCase(const Unit* text) const {
        return CollateNoCase(AsWide(text));
    }

    // Index of the first match at or after start, or -1.
    int Find(WCHAR ch, int start = 0) const noexcept;
    int Find(const WCHAR* sub, int start = 0) const noexcept;
    template <OtherUtf16Unit Unit>
    int Find(const Unit* sub, int start = 0) const noexcept {
        return Find(AsWide(sub), start);
    }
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
    template <OtherUtf16Unit Unit>
    int Replace(const Unit* oldText, const Unit* newText) {
        return Replace(AsWide(oldText), AsWide(newText));
    }
    int Replace(WCHAR oldCh, WCHAR newCh);

    // printf's grammar: flags (- + space # 0), width and precision (digits or
    // *), length modifiers (hh h l ll j z t L, and I I32 I64 w), and the
    // conversions %d %i %u %x %X %o, %e %E %f %F %g %G %a %A, %c (%hc %C
    // narrow), %s and %ls (a WCHAR text or CString; null gives nothing),
    // %hs and %S (a char text in the thread's code page), %p and %%. An
    // argument of another type does not compile; a conversion it does not
    // know, %n, a missing argument or one of the wrong kind (a text for %d,
    // a number for %s) throws CInvalidArgException and leaves the text as it
    // was. Extra arguments are ignored, as printf ignores them.
    template <class... Args>
    void Format(const WCHAR* format, const Args&... args) {
        static_assert((std::is_constructible_v<CFormatArgument, const Args&> && ...),
                      "Format takes numbers, characters, pointers, WCHAR or char texts and CString");
        if constexpr (sizeof...(Args) == 0) {
            FormatArguments(format, nullptr, 0);
        } else {
            const CFormatArgument list[] = {CFormatArgument(args)...};
            FormatArguments(format, list, sizeof...(Args));
        }
    }
    template <OtherUtf16Unit Unit, class... Args>
    void Format(const Unit* format, const Args&... args) {
        Format(AsWide(format), args...);
    }
    // Format over an argument list already made.
    void FormatArguments(const WCHAR* format, const CFormatArgument* args, std::size_t count);

    // Room for at least minLength units plus NUL, the string's own until
    // ReleaseBuffer: a copy taken meanwhile gets units of its own.
    // ReleaseBuffer(-1) takes the length up to the first NUL.
    WCHAR* GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);

    // Inline, since the message reader asks it of every line's ends:
    // printable ASCII, most of any text, is never white space and is told
    // apart at once.
    static bool IsWhiteSpace(WCHAR ch) noexcept { return (ch <= 0x20 || ch >= 0x85) && isListedWhiteSpace(ch); }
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
        std::atomic<int> refs;  // -1 while the buffer is out: one owner, never shared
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
    void append(const WCHAR* text, int length);
    void share(const CString& other);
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
template <OtherUtf16Unit Unit>
CString operator+(const CString& a, const Unit* b) {
    return a + AsWide(b);
}
template <OtherUtf16Unit Unit>
CString operator+(const Unit* a, const CString& b) {
    return AsWide(a) + b;
}
template <OtherUtf16Unit Unit>
bool operator==(const CString& a, const Unit* b) noexcept {
    return a == AsWide(b);
}
template <OtherUtf16Unit Unit>
bool operator==(const Unit* a, const CString& b) noexcept {
    return AsWide(a) == b;
}
template <OtherUtf16Unit Unit>
bool operator!=(const CString& a, const Unit* b) noexcept {
    return a != AsWide(b);
}
template <OtherUtf16Unit Unit>
bool operator!=(const Unit* a, const CString& b) noexcept {
    return AsWide(a) != b;
}
// The ordering of Compare, for ordered containers.
inline bool operator<(const CString& a, const CString& b) noexcept { return a.View() < b.View(); }

// Hash over the units, for unordered containers.
template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string_view>()(s.View()); }
};
