// CString: construction, comparison, searching, slicing, editing, UTF-8 and sharing.
#include "TestSupport.h"

#include "AfxException.h"
#include "CString.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

using testsupport::SameText;

// GetString has to give a readable NUL even for a text built from a null pointer, so that callers
// can pass the result on without a check of their own.
TEST(CStringTest, NullAndEmptyAreTheEmptyText) {
    CString fromNull(static_cast<const WCHAR*>(nullptr));
    CString fromEmpty(u"");
    CString byDefault;
    for (const CString* s : {&fromNull, &fromEmpty, &byDefault}) {
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_EQ(s->GetLength(), 0);
        ASSERT_NE(s->GetString(), nullptr);
        EXPECT_EQ(s->GetString()[0], u'\0');
    }
    EXPECT_EQ(fromNull, byDefault);
}

TEST(CStringTest, CompareIsUnitByUnitUnsigned) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    } cases[] = {
        {u"abc", u"abc", 0},  {u"abc", u"abd", -1}, {u"ab", u"abc", -1}, {u"b", u"abc", 1}, {u"TITLE", u"Title", -1},
        {u"\uFFFF", u"a", 1}, {u"\xE9", u"z", 1},   {u"", u"", 0},       {u"", u"a", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.a).Compare(c.b), c.sign)
            << testsupport::Printable(c.a) << " vs " << testsupport::Printable(c.b);
        // The operator has to agree with Compare, or sorted containers would follow another order
        // than direct comparisons.
        EXPECT_EQ(CString(c.a) < CString(c.b), c.sign < 0);
    }
}

// When one text is the start of the other, the longer one is greater, hence 1 for ".." against
// ".". CollateNoCase is checked only for equal or unequal, so no order between different texts is
// fixed here.
TEST(CStringTest, CaseInsensitiveComparisons) {
    EXPECT_EQ(CString(u".LNK").CompareNoCase(u".lnk"), 0);
    EXPECT_EQ(CString(u"..").CompareNoCase(u"."), 1);
    EXPECT_EQ(CString(u".LNK").CollateNoCase(u".lnk"), 0);
    EXPECT_NE(CString(u".txt").CollateNoCase(u".lnk"), 0);
    EXPECT_EQ(CString(u"\u00C9T\u00C9").CompareNoCase(u"\u00E9t\u00E9"), 0);
}

