// How one line of a message file becomes a key and a text, through Load on
// real files.
#include "MessageTestSupport.h"

#include <set>
#include <vector>

namespace {

using messagetest::Marked;

// Feeds tables of sample lines through LoadText and looks up the key and text that each should
// give. The worked examples share one file and one table, so an earlier line can supply a later
// reference or win over a later duplicate. The edge cases are whole small files, with the parser
// cleared before each, so their keys may repeat from row to row.
class MessageFormatTest : public messagetest::MessageTest {};

// Because the text is the one found after the whole file is read, rows that share a key must carry
// the same text, that of the first definition.
struct LineCase {
    std::u16string_view line;
    std::u16string_view key;
    std::u16string text;  // the key's text after the whole file is read
};

// Read in this order into an empty table, one file.
const std::vector<LineCase>& workedExamples() {
    // Row order matters: COPY needs TITLE above it, and the empty key keeps the text of the
    // [Section] line, whose first unit is lost for want of an equals sign. A quoted text runs from
    // after the first quote to before the last unit, so x" gives nothing and a missing closing
    // quote costs a letter. FOLDER shows why one pass is needed: replacing \n by itself first
    // would find one inside \\new and put a line feed there.
    static const std::vector<LineCase> cases = {
        {u"TITLE = \"Open file\"", u"TITLE", u"Open file"},
        {u"TITLE2=\"Open file\"", u"TITLE2", u"Open file"},
        {u"GREETING = \"Hello,\\nworld\"", u"GREETING", u"Hello,\nworld"},
        {u"TABBED = \"a\\tb\"", u"TABBED", u"a\tb"},
        {u"QUOTE = \"Say \"\"hi\"\"\"", u"QUOTE", u"Say \"hi\""},
        {u"SLASH = \"a\\\\b\"", u"SLASH", u"a\\b"},
        {u"FOLDER = \"C:\\\\data\\\\new\"", u"FOLDER", u"C:\\data\\new"},  // escapes in one pass
        {u"COPY = TITLE", u"COPY", u"Open file"},
        {u"COPY2=TITLE", u"COPY2", u"Open file"},
        {u"MISSING = NOWHERE", u"MISSING", Marked(u"NOWHERE")},
        {u"SINGLE = 'word'", u"SINGLE", Marked(u"'word'")},
        {u"EMPTY = \"\"", u"EMPTY", u""},
        {u"OPEN = \"no closing quote", u"OPEN", u"no closing quot"},
        {u"NOTE = \"text\" ; remark", u"NOTE", u"text\" ; remar"},
        {u"EQTEXT = \"a = b\"", u"EQTEXT", u"a = b"},
        {u"MENU/**/SAVE = \"Save\"", u"SAVE", u"Save"},
        {u"A/**/B/**/C = \"x\"", u"B/**/C", u"x"},
        {u"KEY WITH SPACE = \"x\"", u"KEY WITH SPACE", u"x"},
        {u"EQ=A=B", u"EQ", Marked(u"B")},
        {u"EQ2 = A=B", u"EQ2", Marked(u"A=B")},
        {u"LAST = x\"", u"LAST", u""},
        {u"TITLE = \"again\"", u"TITLE", u"Open file"},
        {u"[Section]", u"", Marked(u"Section]")},
        {u"= \"no key\"", u"", Marked(u"Section]")},
    };
    return cases;
}

TEST_F(MessageFormatTest, WorkedExamplesReadInOneFile) {
    std::u16string file;
    std::set<std::u16string_view> keys;
    for (const LineCase& c : workedExamples()) {
        file.append(c.line).append(u"\r\n");
        // The set folds the repeated TITLE and empty keys, so 24 rows make 22 entries.
        keys.insert(c.key);
    }
    LoadText(file);
    for (const LineCase& c : workedExamples()) {
        EXPECT_TRUE(Has(c.key, c.text)) << "line: " << testsupport::Printable(c.line);
    }
    EXPECT_EQ(Count(), static_cast<int>(keys.size()));
}

struct FileCase {
    const char* what;
    std::u16string_view text;  // a whole file
    std::u16string_view key;
    std::u16string text2;  // the key's text
};

TEST_F(MessageFormatTest, LinesAtTheEdges) {
    // An empty value is a reference to the empty key, so KEY = yields E once that key has a text,
    // and the marked empty key otherwise. Escapes work on the quoted form alone: T turns \\n into
    // a backslash and an n, and R takes that over without making it a line feed. In the last row
    // the text starts after the quote inside the key, so it contains the equals sign as well.
    const FileCase cases[] = {
        {"only an equals sign", u"=\r\n", u"", Marked(u"")},
        {"a key and an equals sign", u"KEY =\r\n", u"KEY", Marked(u"")},
        {"a key and an equals sign take the empty key's text", u"= \"E\"\r\nKEY =\r\n", u"KEY", u"E"},
        {"a lone slash is no comment", u"/\r\n", u"", Marked(u"")},
        {"a quoted text alone", u"\"Hello\"\r\n", u"", u""},
        {"tabs and blanks around the parts", u" \tKEY\t=\t\"  a b  \"\t \r\n", u"KEY", u"  a b  "},
        {"no escapes in the reference form", u"A\\nB = \"z\"\r\nALIAS = A\\nB\r\n", u"ALIAS", u"z"},
        {"a reference is resolved when read", u"X = LATER\r\nLATER = \"y\"\r\n", u"X", Marked(u"LATER")},
        {"a reference text is not escaped again", u"T = \"a\\\\nb\"\r\nR = T\r\n", u"R", u"a\\nb"},
        {"a reference trimmed", u"T = \"t\"\r\nR =   T  \t\r\n", u"R", u"t"},
        {"a number sign is text", u"# hash = \"x\"\r\n", u"# hash", u"x"},
        {"comment marks inside a line", u"KEY = \"a;b//c\"\r\n", u"KEY", u"a;b//c"},
        {"a comment after blanks", u"  ; KEY = \"x\"\r\nKEY = \"y\"\r\n", u"KEY", u"y"},
        {"a double-slash comment", u"// KEY = \"x\"\r\nKEY = \"y\"\r\n", u"KEY", u"y"},
        {"other backslashes stay", u"KEY = \"a\\qb\\\"c\"\r\n", u"KEY", u"a\\qb\\\"c"},
        {"a backslash pair before n", u"KEY = \"\\\\n\"\r\n", u"KEY", u"\\n"},
        {"a backslash at the end", u"KEY = \"x\\\"\r\n", u"KEY", u"x\\"},
        {"escapes side by side", u"KEY = \"\\r\\n\\t\\\\\"\"\"\r\n", u"KEY", u"\r\n\t\\\""},
        {"a lone quote inside the text", u"KEY = \"a\"b\"\r\n", u"KEY", u"a\"b"},
        {"blanks around a marker", u"MENU /**/ SAVE = \"s\"\r\n", u"SAVE", u"s"},
        {"a marker after the equals sign", u"KEY = \"/**/x\"\r\n", u"KEY", u"/**/x"},
        {"an empty key part with a marker", u"/**/ = \"m\"\r\n", u"", u"m"},
        {"a surrogate pair passes through", u"KEY = \"\U0001F600\"\r\n", u"KEY", u"\U0001F600"},
        {"a quote in the key part, inside the value part", u"A/**/K\"EY = \"x\"\r\n", u"K\"EY", u"EY = \"x"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Many rows define KEY, and the first definition would otherwise answer for the rows after
        // it. Clear also empties the file list.
        m_parser.Clear();
        LoadText(c.text);
        EXPECT_TRUE(Has(c.key, c.text2)) << testsupport::Printable(c.text);
    }
}

}  // namespace
