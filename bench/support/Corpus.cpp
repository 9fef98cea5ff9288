// Generated message files: desktop-application keys and texts in English,
// Korean and a mix of both, with the comments, blank lines, references and
// escapes real files carry.
#include "Corpus.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace bench {
namespace {

// splitmix64: small, fast, and the same sequence on every platform.
class Random {
public:
    // The seed is the whole state, and every draw moves it on. Adding, dropping or reordering a
    // draw anywhere in the generator therefore changes the corpus that a seed gives from that
    // point on.
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next() {
        // Only the fixed step changes the state; the shifts and products below mix the copy z.
        // Unsigned overflow wraps, which the method relies on.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound).
    std::size_t Below(std::size_t bound) {
        // Takes the high half of a 128-bit product, which scales the draw to the bound without a
        // division: a draw of 2^63 with bound 10 gives 5. In 64 bits the product would overflow.
        return static_cast<std::size_t>((static_cast<unsigned __int128>(Next()) * bound) >> 64);
    }
    // Uniform in [low, high], leaning towards low: the smaller of two draws,
    // so that short keys and texts are common and long ones rare.
    std::size_t Skewed(std::size_t low, std::size_t high) {
        // The added one makes high itself reachable; high must not be below low, or the unsigned
        // difference wraps. For 8 to 40 both draws lie in 0 to 32, and draws of 20 and 5 give 13.
        std::size_t a = Below(high - low + 1);
        std::size_t b = Below(high - low + 1);
        return low + (a < b ? a : b);
    }
    // True with the given chance in ten thousand.
    bool Chance(std::size_t perTenThousand) { return Below(10000) < perTenThousand; }

    template <typename T, std::size_t N>
    const T& Pick(const std::array<T, N>& items) {
        return items[Below(N)];
    }

private:
    std::uint64_t m_state;
};

// Prefixes and key words must stay within ASCII letters, digits and underscores, because
// WriteIcuSource writes keys without quotes.
constexpr std::array<std::u16string_view, 16> kKeyPrefixes = {
    u"MENU",  u"DLG",     u"ERR",    u"MSG",  u"TIP", u"BTN",  u"LBL", u"STATUS",
    u"TITLE", u"TOOLBAR", u"PROMPT", u"WARN", u"CTX", u"HELP", u"TAB", u"COL"};

constexpr std::array<std::u16string_view, 64> kKeyWords = {
    u"FILE",      u"OPEN",      u"SAVE",          u"SAVE_AS",    u"CLOSE",   u"EDIT",     u"VIEW",       u"INSERT",
    u"FORMAT",    u"TOOLS",     u"WINDOW",        u"UNDO",       u"REDO",    u"CUT",      u"COPY",       u"PASTE",
    u"DELETE",    u"FIND",      u"REPLACE",       u"SELECT_ALL", u"PRINT",   u"PREVIEW",  u"PAGE_SETUP", u"OPTIONS",
    u"SETTINGS",  u"LANGUAGE",  u"FONT",          u"COLOR",      u"ZOOM_IN", u"ZOOM_OUT", u"RESET",      u"APPLY",
    u"CANCEL",    u"RETRY",     u"CONNECT",       u"NETWORK",    u"ACCOUNT", u"USER",     u"PASSWORD",   u"LOGIN",
    u"EXPORT",    u"IMPORT",    u"RECENT",        u"FOLDER",     u"PATH",    u"NAME",     u"SIZE",       u"DATE",
    u"READ_ONLY", u"NOT_FOUND", u"ACCESS_DENIED", u"DISK_FULL",  u"TIMEOUT", u"INVALID",  u"UPDATE",     u"DOWNLOAD",
    u"INSTALL",   u"LICENSE",   u"ABOUT",         u"VERSION",    u"SIDEBAR", u"CONFIRM",  u"OVERWRITE",  u"QUIT"};

// No word here or in the Korean list is empty or holds a blank: MakeText reads the first unit
// unchecked, and AddEscape takes a blank for a gap between words.
constexpr std::array<std::u16string_view, 64> kEnglishWords = {
    u"file",     u"open",    u"save",        u"the",       u"document", u"could",    u"not",         u"be",
    u"found",    u"changes", u"to",          u"before",    u"closing",  u"do",       u"you",         u"want",
    u"select",   u"a",       u"folder",      u"name",      u"is",       u"invalid",  u"please",      u"try",
    u"again",    u"later",   u"connection",  u"lost",      u"server",   u"settings", u"have",        u"been",
    u"updated",  u"restart", u"application", u"for",       u"them",     u"take",     u"effect",      u"print",
    u"preview",  u"page",    u"of",          u"selected",  u"items",    u"will",     u"permanently", u"deleted",
    u"access",   u"denied",  u"disk",        u"full",      u"free",     u"some",     u"space",       u"and",
    u"continue", u"network", u"drive",       u"read-only", u"copy",     u"export",   u"as",          u"PDF"};

// Each of these characters is a single UTF-16 unit, so a text can be cut at any unit without
// splitting a pair.
constexpr std::array<std::u16string_view, 64> kKoreanWords = {
    u"파일",   u"열기",       u"저장",           u"닫기",       u"편집",     u"보기",         u"도구",
    u"도움말", u"설정",       u"오류",           u"확인",       u"취소",     u"다시",         u"시도하십시오",
    u"문서를", u"이름",       u"바꾸기",         u"찾을",       u"수",       u"없습니다",     u"삭제",
    u"복사",   u"붙여넣기",   u"잘라내기",       u"인쇄",       u"미리",     u"새로",         u"만들기",
    u"폴더",   u"경로가",     u"올바르지",       u"않습니다",   u"변경",     u"내용을",       u"저장하시겠습니까?",
    u"선택한", u"항목이",     u"영구적으로",     u"삭제됩니다", u"창",       u"메뉴",         u"글꼴",
    u"크기",   u"언어",       u"사용자",         u"계정",       u"네트워크", u"연결이",       u"끊어졌습니다",
    u"서버",   u"설정이",     u"변경되었습니다", u"프로그램을", u"다시",     u"시작하십시오", u"디스크",
    u"공간이", u"부족합니다", u"읽기",           u"전용",       u"내보내기", u"가져오기",     u"최근",
    u"문서"};

constexpr std::array<std::u16string_view, 6> kEndings = {u".", u"?", u"...", u":", u"!", u""};

// Roughly 5% comment lines, 3% blank lines and 5% reference lines among all
// lines, 3% of quoted texts with escapes: chances per entry line, in 1/10000.
constexpr std::size_t kCommentChance = 543;
constexpr std::size_t kBlankChance = 326;
constexpr std::size_t kReferenceChance = 543;
// Drawn only for quoted texts, so this is the plain 3% with no conversion.
constexpr std::size_t kEscapeChance = 300;

std::u16string IdText(std::size_t id, std::size_t width) {
    std::u16string digits(width, u'0');
    // Fills from the right and leaves zeros in front: 123 in width 6 gives 000123. A number with
    // more digits than width would lose its leading ones, so the caller must choose a sufficient
    // width.
    for (std::size_t i = width; i-- > 0 && id != 0; id /= 10) digits[i] = static_cast<char16_t>(u'0' + id % 10);
    return digits;
}

// MENU_FILE_OPEN_000123: 8 to 40 units, unique by its number.
std::u16string MakeKey(Random& random, std::size_t id, std::size_t idWidth) {
    std::size_t length = random.Skewed(8, 40);
    // Leaves room for an underscore and the number: length 21 with six digits gives 14 units of
    // words, as in MENU_FILE_OPEN. At least one unit stays, so with wider numbers the shortest
    // keys grow past 8.
    std::size_t wordLength = length > idWidth + 1 ? length - idWidth - 1 : 1;
    std::u16string words(random.Pick(kKeyPrefixes));
    while (words.size() < wordLength) {
        words += u'_';
        words += random.Pick(kKeyWords);
    }
    words.resize(wordLength);
    // The cut can fall just behind a separator: MENU_FILE cut to 5 units is MENU_, which becomes
    // MENUX and avoids a double underscore.
    if (words.back() == u'_') words.back() = u'X';
    return words + u'_' + IdText(id, idWidth);
}

enum class Language { English, Korean, Mixed };

std::u16string_view PickWord(Random& random, Language language) {
    switch (language) {
        case Language::English: return random.Pick(kEnglishWords);
        case Language::Korean: return random.Pick(kKoreanWords);
        case Language::Mixed: break;
    }
    // A mixed text takes about one word in three from the English list.
    return random.Below(3) == 0 ? random.Pick(kEnglishWords) : random.Pick(kKoreanWords);
}

// 5 to 120 units of words, cut to the chosen length, never ending in a blank.
std::u16string MakeText(Random& random, std::size_t length) {
    std::size_t kind = random.Below(100);
    // Out of 100 texts about 40 are English, 35 Korean and 25 mixed.
    Language language = kind < 40 ? Language::English : kind < 75 ? Language::Korean : Language::Mixed;
    std::u16string text;
    while (text.size() < length) {
        if (!text.empty()) text += u' ';
        std::u16string_view word = PickWord(random, language);
        // Capitalises just the first word of an English text; PDF fails the range test and is kept
        // as it is.
        if (text.empty() && language == Language::English && word[0] >= u'a' && word[0] <= u'z') {
            text += static_cast<char16_t>(word[0] - u'a' + u'A');
            text += word.substr(1);
        } else {
            text += word;
        }
    }
    std::u16string_view ending = random.Pick(kEndings);
    // Keeps at least five units of words before the ending and the subtraction below from
    // wrapping: at length 5 a full stop is dropped, at length 6 it stays.
    if (length < ending.size() + 5) ending = u"";
    // The loop has made the text at least this long, so this only cuts and never pads with null
    // units.
    text.resize(length - ending.size());
    if (text.back() == u' ') text.back() = u'.';
    return text + std::u16string(ending);
}

// One of the escapes a real file uses: a line break, a tab, a folder path, a
// quoted word, in place of a blank inside the text (never at either end:
// gettext refuses a text that starts or ends with a line break its key lacks).
void AddEscape(Random& random, std::u16string& text) {
    // Looks for a blank from a random place onwards, then from the start, and falls back to the
    // middle for a single word. The text must not be empty.
    std::size_t blank = text.find(u' ', random.Below(text.size()));
    if (blank == std::u16string::npos) blank = text.find(u' ');
    if (blank == std::u16string::npos) blank = text.size() / 2;
    std::u16string_view insert;
    switch (random.Below(4)) {
        case 0: insert = u"\n"; break;
        case 1: insert = u"\t"; break;
        // This is the decoded form. Its backslash before the n of new shows why Quote must double
        // backslashes: written singly, the pair would stand for a line break.
        case 2: insert = u" C:\\Data\\new "; break;
        default: insert = u" \"OK\" "; break;
    }
    // Replaces the blank found, or removes nothing and inserts in the middle when the text has
    // none.
    text.replace(blank, text[blank] == u' ' ? 1 : 0, insert);
    // The folder path is 13 units in place of one, so a text of 120 units would grow to 132.
    if (text.size() > 120) text.resize(120);
    if (text.back() == u' ') text.back() = u'.';
}

// The quoted form of a text: the inverse of the one-pass decoding.
std::u16string Quote(std::u16string_view text) {
    std::u16string quoted = u"\"";
    for (char16_t unit : text) {
        switch (unit) {
            case u'\\': quoted += u"\\\\"; break;
            case u'\n': quoted += u"\\n"; break;
            case u'\t': quoted += u"\\t"; break;
            case u'\r': quoted += u"\\r"; break;
            // The message file doubles a quotation mark instead of putting a backslash before it;
            // PoQuote differs from this function here.
            case u'"': quoted += u"\"\""; break;
            default: quoted += unit;
        }
    }
    return quoted + u'"';
}

// Separators between key and value as people write them.
std::u16string_view PickSeparator(Random& random) {
    std::size_t kind = random.Below(100);
    // About 80 in 100 lines have blanks around the sign, 15 have none and 5 have tabs. The
    // recorded entry is the same whichever is drawn.
    return kind < 80 ? u" = " : kind < 95 ? u"=" : u"\t=\t";
}

std::u16string MakeComment(Random& random) {
    std::u16string comment = random.Below(2) == 0 ? u"; " : u"// ---- ";
    std::size_t words = 1 + random.Below(6);
    Language language = random.Below(2) == 0 ? Language::English : Language::Korean;
    for (std::size_t i = 0; i < words; ++i) {
        if (i != 0) comment += u' ';
        comment += PickWord(random, language);
    }
    return comment;
}

// Picks one to four bytes by the size of the code point: U+D30C takes three, ED 8C 8C. Surrogate
// pairs must be joined before the call.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string PoQuote(std::u16string_view text) {
    std::string quoted = "\"";
    // Encodes unit by unit without joining surrogate pairs, which holds for the generated texts
    // because their words and escapes contain none.
    for (char16_t unit : text) {
        switch (unit) {
            case u'\\': quoted += "\\\\"; break;
            case u'"': quoted += "\\\""; break;
            case u'\n': quoted += "\\n"; break;
            case u'\t': quoted += "\\t"; break;
            case u'\r': quoted += "\\r"; break;
            default: AppendUtf8(quoted, unit);
        }
    }
    return quoted + '"';
}

void WriteOrThrow(std::ofstream& out, const std::string& path) {
    // Closing comes before the test because buffered bytes may be written only now; a failed open
    // or write also shows here.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The bounds test comes before the look at the next unit, so a high surrogate at the very
        // end is not read past.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600. The increment inside skips the
            // second half of the pair.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        AppendUtf8(out, c);
    }
    return out;
}

