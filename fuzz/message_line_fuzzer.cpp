// Fuzzes the reading of message lines, with a listener and without, against
// the small model of the line rules in MessageModel.h.
#include "CQelMSGParser.h"
#include "FuzzFile.h"
#include "FuzzSupport.h"
#include "MessageModel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using fuzzsupport::Require;
using fuzzsupport::RequireSame;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzsupport::ScratchFile file("line");
    // Two known keys first, so that references have something to find.
    std::u16string text = u"a = \"A text\"\nb=\"\\\"\"\n" + messagemodel::Lines(data, size);
    file.Write("\xFF\xFE" + fuzzsupport::Utf16le(text));

    messagemodel::Model model;
    model.ReadText(text);
    CQelMSGParser parser;
    parser.AddPath(file.Path());
    Require(parser.Load(), "Load is true");

    // A listened Load tells each line's form as the model reads it, and
    // makes the same table.
    struct Forms : CQelMSGLoadListener {
        const std::vector<char>* expected;
        void OnLine(const CQelMSGLineFacts& line) override {
            static constexpr char kForm[] = {'b', 'c', 'e', 'r', 'w'};
            Require(line.number <= expected->size(), "no more lines than the model reads");
            Require(kForm[static_cast<int>(line.form)] == (*expected)[line.number - 1], "the form of a line");
        }
    } forms;
    forms.expected = &model.forms;
    CQelMSGParser listened;
    listened.AddPath(file.Path());
    Require(listened.Load(forms), "Load is true");

    CStringArray keys;
    parser.GetKeys(keys);
    Require(keys.GetSize() == static_cast<int>(model.table.size()), "the table holds the model's keys");
    int index = 0;
    for (const auto& [key, value] : model.table) {
        RequireSame(key, keys[index++].View(), "keys in unit order");
        RequireSame(value, parser.GetValue(CString(key)).View(), "the text of a key");
        RequireSame(value, listened.GetValue(CString(key)).View(), "the text of a key, loaded with a listener");
    }
    return 0;
}
