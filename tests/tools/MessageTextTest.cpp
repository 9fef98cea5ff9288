// The commands' writing of entries against the library's reading of them:
// every line EntryLine writes loads back, through Load, as its entry.
#include "MessageText.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class MessageTextTest : public testsupport::TempDirTest {};

TEST_F(MessageTextTest, EntryLinesLoadBackAsTheirEntries) {
    const std::pair<std::u16string, std::u16string> entries[] = {
        {u"PLAIN", u"text"},
        {u";STARTS_A_COMMENT", u"a"},
        {u"//ALSO", u"b"},
        {u"HOLDS/**/MARKER", u"c"},
        {u"/**/LEADS", u"d"},
        {u"ESCAPES", u"\\ \\n \n \t \r \"\" \" end\\"},
        {u"ENDS", u"\"quoted\""},
        {u"BLANKS", u"  around  "},
        {u"", u"the empty key"},
        {u"KOREAN_키", u"한국어 \u3000 text"},
        {u"LONG", std::u16string(70000, u'\\')},
    };
    std::u16string file;
    for (const auto& [key, text] : entries) {
        std::u16string line = ilanguage::EntryLine(key, text);
        EXPECT_TRUE(ilanguage::ReadsBackAs(line, key, text)) << CString(line).ToUtf8();
        file.append(line).append(u"\r\n");
    }
    WriteUtf16("entries.txt", file);
    CQelMSGParser parser;
    parser.AddPath(Path("entries.txt"));
    parser.Load();
    CStringArray keys;
    parser.GetKeys(keys);
    EXPECT_EQ(keys.GetSize(), static_cast<int>(std::size(entries)));
    for (const auto& [key, text] : entries) {
        EXPECT_TRUE(testsupport::SameText(text, parser.GetValue(CString(key)))) << CString(key).ToUtf8();
    }
}

// No line can hold a key with blanks or '=' at its ends: the writer says so
// rather than write a line that loads as another key.
TEST_F(MessageTextTest, KeysNoLineHoldsAreTold) {
    for (std::u16string_view key : {u" LEADING", u"TRAILING\t", u"A=B", u"=A"}) {
        EXPECT_FALSE(ilanguage::ReadsBackAs(ilanguage::EntryLine(key, u"t"), key, u"t")) << CString(key).ToUtf8();
    }
}

}  // namespace