Corpus MakeCorpus(std::size_t entryCount, std::uint64_t seed) {
    Random random(seed);
    std::size_t idWidth = 6;
    // Numbers start at 0, so six digits serve up to 1000000 entries; one entry more needs a
    // seventh.
    for (std::size_t limit = 1000000; limit < entryCount; limit *= 10) ++idWidth;

    // Numbers in shuffled order, so the file is not sorted by key.
    std::vector<std::size_t> ids(entryCount);
    for (std::size_t i = 0; i < entryCount; ++i) ids[i] = i;
    // Fisher-Yates from the end: each place swaps with itself or an earlier one, so every number
    // stays in the list exactly once and keys remain unique.
    for (std::size_t i = entryCount; i > 1; --i) std::swap(ids[i - 1], ids[random.Below(i)]);

    Corpus corpus;
    corpus.entries.reserve(entryCount);
    // Comments and blank lines add about 8.7% to the entry lines, which the extra eighth normally
    // covers.
    corpus.lines.reserve(entryCount + entryCount / 8);
    for (std::size_t i = 0; i < entryCount; ++i) {
        if (random.Chance(kCommentChance)) corpus.lines.push_back(MakeComment(random));
        if (random.Chance(kBlankChance)) corpus.lines.emplace_back(random.Below(2) == 0 ? u"" : u"   ");
        CorpusEntry entry{MakeKey(random, ids[i], idWidth), {}};
        // About 4 in 100 lines are indented by a tab, which is not part of the recorded key.
        std::u16string line = random.Below(100) < 4 ? u"\t" + entry.key : entry.key;
        line += PickSeparator(random);
        // A reference points only to an earlier entry, so there are no cycles and the first entry
        // cannot be one. If the target is itself a reference, its text is already resolved and can
        // be copied.
        if (i != 0 && random.Chance(kReferenceChance)) {
            const CorpusEntry& target = corpus.entries[random.Below(i)];
            entry.text = target.text;
            line += target.key;
        } else {
            entry.text = MakeText(random, random.Skewed(5, 120));
            if (random.Chance(kEscapeChance)) AddEscape(random, entry.text);
            // The line gets the quoted form while the entry keeps the decoded text, the one a
            // lookup is expected to return.
            line += Quote(entry.text);
        }
        corpus.lines.push_back(std::move(line));
        corpus.entries.push_back(std::move(entry));
    }
    return corpus;
}