// The comparison of two runs of units agrees with the member's, NULs aside,
// and FoldCase is what both compare.
TEST(CStringTest, CaseInsensitiveComparisonOfRuns) {
    // The pair "[" and "a" shows which way letters are folded. In lower case a is 0x61, above the
    // 0x5B of "[", which gives -1; folding to upper case would give 0x41 and turn the sign round.
    struct Case {
        std::u16string_view a, b;
        int sign;
    } cases[] = {{u"Open", u"OPEN", 0}, {u"abc", u"abd", -1}, {u"ab", u"abc", -1}, {u"\u0416", u"\u0436", 0},
                 {u"\u0130", u"i", 0},  {u"[", u"a", -1},     {u"", u"", 0},       {u"\u0100", u"\u0101", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testsupport::Printable(c.a));
        EXPECT_EQ(CString::CompareNoCase(c.a, c.b), c.sign);
        // Swapping the sides has to negate the sign, which any sort built on this comparison
        // depends on.
        EXPECT_EQ(CString::CompareNoCase(c.b, c.a), -c.sign);
        // The member takes text that ends with a NUL, which a view does not promise, so the second
        // run is copied into a string first.
        EXPECT_EQ(CString(c.a).CompareNoCase(std::u16string(c.b).c_str()), c.sign);
    }
    // The explicit length of 3 carries the views past their NUL. Stopping there would compare only
    // the first letter and give 0 for both pairs, but the second differs in its last unit.
    EXPECT_EQ(CString::CompareNoCase(std::u16string_view(u"a\0B", 3), std::u16string_view(u"A\0b", 3)), 0);
    EXPECT_EQ(CString::CompareNoCase(std::u16string_view(u"a\0B", 3), std::u16string_view(u"A\0c", 3)), -1);
    EXPECT_EQ(CString::FoldCase(u'Q'), u'q');
    // Unicode's simple lower case in every script that has case, beyond the
    // common ones: Latin Extended-B and Additional, Armenian, Georgian (both
    // capital forms), Cherokee, Glagolitic; the Kelvin sign is a k.
    const std::pair<WCHAR, WCHAR> beyond[] = {{0x01CD, 0x01CE}, {0x0187, 0x0188}, {0x1E00, 0x1E01}, {0x1EA0, 0x1EA1},
                                              {0x0531, 0x0561}, {0x10A0, 0x2D00}, {0x1C90, 0x10D0}, {0x13A0, 0xAB70},
                                              {0x2C00, 0x2C30}, {0x212A, u'k'},   {0x0178, 0x00FF}, {0x00C0, 0x00E0}};
    // The lower form has to fold to itself, so folding an already folded text changes nothing.
    for (const auto& [upper, lower] : beyond) {
        EXPECT_EQ(CString::FoldCase(upper), lower) << std::hex << static_cast<int>(upper);
        EXPECT_EQ(CString::FoldCase(lower), lower) << std::hex << static_cast<int>(lower);
    }
    EXPECT_EQ(CString(u"\u0531\u0532").CompareNoCase(u"\u0561\u0562"), 0) << "Armenian, as the folder finder compares";
    EXPECT_EQ(CString::FoldCase(u'\u0401'), u'\u0451');
    EXPECT_EQ(CString::FoldCase(static_cast<WCHAR>(0xD83D)), 0xD83D) << "a surrogate is no letter";
}

// The start index is itself searched: the backslashes stand at 2 and 6, so a search from 3 finds 6
// and one from 7 finds none. An empty text sought from beyond the end gives -1, not the start
// index.
TEST(CStringTest, FindAndReverseFind) {
    CString s(u"C:\\dir\\file.txt");
    EXPECT_EQ(s.Find(u'\\'), 2);
    EXPECT_EQ(s.Find(u'\\', 3), 6);
    EXPECT_EQ(s.Find(u'\\', 7), -1);
    EXPECT_EQ(s.Find(u"dir"), 3);
    EXPECT_EQ(s.Find(u"dir", 4), -1);
    EXPECT_EQ(s.Find(u"", 100), -1);
    EXPECT_EQ(s.ReverseFind(u'\\'), 6);
    EXPECT_EQ(s.ReverseFind(u'/'), -1);
}

// Out-of-range arguments are clipped, not refused: a negative start counts as 0, a negative count
// takes nothing, and a start beyond the end gives the empty text. This differs from GetAt and
// SetAt, which throw.
TEST(CStringTest, SlicesClipOutOfRangeCounts) {
    CString s(u"abcdef");
    EXPECT_TRUE(SameText(u"ab", s.Left(2)));
    EXPECT_TRUE(SameText(u"", s.Left(-1)));
    EXPECT_TRUE(SameText(u"abcdef", s.Left(99)));
    EXPECT_TRUE(SameText(u"cdef", s.Mid(2)));
    EXPECT_TRUE(SameText(u"cd", s.Mid(2, 2)));
    EXPECT_TRUE(SameText(u"", s.Mid(9)));
    EXPECT_TRUE(SameText(u"", s.Mid(2, -3)));
    EXPECT_TRUE(SameText(u"abcdef", s.Mid(-2)));
    EXPECT_TRUE(SameText(u"ef", s.Right(2)));
    EXPECT_TRUE(SameText(u"", s.Right(0)));
}

