// Fuzzes the shell path stand-ins and the two path conversions built on
// them: nothing is written past MAX_PATH, a failure leaves the caller's text
// as it was, a canonical result holds no "." or ".." step, and a relative
// path leads from its folder back to the target.
#include "CQelMSGFileCtrl.h"
#include "FuzzSupport.h"
#include "ShellPath.h"
#include "WinBool.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using fuzzsupport::Require;
using fuzzsupport::RequireSame;

namespace {

using Text = std::u16string_view;

// Two paths from pieces that matter to path rules; byte 0xFF starts the second.
void PathTexts(const std::uint8_t* data, std::size_t size, std::u16string& first, std::u16string& second) {
    static constexpr Text kPieces[] = {
        u"\\",
        u"\\",
        u"\\",
        u".",
        u"..",
        u"../",
        u"..\\",
        u"a",
        u"b",
        u"A",
        u"B",
        u"C:",
        u"c:",
        u"/",
        u" ",
        u"\xE9",
        u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    };
    std::u16string* into = &first;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF) {
            into = &second;
            continue;
        }
        *into += kPieces[data[i] % (sizeof kPieces / sizeof kPieces[0])];
    }
}

// A MAX_PATH buffer followed by guard units that no call may touch.
class GuardedBuffer {
public:
    static constexpr char16_t kGuard = 0xBEEF;
    GuardedBuffer() { m_units.fill(kGuard); }
    LPWSTR Data() { return m_units.data(); }
    void Check(BOOL ok) const {
        for (std::size_t i = MAX_PATH; i < m_units.size(); ++i) Require(m_units[i] == kGuard, "nothing past MAX_PATH");
        Text buffer(m_units.data(), MAX_PATH);
        Require(buffer.find(u'\0') != Text::npos, "the result ends within MAX_PATH");
        Require(ok || m_units[0] == 0, "a failed call leaves the empty text");
    }
    Text Result() const { return Text(m_units.data()); }

private:
    std::array<char16_t, MAX_PATH + 16> m_units;
};

// The part of a path that ".." never climbs: C:\, C:, \, \\server\share\.
std::size_t RootLength(Text path) {
    if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') {
        std::size_t server = path.find(u'\\', 2);
        if (server == Text::npos) return path.size();
        std::size_t share = path.find(u'\\', server + 1);
        return share == Text::npos ? path.size() : share + 1;
    }
    if (!path.empty() && path[0] == u'\\') return 1;
    bool letter = path.size() >= 2 && ((path[0] | 0x20) >= u'a' && (path[0] | 0x20) <= u'z') && path[1] == u':';
    if (!letter) return 0;
    return path.size() > 2 && path[2] == u'\\' ? 3 : 2;
}

