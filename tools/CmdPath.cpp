// ilanguage path split and abbrev: a path's pieces, and a path shortened
// with "..." to a length or a width.
#include "CQelMSGFileCtrl.h"
#include "Command.h"
#include "CommandFont.h"
#include "Output.h"

#include <climits>
#include <memory>
#include <string>
#include <utility>

namespace ilanguage {

namespace {

// Takes a path apart or shortens it for display, working through a CQelMSGFileCtrl built from the
// operand. Splitting prints the pieces as labelled lines or as one JSON object. Shortening is
// either by characters, done directly in runAbbrev, or by pixels, where abbreviateToWidth first
// opens a font to measure with. runAbbrev settles which options may go together before any path or
// font is touched.
int runSplit(const Invocation& invocation) {
    CQelMSGFileCtrl path(Argument(invocation.operands[0]));
    // The labels serve both forms, as line headings and as JSON keys. Lines come out in this
    // order, whereas nlohmann::json sorts an object's keys.
    const std::pair<const char*, CString> pieces[] = {
        {"folder", path.GetFilePath()},          {"name", path.GetFileName()},
        {"extension", path.GetFileExt()},        {"name.extension", path.GetFileNameExt()},
        {"folder+name", path.GetFilePathName()}, {"folder+name.extension", path.GetFilePathNameExt()},
    };
    nlohmann::json json;
    for (const auto& [label, value] : pieces) {
        if (invocation.Has("--json")) {
            PutName(json, label, value);
            continue;
        }
        std::string left = std::string(label) + ":";
        // The longest label, "folder+name.extension", has 21 characters, 22 with its colon, so 23
        // leaves one space before the value. A longer label would be cut by this resize.
        left.resize(23, ' ');
        PrintLine(left + NativeName(value));
    }
    if (invocation.Has("--json")) PrintJson(json);
    return 0;
}

}  // namespace

constexpr int kDefaultPixelSize = 12;

namespace {

int abbreviateToWidth(const Invocation& invocation, CQelMSGFileCtrl& path) {
    int pixelSize = invocation.Has("--size") ? static_cast<int>(invocation.Number("--size")) : kDefaultPixelSize;
    bool byDefault = !invocation.Has("--font");
    std::unique_ptr<CommandFont> font = CommandFont::Open(byDefault ? "" : invocation.Text("--font"), pixelSize, false);
    if (!font) {
        return Fail(invocation, "cannot open the font " +
                                    (byDefault ? std::string("DejaVu Sans") : invocation.Text("--font")) +
                                    " (a regular font file, TrueType or OpenType)");
    }
    // With left at 0 the right edge is the width itself: --width 300 gives {0, 0, 300, 0}.
    RECT rect{0, 0, static_cast<LONG>(invocation.Number("--width")), 0};
    // The device context belongs to the font object, which therefore has to outlive this call.
    PrintLine(NativeName(path.GetAbbPathNameExt(&font->DeviceContext(), &rect)));
    return 0;
}

int runAbbrev(const Invocation& invocation) {
    bool byWidth = invocation.Has("--width");
    // The two flags are equal when both options are given or neither is, so one comparison refuses
    // both cases.
    if (byWidth == invocation.Has("--max")) return Usage(invocation, "expects either --max N or --width PIXELS");
    if (!byWidth && (invocation.Has("--font") || invocation.Has("--size")))
        return Usage(invocation, "--font and --size go with --width");
    CQelMSGFileCtrl path(Argument(invocation.operands[0]));
    if (byWidth) return abbreviateToWidth(invocation, path);
    // The argument's type picks the overload: an int is a count of characters, while a device
    // context with a rectangle measures pixels.
    PrintLine(NativeName(path.GetAbbPathNameExt(static_cast<int>(invocation.Number("--max")))));
    return 0;
}

}  // namespace

void AddPathCommands(std::vector<Command>& commands) {
    commands.push_back({"path split",
                        "PATH",
                        "the folder, name and extension of PATH, and the forms joined from them",
                        "never",
                        1,
                        1,
                        {{"--json", nullptr, "one JSON object of the six pieces instead"}},
                        runSplit});

    // The upper limits keep the handlers' casts in range: INT_MAX fits the int of --max and the
    // LONG of --width.
    commands.push_back(
        {"path abbrev",
         "PATH",
         "PATH shortened with \"...\" to N characters (--max), or to a width in pixels (--width; DejaVu Sans, 12 px by "
         "default)",
         "when the font cannot be opened",
         1,
         1,
         {{"--max", "N", "the most characters", true, 1, INT_MAX},
          {"--width", "PIXELS", "the most pixels", true, 1, INT_MAX},
          {"--font", "FILE", "a TrueType or OpenType font file, with --width"},
          {"--size", "PX", "the font's size in pixels, with --width", true, 1, 1000}},
         runAbbrev});
}

}  // namespace ilanguage
