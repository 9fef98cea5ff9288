// ilanguage get and dump: message files registered in order and loaded, then
// texts looked up by key or every entry listed as a message file line.
#include "CQelMSGFileCtrl.h"
#include "CQelMSGFunction.h"
#include "CQelMSGParser.h"
#include "Command.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace ilanguage {

// Loading skips a file it cannot read without a word, so a mistyped name
// would look like a file without the keys; the command names it and fails.
static bool allReadable(const char* command, Args::const_iterator first, Args::const_iterator last) {
    for (; first != last; ++first) {
        if (!CQelMSGFileCtrl::IsUnicodeFile(CString::FromUtf8(*first))) {
            std::fprintf(stderr, "ilanguage: %s: cannot read %s as a message file (missing, or no byte order mark)\n",
                         command, first->c_str());
            return false;
        }
    }
    return true;
}

// The process-wide table has no list of its keys, so dump reads into a table of its own.
static void loadFiles(CQelMSGParser& parser, Args::const_iterator first, Args::const_iterator last) {
    for (; first != last; ++first) parser.AddPath(CString::FromUtf8(*first));
    parser.Load();
}

static void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// Through the process-wide table, as a host looks texts up.
static int runGet(const Args& args) {
    auto separator = std::find(args.begin(), args.end(), "--");
    if (separator == args.end()) return Usage("get: expects FILE... -- KEY...");
    if (separator == args.begin()) return Usage("get: no message file given");
    if (separator + 1 == args.end()) return Usage("get: no key given");
    if (!allReadable("get", args.begin(), separator)) return 1;
    for (auto file = args.begin(); file != separator; ++file) CQelMSGFunction::AddFile(CString::FromUtf8(*file));
    CQelMSGFunction::LoadFile();
    for (auto key = separator + 1; key != args.end(); ++key)
        printLine(CQelMSGFunction::GetValue(CString::FromUtf8(*key)).ToUtf8());
    return 0;
}

// A key as it must be written to read back the same. Keys from a message
// file never hold "=" nor blanks at their ends; a leading marker protects
// one that holds a marker or would start a comment.
static std::u16string writtenKey(std::u16string_view key) {
    bool comment = key.starts_with(u";") || key.starts_with(u"//");
    if (comment || key.find(u"/**/") != std::u16string_view::npos) return u"/**/" + std::u16string(key);
    return std::u16string(key);
}

// The text with the escapes that the reader undoes in one pass.
static std::u16string writtenText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + 2);
    for (char16_t c : text) {
        switch (c) {
            case u'\\': out += u"\\\\"; break;
            case u'\n': out += u"\\n"; break;
            case u'\t': out += u"\\t"; break;
            case u'\r': out += u"\\r"; break;
            case u'"': out += u"\"\""; break;
            default: out += c;
        }
    }
    return out;
}

static int runDump(const Args& args) {
    if (args.empty()) return Usage("dump: expects FILE...");
    if (!allReadable("dump", args.begin(), args.end())) return 1;
    CQelMSGParser parser;
    loadFiles(parser, args.begin(), args.end());
    CStringArray keys;
    parser.GetKeys(keys);
    for (int i = 0; i < keys.GetSize(); ++i) {
        std::u16string line = writtenKey(keys[i].View()) + u" = \"" + writtenText(parser.GetValue(keys[i]).View()) + u"\"";
        printLine(CString(std::u16string_view(line)).ToUtf8());
    }
    return 0;
}

static const bool registeredGet = RegisterCommand(
    {"get", "FILE... -- KEY...",
     "loads the message files in order and prints each key's text as UTF-8, one a line; exit 1 when a file cannot be "
     "read",
     runGet});

static const bool registeredDump = RegisterCommand(
    {"dump", "FILE...",
     "loads the message files in order and prints every entry as KEY = \"text\", in key order, escaped to read "
     "back as the same table (the README tells the two cases that cannot); exit 1 when a file cannot be read",
     runDump});

}  // namespace ilanguage