TEST(CStringTest, TrimUsesUnicodeWhiteSpace) {
    // Both ends mix ASCII blanks with wider ones such as U+3000 and U+0085, so a trim that knew
    // only ASCII would stop at once on the left.
    CString s(u"\u3000\t \u00A0key\u2003\r\n\u0085");
    s.Trim();
    EXPECT_TRUE(SameText(u"key", s));
    CString inner(u"  a b  ");
    // Trimming changes the string in place, so each side is tried on a temporary copy and inner
    // stays as it was for the next check.
    EXPECT_TRUE(SameText(u"a b  ", CString(inner).TrimLeft()));
    EXPECT_TRUE(SameText(u"  a b", CString(inner).TrimRight()));
    EXPECT_TRUE(SameText(u"", CString(u" \t ").Trim()));
    // U+200B (zero width space) is not White_Space.
    EXPECT_TRUE(SameText(u"\u200Bx", CString(u"\u200Bx ").Trim()));
}

// The search goes on behind each replacement and never reads the new text again. Four backslashes
// hold two pairs and become two backslashes, although those two would form a pair themselves. In
// "aaa" the match at 0 uses up two letters, and the one left is too short for another.
TEST(CStringTest, ReplaceIsLeftToRightWithoutOverlap) {
    CString s(u"\\\\\\\\");
    EXPECT_EQ(s.Replace(u"\\\\", u"\\"), 2);
    EXPECT_TRUE(SameText(u"\\\\", s));
    CString t(u"aaa");
    EXPECT_EQ(t.Replace(u"aa", u"b"), 1);
    EXPECT_TRUE(SameText(u"ba", t));
    CString u(u"a/b/c");
    EXPECT_EQ(u.Replace(u'/', u'\\'), 2);
    EXPECT_TRUE(SameText(u"a\\b\\c", u));
    // An empty search text matches nothing and counts 0; treating it as a match at each position
    // would never move forward.
    EXPECT_EQ(u.Replace(u"", u"x"), 0);
}

TEST(CStringTest, FormatSubstitutesArguments) {
    CString s;
    s.Format(u"%s : \uBBF8\uB4F1\uB85D \uBB38\uC790\uC5F4", u"KEY");
    EXPECT_TRUE(SameText(u"KEY : \uBBF8\uB4F1\uB85D \uBB38\uC790\uC5F4", s));
    s.Format(u"%s%s|%d|%u|%c|100%%", u"C:", u"\\Links\\", -7, 42u, static_cast<int>(u'x'));
    EXPECT_TRUE(SameText(u"C:\\Links\\|-7|42|x|100%", s));
}

TEST(CStringTest, Utf8RoundTripAndInvalidInput) {
    // U+1F600 takes two units in UTF-16, and the pair has to be joined into one four-byte
    // sequence, F0 9F 98 80, instead of being written as two separate surrogates.
    const char16_t text[] = u"ASCII \uD55C\uAD6D\uC5B4 \U0001F600 \u00E9";
    CString s(text);
    EXPECT_EQ(s.ToUtf8(), "ASCII \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xF0\x9F\x98\x80 \xC3\xA9");
    EXPECT_EQ(CString::FromUtf8(s.ToUtf8()), s);
    // How many U+FFFD a bad run gives is part of the rule. C0 and AF can neither of them begin a
    // character, so they give one each, while a cut or out-of-range sequence gives one for its
    // whole length. The byte after a cut sequence is read afresh, which keeps the "z".
    struct Case {
        std::string bytes;
        std::u16string expected;
    } invalid[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},    // overlong
        {"\xED\xA0\x80", u"\uFFFD"},      // encoded surrogate
        {"\xE2\x82", u"\uFFFD"},          // truncated at the end
        {"\xE2\x82z", u"\uFFFDz"},        // truncated in the middle
        {"\xF4\x90\x80\x80", u"\uFFFD"},  // above U+10FFFF
    };
    for (const Case& c : invalid) EXPECT_TRUE(SameText(c.expected, CString::FromUtf8(c.bytes)));
    // A lone surrogate has no UTF-8 form, so it is written as EF BF BD, the bytes of U+FFFD. Such
    // a text therefore does not survive the round trip.
    EXPECT_EQ(CString(u"\xD800x").ToUtf8(), "\xEF\xBF\xBDx");
}

