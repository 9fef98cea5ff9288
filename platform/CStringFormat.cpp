// CString::Format: printf's grammar over arguments whose types are known,
// so a mismatch is refused instead of read as the wrong type.
#include "CString.h"

#include "AfxException.h"
#include "CodePage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

// Expands a printf-style format into UTF-16 text from a list of arguments tagged with their kind.
// FormatArguments walks the format, copies ordinary characters and, at a %, has readConversion
// parse the directive and appendConversion pick a renderer by its letter. Both draw on one
// ArgumentList cursor, so a * width or precision takes its argument before the value does.
// Renderers check the kind before reading a value; snprintf prints numbers and pointers, while
// text is padded here. The result grows in a local string, so a refusal midway leaves the CString
// as it was.
CFormatArgument::CFormatArgument(const WCHAR* text) noexcept : m_kind(Kind::kWideText), m_text{text, SIZE_MAX} {}

// The known length lets appendText copy embedded nulls too; the pointer constructors store
// SIZE_MAX, which means "measure up to the terminator". GetString points into text, so text must
// stay unchanged until formatting is done.
CFormatArgument::CFormatArgument(const CString& text) noexcept
    : m_kind(Kind::kWideText), m_text{text.GetString(), static_cast<std::size_t>(text.GetLength())} {}

CFormatArgument::CFormatArgument(const char* text) noexcept : m_kind(Kind::kNarrowText), m_text{text, SIZE_MAX} {}

