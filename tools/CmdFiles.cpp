// ilanguage copy, shortcut, folders and mkdir: the file system operations.
#include "CQelMSGFileCtrl.h"
#include "Command.h"
#include "LastError.h"
#include "Output.h"
#include "Reasons.h"

#include <climits>
#include <clocale>
#include <optional>
#include <string>

namespace ilanguage {

namespace {

// Carries out file system requests by handing them to CQelMSGFileCtrl and turning the answers into
// exit statuses. AddFileCommands registers the handlers; a handler converts its operands with
// Argument, makes the library call and returns 0, or passes Fail a sentence ending in the reason.
// That reason comes from GetLastError, which later system calls can overwrite, so it has to be
// read straight after the call that failed. The handlers index the operands without checking how
// many there are and rely on the counts given at registration.
int runCopy(const Invocation& invocation) {
    const std::string& source = invocation.operands[0];
    const std::string& destination = invocation.operands[1];
    if (CQelMSGFileCtrl::CopyFileW(Argument(source), Argument(destination))) return 0;
    return Fail(invocation, "cannot copy " + source + " to " + destination + ": " + CopyReason(GetLastError()));
}

// Gives the codes that have a special meaning for shortcuts a wording of their own, since the
// general system text would not tell the user which rule LINK, the target or a field broke. Other
// codes fall through to ReasonFor.
std::string shortcutReason(DWORD code) {
    switch (code) {
        case ERROR_NOT_SUPPORTED: return "LINK must end in .lnk or .url";
        case ERROR_CALL_NOT_IMPLEMENTED: return "the system's shell cannot write this kind of shortcut";
        case ERROR_BAD_PATHNAME:
            return "the shortcut cannot hold this target (for a .lnk: a server share, a drive-relative path, an "
                   "empty one or one of 260 characters or more; for a .url: an empty one)";
        case ERROR_INVALID_DATA: return "a field holds a control character, or a character the code page lacks";
        case ERROR_INVALID_PARAMETER: return "a text is longer than 65535 characters";
        case ERROR_FILENAME_EXCED_RANGE: return "its folder or extension is longer than 255 characters";
        default: return ReasonFor(code);
    }
}

// --icon FILE,INDEX: the index is the number after the last comma.
bool splitIcon(const std::string& text, std::string& file, int& index) {
    // Searching from the end lets the file name itself hold commas: "a,b.ico,3" gives the file
    // "a,b.ico" and the index 3.
    std::string::size_type comma = text.rfind(',');
    // A comma in first place would leave no file name, so ",3" is refused just like a text without
    // a comma.
    if (comma == std::string::npos || comma == 0) return false;
    std::optional<long long> number = ParseNumber(text.substr(comma + 1));
    // The range is checked before the cast to int below, so 2147483648 is refused instead of
    // wrapping to a negative index. The outputs are set only after this last check, so a refused
    // text leaves the caller's values as they were.
    if (!number || *number < 0 || *number > INT_MAX) return false;
    file = text.substr(0, comma);
    index = static_cast<int>(*number);
    return true;
}

// Tells an option that was not given from one given with an empty text: the first reaches
// CreateShortcut as a null pointer, the second as a pointer to an empty string. Without --hotkey
// the word is 0, and without --show the state is 1, a normal window.
int runShortcut(const Invocation& invocation) {
    // The texts of a .url are written in the user's code page.
    std::setlocale(LC_ALL, "");
    std::string iconFile;
    int iconIndex = 0;
    if (invocation.Has("--icon") && !splitIcon(invocation.Text("--icon"), iconFile, iconIndex))
        return Usage(invocation, "--icon " + invocation.Text("--icon") + ": expects FILE,INDEX, INDEX from 0");
    auto text = [&](const char* option) {
        return invocation.Has(option) ? Argument(invocation.Text(option)) : CString();
    };
    // GetString hands out pointers into these strings, so they have to stay alive and unchanged
    // until CreateShortcut returns.
    CString description = text("--description");
    CString arguments = text("--arguments");
    CString icon = Argument(iconFile);
    const std::string& link = invocation.operands[1];
    // The casts below lose nothing within the ranges the option table sets: --hotkey ends at
    // 0xFFFF, the largest unsigned short, and --show at 11.
    bool saved = CQelMSGFileCtrl::CreateShortcut(
        Argument(invocation.operands[0]), Argument(link),
        invocation.Has("--description") ? description.GetString() : nullptr,
        invocation.Has("--arguments") ? arguments.GetString() : nullptr,
        invocation.Has("--icon") ? icon.GetString() : nullptr, iconIndex,
        static_cast<unsigned short>(invocation.Has("--hotkey") ? invocation.Number("--hotkey") : 0),
        static_cast<int>(invocation.Has("--show") ? invocation.Number("--show") : 1));
    if (saved) return 0;
    return Fail(invocation, "cannot write " + link + ": " + shortcutReason(GetLastError()));
}

int runFolders(const Invocation& invocation) {
    const std::string& given = invocation.operands[0];
    CString folder = Argument(given);
    CFileStatus status;
    // Asked first because FindFolder's count alone gives no reason: a missing DIR is reported
    // here, a plain file by the attribute test after it, and what remains is a folder that may
    // simply be empty.
    if (!CFile::GetStatus(folder, status))
        return Fail(invocation, "cannot list " + given + ": " + ReasonFor(GetLastError()));
    if ((status.m_attribute & CFile::directory) == 0)
        return Fail(invocation, "cannot list " + given + ": it is not a folder");
    CStringArray names;
    int count = CQelMSGFileCtrl::FindFolder(folder, names);
    if (!invocation.Has("--json")) {
        for (int i = 0; i < count; ++i) PrintLine(NativeName(names[i]));
        return 0;
    }
    // Made an array explicitly, since a default json value is null: a folder without subfolders
    // then prints [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        nlohmann::json entry;
        PutName(entry, "name", names[i]);
        list.push_back(entry);
    }
    PrintJson(list);
    return 0;
}

// Success is whatever MakeDirectory reports; there is no separate test here for a folder that
// already exists.
int runMkdir(const Invocation& invocation) {
    const std::string& folder = invocation.operands[0];
    if (CQelMSGFileCtrl::MakeDirectory(Argument(folder))) return 0;
    return Fail(invocation, "cannot create '" + folder + "': " + ReasonFor(GetLastError()));
}

}  // namespace