TEST(CStringTest, CopiesShareUntilOneIsWritten) {
    CString a(u"shared text");
    CString b = a;
    // Equal pointers prove that both strings use one buffer, so each operation that writes has to
    // part from it first. SetAt, += and Replace are tried separately because each could forget to.
    EXPECT_EQ(a.GetString(), b.GetString());
    b.SetAt(0, u'S');
    EXPECT_NE(a.GetString(), b.GetString());
    EXPECT_TRUE(SameText(u"shared text", a));
    EXPECT_TRUE(SameText(u"Shared text", b));
    CString c = a;
    c += u"!";
    EXPECT_TRUE(SameText(u"shared text", a));
    EXPECT_TRUE(SameText(u"shared text!", c));
    CString d = a;
    d.Replace(u's', u'z');
    EXPECT_TRUE(SameText(u"shared text", a));
}

TEST(CStringTest, AppendingItselfAndSelfAssignment) {
    CString a(u"ab");
    // The text to append lies in the very buffer that has to grow, so it must still be readable
    // after a move to a larger one.
    a += a;
    EXPECT_TRUE(SameText(u"abab", a));
    // The pointer leads into the string itself: "abab" from index 1 is "bab", which gives
    // "ababbab".
    a += a.GetString() + 1;
    EXPECT_TRUE(SameText(u"ababbab", a));
    CString& alias = a;
    a = alias;
    EXPECT_TRUE(SameText(u"ababbab", a));
    // Source and target overlap here, since the tail from index 2 moves to the front of the same
    // text.
    a = a.GetString() + 2;
    EXPECT_TRUE(SameText(u"abbab", a));
}

TEST(CStringTest, BufferAccess) {
    CString s;
    WCHAR* buffer = s.GetBuffer(10);
    buffer[0] = u'h';
    buffer[1] = u'i';
    // ReleaseBuffer without a length measures the text up to its first NUL, so the writer has to
    // put one there.
    buffer[2] = 0;
    s.ReleaseBuffer();
    EXPECT_TRUE(SameText(u"hi", s));
    CString shared = s;
    // The buffer is shared with the copy at this point, so GetBuffer has to give s its own before
    // the pointer is handed out. Afterwards a write through that pointer can no longer be noticed.
    s.GetBuffer(4)[0] = u'H';
    s.ReleaseBuffer(2);
    EXPECT_TRUE(SameText(u"Hi", s));
    EXPECT_TRUE(SameText(u"hi", shared));
}

// While a buffer is out it is the string's own: copies taken then, and
// ReleaseBuffer on a copy, leave the other string as it was.
TEST(CStringTest, ABufferOutIsNeverShared) {
    CString original(u"original");
    CString before = original;
    WCHAR* buffer = original.GetBuffer(8);
    // This copy is made before the write, so it has to take the units as they are now and not the
    // buffer the caller is still writing to.
    CString during = original;
    buffer[0] = u'X';
    original.ReleaseBuffer();
    EXPECT_TRUE(SameText(u"Xriginal", original));
    EXPECT_TRUE(SameText(u"original", before)) << "shared before GetBuffer";
    EXPECT_TRUE(SameText(u"original", during)) << "copied while the buffer was out";
    CString assigned;
    buffer = original.GetBuffer(8);
    // Assignment is a second way to share a buffer, apart from the copy constructor, and has to
    // take its own units as well.
    assigned = original;
    buffer[1] = u'Y';
    original.ReleaseBuffer();
    EXPECT_TRUE(SameText(u"XYiginal", original));
    EXPECT_TRUE(SameText(u"Xriginal", assigned));

    CString text(u"hello");
    CString copy = text;
    // Setting a length puts a new end into the text, which would cut the other string too if the
    // buffer were still shared.
    copy.ReleaseBuffer(2);
    EXPECT_TRUE(SameText(u"he", copy));
    EXPECT_TRUE(SameText(u"hello", text)) << "ReleaseBuffer on a copy";
}

