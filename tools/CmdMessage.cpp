// ilanguage get and dump: message files registered in order and loaded, then
// texts looked up by key or every entry listed as a message file line.
#include "CQelMSGFileCtrl.h"
#include "CQelMSGFunction.h"
#include "CQelMSGParser.h"
#include "Command.h"
#include "LastError.h"
#include "MessageText.h"
#include "Output.h"
#include "Reasons.h"

#include <memory>
#include <string>

namespace ilanguage {

namespace {

// Loading skips a file it cannot read without a word, so a mistyped name
// would look like a file without the keys; the command names it, says why,
// and fails.
bool allReadable(const Invocation& invocation, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& file = invocation.operands[i];
        TEXT_ENCODING encoding = TEXT_ENCODING_NONE;
        std::string reason;
        if (!CQelMSGFileCtrl::GetTextFileEncodingInfo(FileArgument(file), encoding))
            reason = ReasonFor(GetLastError());
        else if (encoding == TEXT_ENCODING_NONE)
            reason = ReasonFor(ERROR_BAD_FORMAT);
        if (!reason.empty()) {
            Fail(invocation, "cannot read " + file + " as a message file: " + reason);
            return false;
        }
    }
    return true;
}

// Whether a file defines key. An absent key's text is the marked key (as an
// empty table gives it), which a file may also define word for word: only
// then are the keys listed, from a table of the command's own, and searched.
bool isDefined(const Invocation& invocation, CQelMSGParser& empty, const CString& key, const CString& text,
               std::unique_ptr<CStringArray>& keys) {
    if (text != empty.GetValue(key)) return true;
    if (!keys) {
        CQelMSGParser parser;
        for (std::size_t i = 0; i < invocation.beforeSeparator; ++i)
            parser.AddPath(FileArgument(invocation.operands[i]));
        parser.Load();
        keys = std::make_unique<CStringArray>();
        parser.GetKeys(*keys);
    }
    // GetKeys lists them in CString::Compare order.
    int low = 0;
    int high = keys->GetSize();
    while (low < high) {
        int middle = low + (high - low) / 2;
        if ((*keys)[middle].Compare(key) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low < keys->GetSize() && (*keys)[low] == key;
}

// Through the process-wide table, as a host looks texts up.
int runGet(const Invocation& invocation) {
    if (!invocation.HasSeparator()) return Usage(invocation, "expects FILE... -- KEY...");
    std::size_t files = invocation.beforeSeparator;
    if (files == 0) return Usage(invocation, "no message file given");
    if (files == invocation.operands.size()) return Usage(invocation, "no key given");
    if (!allReadable(invocation, files)) return 1;
    for (std::size_t i = 0; i < files; ++i) CQelMSGFunction::AddFile(FileArgument(invocation.operands[i]));
    CQelMSGFunction::LoadFile();
    nlohmann::json entries = nlohmann::json::array();
    CQelMSGParser empty;
    std::unique_ptr<CStringArray> keys;
    for (std::size_t i = files; i < invocation.operands.size(); ++i) {
        CString key = Argument(invocation.operands[i]);
        CString text = CQelMSGFunction::GetValue(key);
        if (!invocation.Has("--json")) {
            PrintLine(text.ToUtf8());
            continue;
        }
        nlohmann::json entry;
        PutName(entry, "key", key);
        entry["text"] = text.ToUtf8();
        entry["found"] = isDefined(invocation, empty, key, text, keys);
        entries.push_back(entry);
    }
    if (invocation.Has("--json")) PrintJson(entries);
    return 0;
}

int runDump(const Invocation& invocation) {
    if (!allReadable(invocation, invocation.operands.size())) return 1;
    CQelMSGParser parser;
    for (const std::string& file : invocation.operands) parser.AddPath(FileArgument(file));
    parser.Load();
    CStringArray keys;
    parser.GetKeys(keys);
    for (int i = 0; i < keys.GetSize(); ++i) {
        PrintLine(CString(std::u16string_view(EntryLine(keys[i].View(), parser.GetValue(keys[i]).View()))).ToUtf8());
    }
    return 0;
}

}  // namespace

void AddMessageCommands(std::vector<Command>& commands) {
    commands.push_back(
        {"get",
         "FILE... -- KEY...",
         "loads the message files in order and prints each key's text as UTF-8, one a line (a key no file defines "
         "gives the key and \" : 미등록 문자열\")",
         "when a message file is missing, a folder or special file, unreadable or has no byte order mark",
         2,
         kAny,
         {{"--json", nullptr, "one JSON array of {key, text, found} instead, before the --"}},
         runGet});

    commands.push_back(
        {"dump",
         "FILE...",
         "loads the message files in order and prints every entry as KEY = \"text\", in key order, escaped to read "
         "back as the same table, but for a lone surrogate (printed as U+FFFD) and a key that needs a leading /**/ and "
         "holds a \" among its last three characters",
         "when a message file is missing, a folder or special file, unreadable or has no byte order mark",
         1,
         kAny,
         {},
         runDump});
}

}  // namespace ilanguage
