// ilanguage path: the "path" dispatcher, and its split and abbrev sub-commands.
#include "CDC.h"
#include "CQelMSGFileCtrl.h"
#include "FreeTypeFont.h"
#include "PathCommands.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

namespace ilanguage {

static std::vector<Command>& pathCommands() {
    static std::vector<Command> commands;
    return commands;
}

bool RegisterPathCommand(const Command& command) {
    pathCommands().push_back(command);
    return true;
}

static void printPathHelp() {
    for (const Command& c : pathCommands()) std::printf("    ilanguage path %s %s\n        %s\n", c.name, c.usage, c.help);
}

static int runPath(const Args& args) {
    if (args.empty()) return Usage("path: missing sub-command");
    if (args[0] == "--help" || args[0] == "-h") {
        std::printf("usage: ilanguage path SUB-COMMAND [ARGS...]\n\n");
        printPathHelp();
        std::printf("\nExit status: 0 on success, 1 when the operation fails, 2 for bad usage.\n");
        return 0;
    }
    for (const Command& c : pathCommands()) {
        if (args[0] == c.name) return c.run(Args(args.begin() + 1, args.end()));
    }
    return Usage("path: unknown sub-command '" + args[0] + "'");
}

static const bool registered = RegisterCommand(
    {"path", "SUB-COMMAND ARGS...", "path utilities, these sub-commands ('ilanguage path --help' lists them alone):",
     runPath, printPathHelp});

static void printLine(const char* label, const CString& value) {
    std::printf("%-22s %s\n", label, value.ToUtf8().c_str());
}

static int runSplit(const Args& args) {
    if (args.size() != 1) return Usage("path split: expects one PATH");
    CQelMSGFileCtrl path(CString::FromUtf8(args[0]));
    printLine("folder:", path.GetFilePath());
    printLine("name:", path.GetFileName());
    printLine("extension:", path.GetFileExt());
    printLine("name.extension:", path.GetFileNameExt());
    printLine("folder+name:", path.GetFilePathName());
    printLine("folder+name.extension:", path.GetFilePathNameExt());
    return 0;
}

static bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

struct AbbrevOptions {
    std::string path;
    std::string maxLength, width, fontFile, pixelSize;
};

// PATH in any position, each option at most once; --font and --size only with --width.
static bool parseAbbrev(const Args& args, AbbrevOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string* value = arg == "--max"     ? &options.maxLength
                             : arg == "--width" ? &options.width
                             : arg == "--font"  ? &options.fontFile
                             : arg == "--size"  ? &options.pixelSize
                                                : nullptr;
        if (value != nullptr) {
            if (i + 1 >= args.size() || !value->empty()) return false;
            *value = args[++i];
        } else if (options.path.empty() && !arg.empty() && arg.rfind("--", 0) != 0) {
            options.path = arg;
        } else {
            return false;
        }
    }
    bool byWidth = !options.width.empty();
    bool fontOptions = !options.fontFile.empty() || !options.pixelSize.empty();
    return !options.path.empty() && byWidth == options.maxLength.empty() && (byWidth || !fontOptions);
}

constexpr int kDefaultPixelSize = 12;

static int abbreviateToWidth(CQelMSGFileCtrl& path, const AbbrevOptions& options) {
    int width = 0;
    int pixelSize = kDefaultPixelSize;
    if (!parseInt(options.width, width)) return Usage("path abbrev: --width needs a whole number");
    if (!options.pixelSize.empty() && (!parseInt(options.pixelSize, pixelSize) || pixelSize <= 0))
        return Usage("path abbrev: --size needs a positive whole number");
    std::unique_ptr<CFreeTypeFont> font = options.fontFile.empty() ? CFreeTypeFont::OpenDefault(pixelSize)
                                                                   : CFreeTypeFont::Open(options.fontFile, pixelSize);
    if (!font) {
        std::fprintf(stderr, "ilanguage: path abbrev: cannot open the font %s\n",
                     options.fontFile.empty() ? "DejaVu Sans" : options.fontFile.c_str());
        return 1;
    }
    CDC dc;
    dc.SelectObject(font.get());
    RECT rect{0, 0, width, 0};
    std::printf("%s\n", path.GetAbbPathNameExt(&dc, &rect).ToUtf8().c_str());
    return 0;
}

static int runAbbrev(const Args& args) {
    AbbrevOptions options;
    if (!parseAbbrev(args, options))
        return Usage("path abbrev: expects PATH and either --max N or --width PIXELS [--font FILE] [--size PX]");
    CQelMSGFileCtrl path(CString::FromUtf8(options.path));
    if (!options.width.empty()) return abbreviateToWidth(path, options);
    int maxLength = 0;
    if (!parseInt(options.maxLength, maxLength)) return Usage("path abbrev: --max needs a whole number");
    std::printf("%s\n", path.GetAbbPathNameExt(maxLength).ToUtf8().c_str());
    return 0;
}

static const bool splitRegistered = RegisterPathCommand(
    {"split", "PATH", "the folder, name and extension of PATH, and the forms joined from them", runSplit});
static const bool abbrevRegistered = RegisterPathCommand(
    {"abbrev", "PATH (--max N | --width PIXELS [--font FILE] [--size PX])",
     "PATH shortened with \"...\" to N characters, or to a width in pixels (DejaVu Sans, 12 px by default)",
     runAbbrev});

}  // namespace ilanguage