// In these entries the two numbers after the texts are the least and the most operands. Lowering
// the 2 of copy or shortcut would let their handlers read operands[1] past the end.
void AddFileCommands(std::vector<Command>& commands) {
    commands.push_back({"copy",
                        "SRC DST",
                        "copies the file SRC to DST byte for byte; DST is replaced only once the copy is complete, and "
                        "never when it is "
                        "SRC under another name",
                        "when the copy fails (the reason follows on standard error)",
                        2,
                        2,
                        {},
                        runCopy});

    // The hot-key example 0x641 splits into the low byte 0x41, the virtual key of A, and the high
    // byte 0x06, which is Ctrl (0x02) plus Alt (0x04).
    commands.push_back(
        {"shortcut",
         "TARGET LINK",
         "writes a shell link (LINK ending .lnk) or an Internet shortcut (.url) to TARGET",
         "when LINK has another extension, the target cannot be stored, or the file cannot be written",
         2,
         2,
         {{"--description", "TEXT", "the shortcut's description (.lnk)"},
          {"--arguments", "TEXT", "the target's command-line arguments (.lnk)"},
          {"--icon", "FILE,INDEX", "the icon file and the icon's index in it, INDEX from 0"},
          {"--hotkey", "N",
           "the hot-key word: virtual key in the low byte, modifiers in the high byte (0x641 is Ctrl+Alt+A)", true, 0,
           0xFFFF},
          {"--show", "N", "the window show-state: 1 normal (default), 3 maximised, 7 minimised", true, 0, 11}},
         runShortcut});

    commands.push_back(
        {"folders",
         "DIR",
         "lists the folders directly inside DIR, one a line",
         "when DIR does not exist or is not a folder",
         1,
         1,
         {{"--json", nullptr, "one JSON array of {name} instead (name_bytes too for a name that is not UTF-8)"}},
         runFolders});

    commands.push_back({"mkdir",
                        "DIR",
                        "creates the folder DIR (one level) unless it exists",
                        "when DIR does not exist afterwards (the reason follows on standard error)",
                        1,
                        1,
                        {},
                        runMkdir});
}

}  // namespace ilanguage
