// Helpers for the message table tests: message files in every encoding and a
// parser loaded from them.
#pragma once

#include "CQelMSGParser.h"

#include "MessageModel.h"
#include "TestSupport.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace messagetest {

using messagemodel::kUnregistered;

inline std::u16string Marked(std::u16string_view key) { return std::u16string(key) + std::u16string(kUnregistered); }

// Bytes of text in the given form, mark first.
inline std::string Utf16BE(std::u16string_view text) {
    std::string bytes = "\xFE\xFF";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c >> 8));
        bytes.push_back(static_cast<char>(c & 0xFF));
    }
    return bytes;
}

inline std::string Utf8(std::u16string_view text) { return "\xEF\xBB\xBF" + CString(text).ToUtf8(); }

inline std::string Utf32BE(std::u32string_view text) {
    std::string bytes("\0\0\xFE\xFF", 4);
    for (char32_t c : text) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((c >> shift) & 0xFF));
    }
    return bytes;
}

class MessageTest : public testsupport::TempDirTest {
protected:
    // Registers the files in order and loads them.
    void LoadFiles(std::initializer_list<const char*> names) {
        for (const char* name : names) m_parser.AddPath(Path(name));
        EXPECT_TRUE(m_parser.Load());
    }
    // One UTF-16 LE file of text, loaded alone.
    void LoadText(std::u16string_view text) {
        WriteUtf16("messages.txt", text);
        LoadFiles({"messages.txt"});
    }
    ::testing::AssertionResult Has(std::u16string_view key, std::u16string_view text) {
        return testsupport::SameText(text, m_parser.GetValue(CString(key)));
    }
    // Not in the table, so answered with the marked key.
    ::testing::AssertionResult Lacks(std::u16string_view key) {
        CStringArray keys;
        m_parser.GetKeys(keys);
        for (int i = 0; i < keys.GetSize(); ++i) {
            if (keys[i].View() == key)
                return ::testing::AssertionFailure() << "defined: " << testsupport::Printable(key);
        }
        return Has(key, Marked(key));
    }
    int Count() {
        CStringArray keys;
        m_parser.GetKeys(keys);
        return keys.GetSize();
    }

    CQelMSGParser m_parser;
};

}  // namespace messagetest