std::vector<Text> Components(Text path) {
    std::vector<Text> parts;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find(u'\\', at);
        if (end == Text::npos) end = path.size();
        parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// Whether a component after the root is a step. The root is the input's:
// a relative path whose first component starts with a drive and colon
// (.\C:.\x) reads as a drive path once its "." is gone (C:.\x).
bool HasStep(Text path, std::size_t rootLength) {
    for (Text part : Components(path.substr(std::min(rootLength, path.size())))) {
        if (part == u"." || part == u"..") return true;
    }
    return false;
}

// True for the plain paths the relative-path check can reason about: no
// steps, no empty components, no UNC root.
bool IsPlain(Text path) {
    if (path.empty() || (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\')) return false;
    std::vector<Text> parts = Components(path[0] == u'\\' ? path.substr(1) : path);
    for (Text part : parts) {
        if (part.empty() || part == u"." || part == u"..") return false;
    }
    return true;
}

// For comparing paths: ASCII letters in lower case, no closing backslash.
std::u16string Folded(Text text) {
    std::u16string out(text);
    if (!out.empty() && out.back() == u'\\') out.pop_back();
    for (char16_t& c : out) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
    }
    return out;
}

std::u16string Canonical(Text path, BOOL& ok) {
    GuardedBuffer buffer;
    std::u16string input(path);
    ok = PathCanonicalizeW(buffer.Data(), input.c_str());
    buffer.Check(ok);
    return std::u16string(buffer.Result());
}

void CheckCanonicalize(Text path) {
    BOOL ok = FALSE;
    std::u16string result = Canonical(path, ok);
    if (path.size() < static_cast<std::size_t>(MAX_PATH)) Require(ok, "a path that fits can be canonicalised");
    if (!ok) return;
    Require(!HasStep(result, RootLength(path)), "a canonical path holds no . or .. step", path);
    Require(result.size() <= std::max<std::size_t>(path.size(), 1), "canonicalising never lengthens a path");
    BOOL again = FALSE;
    if (RootLength(result) == RootLength(path))
        RequireSame(result, Canonical(result, again), "a canonical path stays as it is");
}

void CheckRelative(Text from, DWORD fromAttributes, Text to, DWORD toAttributes) {
    GuardedBuffer buffer;
    std::u16string fromText(from);
    std::u16string toText(to);
    BOOL ok = PathRelativePathToW(buffer.Data(), fromText.c_str(), fromAttributes, toText.c_str(), toAttributes);
    buffer.Check(ok);
    if (!ok) return;
    Text relative = buffer.Result();
    Require(relative.substr(0, 1) == u".", "a relative path starts with . or ..");
    if (!IsPlain(from) || !IsPlain(to)) return;

    // From the folder of `from`, the relative path leads to `to`.
    std::u16string folder(from);
    if ((fromAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && Components(from).size() > 1)
        folder = folder.substr(0, folder.rfind(u'\\'));
    BOOL joinedOk = FALSE;
    BOOL targetOk = FALSE;
    std::u16string joined = Canonical(folder + u"\\" + std::u16string(relative), joinedOk);
    std::u16string target = Canonical(to, targetOk);
    if (joinedOk && targetOk) RequireSame(Folded(target), Folded(joined), "the relative path leads to the target");
}

std::u16string BaseFolder(Text reference) {
    std::size_t last = reference.rfind(u'\\');
    return std::u16string(last == Text::npos ? reference : reference.substr(0, last));
}

void CheckConversions(Text reference, Text path) {
    const CString kBefore(u"caller's text");
    CString result = kBefore;
    bool ok = CQelMSGFileCtrl::GetAbsoluteToRelativePath(CString(reference), CString(path), result);
    if (!ok) RequireSame(kBefore.View(), result.View(), "false leaves the result as it was");
    GuardedBuffer buffer;
    std::u16string base = BaseFolder(reference);
    std::u16string target(path);
    BOOL direct = PathRelativePathToW(buffer.Data(), base.c_str(), FILE_ATTRIBUTE_DIRECTORY, target.c_str(),
                                      FILE_ATTRIBUTE_NORMAL);
    Require(ok == (direct != FALSE), "the conversion succeeds when the shell call does");
    if (ok) RequireSame(buffer.Result(), result.View(), "the relative path is the shell's");
    CString same(path);
    Require(CQelMSGFileCtrl::GetAbsoluteToRelativePath(CString(reference), same, same) == ok,
            "the result may be the target's own string");
    if (ok) RequireSame(result.View(), same.View(), "the result may be the target's own string");

    result = kBefore;
    ok = CQelMSGFileCtrl::GetRelativeToAbsolutePath(CString(reference), CString(path), result);
    if (!ok) {
        RequireSame(kBefore.View(), result.View(), "false leaves the result as it was");
    } else if (RootLength(path) > 0) {
        RequireSame(path, result.View(), "an absolute path is taken as it is");
    } else {
        Require(result.GetLength() < MAX_PATH, "a resolved path fits MAX_PATH");
        bool driveFromRelative = RootLength(reference) == 0 && RootLength(result.View()) > 0 && result[0] != u'\\';
        Require(!HasStep(result.View(), driveFromRelative ? 0 : RootLength(result.View())),
                "a resolved path holds no . or .. step", result.View());
    }
    same = CString(path);
    Require(CQelMSGFileCtrl::GetRelativeToAbsolutePath(CString(reference), same, same) == ok,
            "the result may be the path's own string");
    if (ok) RequireSame(result.View(), same.View(), "the result may be the path's own string");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::uint8_t flags = data[0];
    std::u16string first;
    std::u16string second;
    PathTexts(data + 1, size - 1, first, second);

    CheckCanonicalize(first);
    CheckRelative(first, flags & 1 ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, second,
                  flags & 2 ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL);
    Require((PathIsRelativeW(first.c_str()) != FALSE) == (RootLength(first) == 0),
            "a path is relative unless it starts with a backslash or a drive");
    CheckConversions(first, second);
    return 0;
}