TEST(CStringTest, BufferWritesRaceWithNoCopy) {
    CString shared(u"shared text");
    // The two strings start on one buffer, so the first GetBuffer has to part from it while the
    // other thread is taking and dropping copies of it. Later rounds find writer with a buffer of
    // its own.
    CString writer = shared;
    std::thread copier([&shared] {
        for (int i = 0; i < 20000; ++i) {
            CString copy = shared;
            EXPECT_TRUE(SameText(u"shared text", copy));
        }
    });
    for (int i = 0; i < 20000; ++i) {
        // The 11 units are the full length of "shared text", so the length stays the same and only
        // the first letter changes.
        writer.GetBuffer(11)[0] = static_cast<WCHAR>(u'a' + i % 26);
        writer.ReleaseBuffer(11);
    }
    copier.join();
    EXPECT_TRUE(SameText(u"shared text", shared));
}

TEST(CStringTest, CStringsMeetByLengthNotByTheirFirstNul) {
    // The constructor with a length takes the NUL in as an ordinary unit, so the lengths add up as
    // 5 + 2 = 7. A join that measured by NUL would give just "ab".
    CString withNul(u"ab\0cd", 5);
    CString tail(u"\0e", 2);
    CString sum = withNul + tail;
    EXPECT_EQ(sum.GetLength(), 7);
    EXPECT_TRUE(SameText(std::u16string(u"ab\0cd\0e", 7), sum));
    CString appended(u"x");
    appended += withNul;
    EXPECT_TRUE(SameText(std::u16string(u"xab\0cd", 6), appended));
    appended += appended;
    EXPECT_EQ(appended.GetLength(), 12) << "a string appended to itself";
    EXPECT_NE(withNul.Compare(CString(u"ab")), 0);
    // Up to the NUL both texts are alike, and the longer one is then the greater.
    EXPECT_GT(withNul.Compare(CString(u"ab")), 0);
    EXPECT_EQ(withNul.Compare(CString(u"ab\0cd", 5)), 0);
    EXPECT_EQ(withNul.CompareNoCase(CString(u"AB\0CD", 5)), 0);
    EXPECT_NE(withNul.CompareNoCase(CString(u"AB")), 0);
}

// A conversion it does not know, or an argument it cannot take, is refused
// whole: the text keeps what it held.
TEST(CStringTest, FormatRefusesWhatItCannotReadAndChangesNothing) {
    CString s(u"before");
    int count = 0;
    // The first conversion is valid here and the failure comes later, so the result has to be
    // built aside and stored only when the whole format has been read.
    EXPECT_THROW(s.Format(u"%s and %k", u"a", 1), CInvalidArgException) << "unknown conversion";
    EXPECT_THROW(s.Format(u"%d%n", 1, &count), CInvalidArgException) << "%n writes through its argument";
    EXPECT_THROW(s.Format(u"%d and %d", 1), CInvalidArgException) << "missing argument";
    EXPECT_THROW(s.Format(u"%d", u"text"), CInvalidArgException);
    EXPECT_THROW(s.Format(u"%s", 5), CInvalidArgException);
    EXPECT_THROW(s.Format(u"%s", "narrow"), CInvalidArgException) << "%s takes WCHAR text; %hs takes char";
    // Arguments keep their type and are not converted to suit the format: an int does not become a
    // double for %f, nor a text a width for "*".
    EXPECT_THROW(s.Format(u"%f", 3), CInvalidArgException);
    EXPECT_THROW(s.Format(u"%*d", u"w", 3), CInvalidArgException);
    EXPECT_THROW(s.Format(u"%5", 3), CInvalidArgException) << "a conversion cut by the end";
    EXPECT_TRUE(SameText(u"before", s));
    EXPECT_EQ(count, 0);
}

