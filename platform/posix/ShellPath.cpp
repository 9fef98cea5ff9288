// Our stand-ins for the shell's path functions: text work on backslash
// paths, built in a local string and copied out only when it fits.
#include "ShellPath.h"

#include "CString.h"
#include "WinBool.h"
#include "WindowsPath.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Text = std::u16string_view;

// Inputs too are refused beyond MAX_PATH units, NUL included (their documented maximum).
bool fitsMaxPath(std::size_t length) { return length < static_cast<std::size_t>(MAX_PATH); }

// Undocumented: a failed call leaves the empty text, never a partial result.
BOOL fail(LPWSTR buffer) {
    if (buffer != nullptr) buffer[0] = 0;
    return FALSE;
}

BOOL writeResult(LPWSTR buffer, const std::u16string& text) {
    if (!fitsMaxPath(text.size())) return fail(buffer);
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return TRUE;
}

std::size_t nextSeparatorOrEnd(Text path, std::size_t from) {
    std::size_t at = path.find(qelsys::kPathSeparator, from);
    return at == Text::npos ? path.size() : at;
}

// Length of a UNC root without the separator after it; undocumented: the root is \\server\share.
std::size_t uncRootLength(Text path) {
    std::size_t end = nextSeparatorOrEnd(path, 2);
    return end == path.size() ? end : nextSeparatorOrEnd(path, end + 1);
}

// Every component between backslashes, empty ones included; none for "".
std::vector<Text> splitAtSeparators(Text path) {
    std::vector<Text> components;
    if (path.empty()) return components;
    for (std::size_t at = 0;;) {
        std::size_t end = nextSeparatorOrEnd(path, at);
        components.push_back(path.substr(at, end - at));
        if (end == path.size()) return components;
        at = end + 1;
    }
}

bool sameNoCase(Text a, Text b) { return CString::CompareNoCase(a, b) == 0; }

// The part of a path that ".." never removes: C:\, C:, \, \\server\share\.
std::size_t rootLengthOf(Text path) {
    std::size_t root = 0;
    if (qelsys::StartsWithShare(path)) {
        root = uncRootLength(path);
    } else if (qelsys::StartsWithDrive(path)) {
        root = 2;
    } else if (!path.empty() && path[0] == qelsys::kPathSeparator) {
        return 1;
    }
    if (root < path.size() && path[root] == qelsys::kPathSeparator) ++root;
    return root;
}

// A path split for comparison.
// Undocumented: doubled and trailing backslashes are skipped, so C:\a\\b and C:\a\b\ compare as C:\a\b.
// Undocumented: "." and ".." are compared as names, not resolved.
struct Component {
    Text text;
    std::size_t start;
};

enum class RootKind { None, Backslash, Unc };

struct SplitPath {
    RootKind kind = RootKind::None;
    std::vector<Component> components;
    std::size_t rootComponents = 0;  // a drive or \\server\share counts as a component that never climbs
};

SplitPath splitPath(Text path) {
    SplitPath split;
    std::size_t at = 0;
    if (qelsys::StartsWithShare(path)) {
        split.kind = RootKind::Unc;
        at = uncRootLength(path);
        split.components.push_back({path.substr(0, at), 0});
        split.rootComponents = 1;
    } else if (!path.empty() && path[0] == qelsys::kPathSeparator) {
        split.kind = RootKind::Backslash;
        at = 1;
    }
    for (Text piece : splitAtSeparators(path.substr(at))) {
        if (!piece.empty()) split.components.push_back({piece, static_cast<std::size_t>(piece.data() - path.data())});
    }
    if (split.kind == RootKind::None && qelsys::StartsWithDrive(path) && split.components[0].text.size() == 2)
        split.rootComponents = 1;
    return split;
}

std::size_t commonComponents(const SplitPath& a, const SplitPath& b, std::size_t limit) {
    std::size_t count = 0;
    while (count < limit && count < a.components.size() &&
           sameNoCase(a.components[count].text, b.components[count].text))
        ++count;
    return count;
}

// ".." once per folder climbed.
// Undocumented: "." when none is, so .\x.txt for a file in the folder and "." for the folder itself.
std::u16string joinRelative(std::size_t climbs, Text rest) {
    std::u16string result = climbs == 0 ? u"." : u"..";
    for (std::size_t i = 1; i < climbs; ++i) result += u"\\..";
    if (!rest.empty()) {
        result += qelsys::kPathSeparator;
        result += rest;
    }
    return result;
}

}  // namespace

BOOL PathRelativePathToW(LPWSTR buffer, LPCWSTR from, DWORD fromAttributes, LPCWSTR to, DWORD toAttributes) {
    if (buffer == nullptr) return FALSE;
    if (from == nullptr || to == nullptr) return fail(buffer);
    Text fromText(from);
    Text toText(to);
    if (!fitsMaxPath(fromText.size()) || !fitsMaxPath(toText.size())) return fail(buffer);

    SplitPath start = splitPath(fromText);
    SplitPath end = splitPath(toText);
    if (start.kind != end.kind) return fail(buffer);
    // A file starts from its folder.
    if ((fromAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && start.components.size() > start.rootComponents)
        start.components.pop_back();
    // Undocumented: a target file's own name is never taken as a shared folder.
    std::size_t limit = end.components.size();
    if ((toAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && limit > end.rootComponents) --limit;

    // A lone leading backslash is not a common prefix; a drive or a UNC share is.
    std::size_t common = commonComponents(start, end, limit);
    if (common == 0) return fail(buffer);

    // Undocumented: the target's rest is copied as written, its separators included.
    Text rest = common < end.components.size() ? toText.substr(end.components[common].start) : Text();
    return writeResult(buffer, joinRelative(start.components.size() - common, rest));
}

BOOL PathIsRelativeW(LPCWSTR path) {
    // Undocumented: null and empty name no root, so they count as relative.
    if (path == nullptr) return TRUE;
    Text text(path);
    if (!text.empty() && text[0] == qelsys::kPathSeparator) return FALSE;
    return qelsys::StartsWithDrive(text) ? FALSE : TRUE;
}

BOOL PathCanonicalizeW(LPWSTR buffer, LPCWSTR path) {
    if (buffer == nullptr) return FALSE;
    if (path == nullptr) return fail(buffer);
    Text text(path);
    if (!fitsMaxPath(text.size())) return fail(buffer);

    std::size_t rootLength = rootLengthOf(text);
    std::vector<Text> kept;
    // Undocumented: empty components stay, so doubled and trailing backslashes are kept as written.
    for (Text component : splitAtSeparators(text.substr(rootLength))) {
        if (component == u"..") {
            // The root stays; undocumented: a relative path's surplus ".." just goes (..\x gives x).
            if (!kept.empty()) kept.pop_back();
        } else if (component != u".") {  // undocumented: "." goes with its backslash, as ".." does (C:\a\. gives C:\a)
            kept.push_back(component);
        }
    }

    std::u16string result(text.substr(0, rootLength));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) result += qelsys::kPathSeparator;
        result += kept[i];
    }
    // Documented for too many ".."; undocumented: the same for "" and ".".
    if (result.empty()) result.assign(1, qelsys::kPathSeparator);
    return writeResult(buffer, result);
}
