// Load on files large enough to cross every boundary of its reader: pieces
// of the read, 64-unit blocks, partitions of the index, lengths too long for
// a slot. The table must be the one the plain reading of MessageModel.h gives.
#include "MessageModel.h"
#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <random>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define ILANGUAGE_TEST_ASAN 1
#endif
#endif

namespace {

class LoadReaderTest : public testsupport::TempDirTest {
protected:
    // Checks every key of the model, and that the table holds no other.
    static void ExpectTable(CQelMSGParser& parser, const messagemodel::Model& model) {
        CStringArray keys;
        parser.GetKeys(keys);
        ASSERT_EQ(keys.GetSize(), static_cast<int>(model.table.size()));
        int index = 0;
        for (const auto& [key, value] : model.table) {
            ASSERT_TRUE(keys[index++].View() == key);
            ASSERT_TRUE(parser.GetValue(CString(key)).View() == value) << "the text of " << CString(key).ToUtf8();
        }
    }
};

std::u16string Number(std::uint64_t n) { return std::u16string(CString::FromUtf8(std::to_string(n)).View()); }

// Entries, references back and forward, and lines of random pieces (without
// U+FFFF, which would end the file), some thousands of units long.
std::u16string MixedLines(std::size_t lines, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::u16string text;
    std::string bytes;
    for (std::size_t i = 0; i < lines; ++i) {
        std::u16string n = Number(i);
        switch (random() % 6) {
            case 0:
            case 1: text += u"K" + n + u" = \"text " + n + u" \\\"quoted\\\" \"\"x\"\"\"\r\n"; break;
            case 2: text += u"R" + n + u" = K" + Number(random() % (i + 50)) + u"\n"; break;
            case 3: text += u"/**/K" + n + u"\t=\t\"" + std::u16string(random() % 200, u'\u3131') + u"\"\n"; break;
            default: {
                bytes.resize(random() % (random() % 50 == 0 ? 9000 : 40));
                for (char& b : bytes) b = static_cast<char>(random());
                std::u16string piece =
                    messagemodel::Lines(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
                std::erase(piece, u'\uFFFF');
                text += piece + u"\n";
            }
        }
    }
    return text;
}

std::u32string Widened(std::u16string_view text) {
    return std::u32string(text.begin(), text.end());  // only units of the basic plane here
}

TEST_F(LoadReaderTest, LargeFilesReadAsThePlainRulesSayInEveryForm) {
    const std::u16string text = MixedLines(30000, 7) + u"LONG = \"" + std::u16string(70000, u'x') + u"\"\n" + u"X" +
                                std::u16string(70000, u'k') + u" = \"long key\"\nLAST = LONG";
    messagemodel::Model model;
    model.ReadText(text);
    const std::pair<const char*, std::string> forms[] = {
        {"UTF-16 LE", {}},
        {"UTF-16 BE", messagetest::Utf16BE(text)},
        {"UTF-8", messagetest::Utf8(text)},
        {"UTF-32 BE", messagetest::Utf32BE(Widened(text))},
    };
    for (const auto& [name, bytes] : forms) {
        SCOPED_TRACE(name);
        if (bytes.empty()) {
            WriteUtf16("mixed.txt", text);
        } else {
            WriteBytes("mixed.txt", bytes);
        }
        CQelMSGParser parser;
        parser.AddPath(Path("mixed.txt"));
        parser.Load();
        ExpectTable(parser, model);
    }
}

// A small file first, then one of many entries, which splits the index
// into more partitions, then a third by a later Load: the first
// definition still wins and references reach keys of earlier files.
TEST_F(LoadReaderTest, FilesOfEverySizeAddToOneTable) {
    const std::u16string texts[] = {
        u"K1 = \"first file\"\nR0 = K7\n",
        MixedLines(60000, 11),
        u"K2 = \"third file\"\nZ = K1\nR1 = R0\n",
    };
    messagemodel::Model model;
    CQelMSGParser parser;
    for (int f = 0; f < 3; ++f) {
        std::string name = "file" + std::to_string(f) + ".txt";
        WriteUtf16(name, texts[f]);
        model.ReadText(texts[f]);
        parser.AddPath(Path(name));
        if (f != 1) parser.Load();  // the second Load reads the first two files again
    }
    ExpectTable(parser, model);
}

// The listener sees the same table made, and the views it is given of added
// entries stay good until Clear, while later entries are read.
TEST_F(LoadReaderTest, ViewsGivenToAListenerOutliveTheReading) {
    const std::u16string text = MixedLines(20000, 3);
    WriteUtf16("mixed.txt", text);
    struct Kept : CQelMSGLoadListener {
        std::vector<std::pair<std::u16string_view, std::u16string>> views;
        void OnEntry(const CQelMSGLineFacts&, const CQelMSGEntryFacts& entry) override {
            if (entry.added) views.emplace_back(entry.text, entry.text);
        }
    } kept;
    CQelMSGParser parser;
    parser.AddPath(Path("mixed.txt"));
    parser.Load(kept);
    messagemodel::Model model;
    model.ReadText(text);
    ExpectTable(parser, model);
    ASSERT_EQ(kept.views.size(), model.table.size());
    for (const auto& [view, copy] : kept.views) ASSERT_TRUE(view == copy);
}

// Loading the same file again without Clear adds nothing, so it must keep
// nothing more: neither its units nor a larger index.
TEST_F(LoadReaderTest, LoadingAFileAgainKeepsNoMore) {
    const std::u16string text = MixedLines(30000, 5);
    WriteUtf16("mixed.txt", text);
    // The heap in use, from whichever allocator the program runs on.
    auto heap = []() -> std::size_t {
#if defined(ILANGUAGE_TEST_ASAN)
        return __sanitizer_get_current_allocated_bytes();
#elif defined(_WIN32)
        _HEAPINFO entry{};
        std::size_t used = 0;
        while (_heapwalk(&entry) == _HEAPOK) {
            if (entry._useflag == _USEDENTRY) used += entry._size;
        }
        return used;
#else
        struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
#endif
    };
    for (bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "with a listener" : "without");
        CQelMSGParser parser;
        parser.AddPath(Path("mixed.txt"));
        CQelMSGLoadListener nobody;
        auto load = [&] { return listening ? parser.Load(nobody) : parser.Load(); };
        load();
        std::size_t once = heap();
        for (int i = 0; i < 4; ++i) load();
        EXPECT_LT(heap(), once + once / 20) << "four loads more grew the heap from " << once;
        messagemodel::Model model;
        model.ReadText(text);
        ExpectTable(parser, model);
    }
}

}  // namespace