// The numeric conversions give what the C library's swprintf gives.
TEST(CStringTest, FormatNumbersAsTheCLibraryDoes) {
    struct Case {
        const char* format;
        CFormatArgument argument;
        std::function<int(wchar_t*, std::size_t, const wchar_t*)> reference;
    };
    // The value is caught with its own type, because swprintf takes its arguments unchecked and
    // needs exactly the type the format names. The function object then hides that type, so one
    // table can hold them all.
    auto with = [](auto value) {
        return [value](wchar_t* out, std::size_t size, const wchar_t* format) {
            return std::swprintf(out, size, format, value);
        };
    };
    // The rows for %hd and %hhu pass an int that is too large and expect it cut to the named size:
    // 70000 becomes 70000 - 65536 = 4464, and 300 becomes 300 - 256 = 44. The reference values are
    // cast beforehand to give the same.
    const Case cases[] = {
        {"%5d", 42, with(42)},
        {"%-4d|", 7, with(7)},
        {"%05d", -42, with(-42)},
        {"%+d", 3, with(3)},
        {"% d", 3, with(3)},
        {"%x", 0xBEEF, with(0xBEEF)},
        {"%X", 0xBEEFu, with(0xBEEFu)},
        {"%#x", 255, with(255)},
        {"%#o", 8, with(8)},
        {"%.2f", 3.14159, with(3.14159)},
        {"%10.3e", -1234.5, with(-1234.5)},
        {"%g", 0.0001, with(0.0001)},
        {"%G", 1e20, with(1e20)},
        {"%a", 1.5, with(1.5)},
        {"%u", 4000000000u, with(4000000000u)},
        {"%lld", -9000000000000000000LL, with(-9000000000000000000LL)},
        {"%llu", 18000000000000000000ULL, with(18000000000000000000ULL)},
        {"%lx", 0x123456789ABCL, with(0x123456789ABCL)},
        {"%zu", std::size_t{77}, with(std::size_t{77})},
        {"%hd", 70000, with(static_cast<short>(70000))},
        {"%hhu", 300, with(static_cast<unsigned char>(300))},
        {"%d", INT_MIN, with(INT_MIN)},
        {"%.0f", 2.5, with(2.5)},
        {"%Lf", 1.25L, with(1.25L)},
        {"%.3d", 5, with(5)},
        {"%p", static_cast<const void*>(&cases), with(static_cast<const void*>(&cases))},
    };
    for (const Case& c : cases) {
        // The C library wants wchar_t, which is wider than a UTF-16 unit on Linux, so the format
        // is built once in each width. Copying character by character is enough because the
        // formats are plain ASCII.
        std::wstring wideFormat(c.format, c.format + std::strlen(c.format));
        wchar_t expected[128];
        // A negative result means the reference text was not produced, and comparing with the
        // buffer would then be meaningless.
        ASSERT_GE(c.reference(expected, 128, wideFormat.c_str()), 0) << c.format;
        std::u16string format(c.format, c.format + std::strlen(c.format));
        CString s;
        s.FormatArguments(AsWide(format.c_str()), &c.argument, 1);
        std::u16string expectedUnits(expected, expected + std::wcslen(expected));
        EXPECT_TRUE(SameText(expectedUnits, s)) << c.format;
    }
    CString stars;
    // Each "*" takes an int of its own ahead of the value, so 6 is the width for 42, 4 the width
    // for 7, and 2 the precision for 3.14159.
    stars.Format(u"[%*d|%-*d|%.*f]", 6, 42, 4, 7, 2, 3.14159);
    EXPECT_TRUE(SameText(u"[    42|7   |3.14]", stars));
    stars.Format(u"[%*d]", -5, 1);
    EXPECT_TRUE(SameText(u"[1    ]", stars)) << "a negative * width justifies left";
    // The first value does not fit into 32 bits, so a reader that ignored the I64 prefix would
    // print another number.
    stars.Format(u"%I64d %I32u", 12345678901LL, 7u);
    EXPECT_TRUE(SameText(u"12345678901 7", stars));
}