namespace {

// One conversion as written: %[flags][width][.precision][length]conversion.
struct Conversion {
    std::string flags;
    int width = -1;      // none when negative
    int precision = -1;  // none when negative
    std::string length;  // as written: "", "hh", "h", "l", "ll", "j", "z", "t", "L", "I", "I32", "I64", "w"
    WCHAR type = 0;
};

using Kind = CFormatArgument::Kind;

// An integer argument's bits, as two's complement when it is signed; a
// conversion that reads an integer refuses anything else.
unsigned long long integerBits(const CFormatArgument& arg) {
    // A signed -1 becomes sixty-four one bits here; signedAs or unsignedAs later cuts the value to
    // the size the directive names.
    if (arg.GetKind() == Kind::kSigned) return static_cast<unsigned long long>(arg.GetSigned());
    if (arg.GetKind() == Kind::kUnsigned) return arg.GetUnsigned();
    AfxThrowInvalidArgException();
}

class ArgumentList {
public:
    ArgumentList(const CFormatArgument* args, std::size_t count) : m_args(args), m_count(count) {}
    const CFormatArgument& Next() {
        if (m_next == m_count) AfxThrowInvalidArgException();
        return m_args[m_next++];
    }
    // A width or precision given as *.
    int NextInt() { return static_cast<int>(integerBits(Next())); }

private:
    const CFormatArgument* m_args;
    std::size_t m_count;
    std::size_t m_next = 0;
};

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int readNumber(const char16_t*& p) {
    // The limit is tested after each digit, so value cannot overflow and the final cast loses
    // nothing. Without digits the result is 0, which makes "%.f" mean precision 0.
    long long value = 0;
    for (; isDigit(*p); ++p) {
        value = value * 10 + (*p - u'0');
        if (value > CString::kMaxLength) AfxThrowInvalidArgException();
    }
    return static_cast<int>(value);
}

bool startsWith(const char16_t* p, std::u16string_view prefix) {
    std::size_t i = 0;
    // A terminator in p differs from any prefix character, so the comparison stops there and never
    // reads past the end of the format.
    for (; i < prefix.size() && p[i] == prefix[i]; ++i) {
    }
    return i == prefix.size();
}

// Reads one conversion after its %; p is left on the conversion letter.
Conversion readConversion(const char16_t*& p, ArgumentList& args) {
    Conversion c;
    for (; *p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0'; ++p)
        c.flags.push_back(static_cast<char>(*p));
    if (*p == u'*') {
        ++p;
        c.width = args.NextInt();
        if (c.width < 0) {
            // A negative width is a left-justified one.
            c.flags.push_back('-');
            c.width = c.width == INT32_MIN ? CString::kMaxLength : -c.width;
        }
    } else if (isDigit(*p)) {
        c.width = readNumber(p);
    }
    if (*p == u'.') {
        ++p;
        if (*p == u'*') {
            ++p;
            c.precision = args.NextInt();  // negative: as if none were given
        } else {
            c.precision = readNumber(p);
        }
    }
    if (c.width > CString::kMaxLength || c.precision > CString::kMaxLength) AfxThrowInvalidArgException();
    for (std::u16string_view modifier :
         {u"hh", u"h", u"ll", u"l", u"j", u"z", u"t", u"L", u"I64", u"I32", u"I", u"w"}) {
        if (startsWith(p, modifier)) {
            c.length.assign(modifier.begin(), modifier.end());
            p += modifier.size();
            break;
        }
    }
    c.type = *p;
    return c;
}

// The integer as the length modifier's type reads it, widened again.
long long signedAs(const std::string& length, long long v) {
    // Narrowing keeps the low bits: 300 under %hhd is 0x12C, cut to 0x2C, and prints 44.
    if (length == "hh") return static_cast<signed char>(v);
    if (length == "h") return static_cast<short>(v);
    if (length == "" || length == "I32") return static_cast<int>(v);
    if (length == "l") return static_cast<long>(v);
    if (length == "j") return static_cast<std::intmax_t>(v);
    if (length == "z" || length == "t" || length == "I") return static_cast<std::ptrdiff_t>(v);
    return v;  // ll, I64
}

// A signed -1 under %x is cut to 32 bits and prints ffffffff; under %llx all 64 bits stay and
// sixteen f's appear.
unsigned long long unsignedAs(const std::string& length, unsigned long long v) {
    if (length == "hh") return static_cast<unsigned char>(v);
    if (length == "h") return static_cast<unsigned short>(v);
    if (length == "" || length == "I32") return static_cast<unsigned int>(v);
    if (length == "l") return static_cast<unsigned long>(v);
    if (length == "j") return static_cast<std::uintmax_t>(v);
    if (length == "z" || length == "t" || length == "I") return static_cast<std::size_t>(v);
    return v;
}

// The C library's own rendering of one numeric conversion.
template <class T>
void appendPrinted(std::u16string& out, const Conversion& c, const char* length, T value) {
    // The directive is rebuilt with the caller's length, not c.length, because snprintf reads
    // value by it and it must match T. "%-8I64d" becomes "%-8lld", and a * has already been
    // replaced by its number.
    std::string directive = "%" + c.flags;
    if (c.width >= 0) directive += std::to_string(c.width);
    if (c.precision >= 0) directive += "." + std::to_string(c.precision);
    directive += length;
    directive.push_back(static_cast<char>(c.type));
    // The first call only measures. The buffer then gets one extra byte for the terminator
    // snprintf writes, which is popped off again.
    int size = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (size < 0) AfxThrowInvalidArgException();
    std::string printed(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(printed.data(), printed.size(), directive.c_str(), value);
    printed.pop_back();
    out.append(printed.begin(), printed.end());  // digits, signs and letters: ASCII
}

void appendInteger(std::u16string& out, const Conversion& c, const CFormatArgument& arg) {
    unsigned long long bits = integerBits(arg);
    // The letter, not the argument's kind, decides the sign: an unsigned 4294967295 prints as -1
    // under %d, and a signed -1 as 4294967295 under %u.
    if (c.type == u'd' || c.type == u'i')
        appendPrinted(out, c, "ll", signedAs(c.length, static_cast<long long>(bits)));
    else
        appendPrinted(out, c, "ll", unsignedAs(c.length, bits));
}

void appendFloating(std::u16string& out, const Conversion& c, const CFormatArgument& arg) {
    // Integers are not converted: %f with an integer argument is refused.
    if (arg.GetKind() != Kind::kFloating) AfxThrowInvalidArgException();
    if (c.length == "L")
        appendPrinted(out, c, "L", arg.GetFloating());
    else
        appendPrinted(out, c, "", static_cast<double>(arg.GetFloating()));
}

// units padded with spaces to the width, on the right with the - flag.
void appendPadded(std::u16string& out, const Conversion& c, std::u16string_view units) {
    // The sign test comes first because an absent width, -1, would turn into a huge size_t. Width
    // 5 pads "abc" with 2 spaces; width 2 adds none and cuts nothing.
    std::size_t pad = c.width > 0 && static_cast<std::size_t>(c.width) > units.size() ? c.width - units.size() : 0;
    bool left = c.flags.find('-') != std::string::npos;
    if (!left) out.append(pad, u' ');
    out.append(units);
    if (left) out.append(pad, u' ');
}

// The units before the first NUL, looking at no more than limit of them.
template <class Unit>
std::size_t boundedLength(const Unit* text, std::size_t limit) noexcept {
    std::size_t length = 0;
    while (length < limit && text[length] != 0) ++length;
    return length;
}

std::u16string fromThreadCodePage(const char* text, std::size_t bytes) {
    // MultiByteToWideChar fails for a size of 0, so empty text has to return before that failure
    // is taken for a bad conversion.
    if (bytes == 0) return {};
    int count = static_cast<int>(bytes);
    int units = MultiByteToWideChar(CP_THREAD_ACP, 0, text, count, nullptr, 0);
    if (units <= 0) AfxThrowInvalidArgException();
    std::u16string wide(static_cast<std::size_t>(units), u'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, text, count, AsWide(wide.data()), units);
    return wide;
}

bool isNarrow(const Conversion& c) {
    // Plain %s expects wide text and plain %S narrow; %hs is narrow, while %lS and %wS are wide.
    bool upper = c.type == u'S' || c.type == u'C';
    return c.length == "h" || (upper && c.length != "l" && c.length != "w");
}

void appendText(std::u16string& out, const Conversion& c, const CFormatArgument& arg) {
    bool narrow = isNarrow(c);
    if (arg.GetKind() == Kind::kPointer && arg.GetPointer() == nullptr) return appendPadded(out, c, {});
    if (arg.GetKind() != (narrow ? Kind::kNarrowText : Kind::kWideText)) AfxThrowInvalidArgException();
    if (arg.GetPointer() == nullptr) return appendPadded(out, c, {});
    // A precision bounds what is read, in the text's own units (bytes for a
    // narrow one), as the C runtime's printf does: the text need not end
    // within it.
    std::size_t limit = c.precision >= 0 ? static_cast<std::size_t>(c.precision) : SIZE_MAX;
    if (!narrow) {
        const auto* units = AsUnits(static_cast<const WCHAR*>(arg.GetPointer()));
        std::size_t length = arg.GetLength();
        if (length == SIZE_MAX) length = boundedLength(units, limit);
        return appendPadded(out, c, std::u16string_view(units, std::min(length, limit)));
    }
    const auto* bytes = static_cast<const char*>(arg.GetPointer());
    appendPadded(out, c, fromThreadCodePage(bytes, boundedLength(bytes, limit)));
}

void appendCharacter(std::u16string& out, const Conversion& c, const CFormatArgument& arg) {
    unsigned long long v = integerBits(arg);
    if (isNarrow(c)) {
        char byte = static_cast<char>(v);
        return appendPadded(out, c, fromThreadCodePage(&byte, 1));
    }
    auto unit = static_cast<char16_t>(v);
    // The explicit length of 1 means a zero character is appended like any other.
    appendPadded(out, c, std::u16string_view(&unit, 1));
}

void appendPointer(std::u16string& out, const Conversion& c, const CFormatArgument& arg) {
    // Text arguments are accepted too, and print their address rather than their contents.
    if (arg.GetKind() != Kind::kPointer && arg.GetKind() != Kind::kWideText && arg.GetKind() != Kind::kNarrowText)
        AfxThrowInvalidArgException();
    appendPrinted(out, c, "", arg.GetPointer());
}

void appendConversion(std::u16string& out, const Conversion& c, ArgumentList& args) {
    switch (c.type) {
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o': return appendInteger(out, c, args.Next());
        case u'e':
        case u'E':
        case u'f':
        case u'F':
        case u'g':
        case u'G':
        case u'a':
        case u'A': return appendFloating(out, c, args.Next());
        case u's':
        case u'S': return appendText(out, c, args.Next());
        case u'c':
        case u'C': return appendCharacter(out, c, args.Next());
        case u'p': return appendPointer(out, c, args.Next());
        default:
            // %n among them: a format must not write through an argument.
            AfxThrowInvalidArgException();
    }
}

}  // namespace

void CString::FormatArguments(const WCHAR* format, const CFormatArgument* list, std::size_t count) {
    std::u16string out;
    ArgumentList args(list, count);
    for (const char16_t* p = format == nullptr ? u"" : AsUnits(format); *p != 0; ++p) {
        if (*p != u'%') {
            out.push_back(*p);
            continue;
        }
        ++p;
        // Only an adjacent pair is a literal percent sign. "%5%" reaches appendConversion with %
        // as its letter and is refused.
        if (*p == u'%') {
            out.push_back(u'%');
            continue;
        }
        if (*p == 0) break;  // a lone % at the end is dropped
        Conversion c = readConversion(p, args);
        // A format that ends inside a directive, such as "%5", leaves p on the terminator; the
        // loop's ++p must not step past it.
        if (*p == 0) AfxThrowInvalidArgException();
        appendConversion(out, c, args);
    }
    // Single widths are limited, but their sum is not, so the total is checked before the CString
    // is assigned.
    if (out.size() > static_cast<std::size_t>(kMaxLength)) AfxThrowMemoryException();
    *this = CString(std::u16string_view(out));
}