void WriteMessageFile(const Corpus& corpus, const std::string& path) {
    std::string bytes = "\xFF\xFE";
    auto put = [&bytes](char16_t unit) {
        // Writes the low byte first whatever the byte order of the host: D30C becomes 0C D3.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    };
    for (const std::u16string& line : corpus.lines) {
        for (char16_t unit : line) put(unit);
        put(u'\r');
        put(u'\n');
    }
    // Binary mode keeps the CR LF pairs and the UTF-16 bytes from being translated.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    WriteOrThrow(out, path);
}

void WritePoFile(const Corpus& corpus, const std::string& path) {
    // The entry with an empty msgid is the catalogue's header; it tells gettext's tools that the
    // texts are UTF-8.
    std::string po =
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\"Content-Transfer-Encoding: 8bit\\n\"\n\n";
    // Works from the entries and not the lines, so comments and blank lines are left out and a
    // reference appears as its full text.
    for (const CorpusEntry& entry : corpus.entries) {
        po += "msgid " + PoQuote(entry.key) + "\nmsgstr " + PoQuote(entry.text) + "\n\n";
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(po.data(), static_cast<std::streamsize>(po.size()));
    WriteOrThrow(out, path);
}

void WriteIcuSource(const Corpus& corpus, const std::string& path) {
    // The keys are ASCII letters, digits and underscores, which a bundle
    // takes unquoted; its strings take the escapes a .po file has.
    std::string source = "\xEF\xBB\xBFroot:table(nofallback) {\n";
    for (const CorpusEntry& entry : corpus.entries) {
        // The text needs PoQuote and not Quote, since a bundle source marks an inner quotation
        // mark with a backslash.
        source += "  " + ToUtf8(entry.key) + " { " + PoQuote(entry.text) + " }\n";
    }
    source += "}\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(source.data(), static_cast<std::streamsize>(source.size()));
    WriteOrThrow(out, path);
}

}  // namespace bench