TEST(CStringTest, FormatTakesTextsAndCharacters) {
    CString name(u"name");
    CString withNul(u"a\0b", 3);
    CString s;
    // A CString argument brings its length along, so the NUL inside withNul reaches the result.
    // The expected text needs its count of 28 for the same reason.
    s.Format(u"%s|%ls|%5s|%-5s|%.2s|%s", name, u"wide", u"ab", u"ab", name, withNul);
    EXPECT_TRUE(SameText(std::u16string(u"name|wide|   ab|ab   |na|a\0b", 28), s));
    s.Format(u"%hs|%S|%c|%c|%3c|%hc", "narrow", "upper", u'\uD55C', 65, u'x', 'y');
    EXPECT_TRUE(SameText(u"narrow|upper|\uD55C|A|  x|y", s));
    s.Format(u"[%s][%s]", static_cast<const WCHAR*>(nullptr), nullptr);
    EXPECT_TRUE(SameText(u"[][]", s)) << "a null text gives nothing";
    // An unscoped enum value is accepted where %d wants an int.
    enum Color { kRed = 2 };
    s.Format(u"%d%%", kRed);
    EXPECT_TRUE(SameText(u"2%", s));
}

// A precision bounds what is read, so a text need not end within it: each
// array here holds exactly its units, with no NUL after them, on the heap,
// where the address sanitizer sees a read past its end.
TEST(CStringTest, FormatReadsNoUnitPastThePrecision) {
    auto wide = std::make_unique<WCHAR[]>(3);
    std::copy_n(WSTR("abc"), 3, wide.get());
    auto narrow = std::make_unique<char[]>(3);
    std::copy_n("xyz", 3, narrow.get());
    const WCHAR* units = wide.get();
    const char* bytes = narrow.get();
    struct Case {
        const WCHAR* format;
        const char16_t* expected;
    } cases[] = {
        {WSTR("[%.3s]"), u"[abc]"},
        {WSTR("[%.2ls]"), u"[ab]"},
        {WSTR("[%5.3s]"), u"[  abc]"},
        {WSTR("[%.0s]"), u"[]"},
    };
    for (const Case& c : cases) {
        CString s;
        // The same three units serve each row; "%.0s" may not read even the first of them.
        s.Format(c.format, units);
        EXPECT_TRUE(SameText(c.expected, s)) << "case " << &c - cases;
    }
    CString s;
    s.Format(WSTR("[%.3hs|%.2hs|%-4.1hs]"), bytes, bytes, bytes);
    EXPECT_TRUE(SameText(u"[xyz|xy|x   ]", s));
    // A precision that comes as an argument has to limit the reading just like one written in the
    // format.
    s.Format(WSTR("[%.*s]"), 3, units);
    EXPECT_TRUE(SameText(u"[abc]", s));
    s.Format(WSTR("[%.9s|%.9hs]"), WSTR("ab"), "cd");
    EXPECT_TRUE(SameText(u"[ab|cd]", s)) << "a NUL before the precision still ends the text";
}

TEST(CStringTest, IndexOutOfRangeThrows) {
    // The valid indexes are 0 and 1. Index 2, where the closing NUL stands, is refused too,
    // although GetString lets it be read.
    CString s(u"ab");
    EXPECT_THROW(s.GetAt(2), CInvalidArgException);
    EXPECT_THROW(s.SetAt(-1, u'x'), CInvalidArgException);
}

TEST(CStringTest, OrderedAndConcurrentCopies) {
    // The keys go in out of order and come back by unit value: B is 0x42, a is 0x61 and b is 0x62,
    // so capitals come first.
    std::map<CString, int> ordered{{CString(u"b"), 2}, {CString(u"a"), 1}, {CString(u"B"), 3}};
    std::vector<CString> keys;
    for (const auto& [k, v] : ordered) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<CString>{CString(u"B"), CString(u"a"), CString(u"b")}));

    CString source(u"counted from many threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Four threads take and drop copies of one string, so its shared state changes from all of
        // them at once. A lost update could release the text while source still uses it.
        threads.emplace_back([&source] {
            for (int i = 0; i < 20000; ++i) {
                CString copy = source;
                (void)copy.GetLength();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(SameText(u"counted from many threads", source));
}
