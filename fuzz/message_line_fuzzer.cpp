// Fuzzes the reading of message lines against the small model of the line
// rules in MessageModel.h.
#include "CQelMSGParser.h"
#include "FuzzFile.h"
#include "FuzzSupport.h"
#include "MessageModel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

    CStringArray keys;
    parser.GetKeys(keys);
    Require(keys.GetSize() == static_cast<int>(model.table.size()), "the table holds the model's keys");
    int index = 0;
    for (const auto& [key, value] : model.table) {
        RequireSame(key, keys[index++].View(), "keys in unit order");
        RequireSame(value, parser.GetValue(CString(key)).View(), "the text of a key");
    }
    return 0;
}
