// ilanguage copy, shortcut, folders and mkdir: the file system operations.
#include "Command.h"

#include "CQelMSGFileCtrl.h"
#include "NativePath.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace ilanguage {

static CString wide(const std::string& utf8) {
    return CString::FromUtf8(utf8);
}

// 0, or 1 after one line on standard error saying what failed.
static int exitFor(bool succeeded, const std::string& failure) {
    if (succeeded) return 0;
    std::fprintf(stderr, "ilanguage: %s\n", failure.c_str());
    return 1;
}

static int runCopy(const Args& args) {
    if (args.size() != 2) return Usage("copy: expects SRC DST");
    return exitFor(CQelMSGFileCtrl::CopyFileW(wide(args[0]), wide(args[1])),
                   "copy: cannot copy " + args[0] + " to " + args[1]);
}

template <class Number>
static bool parseNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

struct ShortcutOptions {
    std::optional<std::string> description, arguments, iconFile;
    int iconIndex = 0;
    unsigned short hotKey = 0;
    int showCommand = 1;  // a normal window
};

// FILE,INDEX; the index is the number after the last comma.
static bool parseIcon(const std::string& text, ShortcutOptions& options) {
    std::string::size_type comma = text.rfind(',');
    if (comma == std::string::npos || comma == 0) return false;
    options.iconFile = text.substr(0, comma);
    return parseNumber(text.substr(comma + 1), options.iconIndex);
}

static bool parseOption(const std::string& name, const std::string& value, ShortcutOptions& options) {
    if (name == "--description") options.description = value;
    else if (name == "--arguments") options.arguments = value;
    else if (name == "--icon") return parseIcon(value, options);
    else if (name == "--hotkey") return parseNumber(value, options.hotKey);
    else if (name == "--show") return parseNumber(value, options.showCommand);
    else return false;
    return true;
}

static int runShortcut(const Args& args) {
    if (args.size() < 2 || args.size() % 2 != 0) return Usage("shortcut: expects TARGET LINK [--OPTION VALUE]...");
    // The texts of a .url are written in the user's code page.
    std::setlocale(LC_ALL, "");
    ShortcutOptions options;
    for (std::size_t i = 2; i < args.size(); i += 2) {
        if (!parseOption(args[i], args[i + 1], options)) return Usage("shortcut: bad option '" + args[i] + "'");
    }
    CString description = wide(options.description.value_or(""));
    CString arguments = wide(options.arguments.value_or(""));
    CString iconFile = wide(options.iconFile.value_or(""));
    bool saved = CQelMSGFileCtrl::CreateShortcut(
        wide(args[0]), wide(args[1]), options.description ? description.GetString() : nullptr,
        options.arguments ? arguments.GetString() : nullptr, options.iconFile ? iconFile.GetString() : nullptr,
        options.iconIndex, options.hotKey, options.showCommand);
    return exitFor(saved, "shortcut: cannot write " + args[1] + " (a .lnk or .url, in a folder that can be written)");
}

static int runFolders(const Args& args) {
    if (args.size() != 1) return Usage("folders: expects DIR");
    CString folder = wide(args[0]);
    std::error_code error;
    if (!std::filesystem::is_directory(ToNativePath(folder), error))
        return exitFor(false, "folders: " + args[0] + " is not a folder");
    CStringArray names;
    int count = CQelMSGFileCtrl::FindFolder(folder, names);
    for (int i = 0; i < count; ++i) std::printf("%s\n", names[i].ToUtf8().c_str());
    return 0;
}

static int runMkdir(const Args& args) {
    if (args.size() != 1) return Usage("mkdir: expects DIR");
    return exitFor(CQelMSGFileCtrl::MakeDirectory(wide(args[0])), "mkdir: cannot create " + args[0]);
}

static const bool registeredCopy =
    RegisterCommand({"copy", "SRC DST", "copies a file byte for byte (never onto itself)", runCopy});
static const bool registeredShortcut = RegisterCommand(
    {"shortcut",
     "TARGET LINK [--description T] [--arguments A] [--icon FILE,INDEX] [--hotkey N] [--show N]",
     "writes a shell link (LINK ending .lnk) or an Internet shortcut (.url); exit 1 for another extension or a "
     "failed save",
     runShortcut});
static const bool registeredFolders =
    RegisterCommand({"folders", "DIR", "lists the folders directly inside DIR, one a line; exit 1 when DIR is not a folder",
                     runFolders});
static const bool registeredMkdir =
    RegisterCommand({"mkdir", "DIR", "creates the folder DIR (one level) unless it exists; exit 1 when it does not exist afterwards",
                     runMkdir});

}  // namespace ilanguage
