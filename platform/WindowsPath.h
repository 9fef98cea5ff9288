// The Windows path rules every part of the library and its tools share:
// what a drive is, what a share is, and where the last component starts.
// Library paths separate with backslashes; only the folder finder also
// takes '/', as the platform's finder does.
#pragma once

#include <cstddef>
#include <string_view>

namespace qelsys {

constexpr char16_t kPathSeparator = u'\\';

// Only an ASCII letter names a drive: C: and c: do, 1: and é: do not.
constexpr bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// C: (relative to that drive's current folder) or C:\...
constexpr bool StartsWithDrive(std::u16string_view path) {
    return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == u':';
}
// C:\...: a path from a drive's root.
constexpr bool StartsWithDriveRoot(std::u16string_view path) {
    return StartsWithDrive(path) && path.size() >= 3 && path[2] == kPathSeparator;
}
// \\server\share: a network path.
constexpr bool StartsWithShare(std::u16string_view path) {
    return path.size() >= 2 && path[0] == kPathSeparator && path[1] == kPathSeparator;
}

// Where the last component starts: one past the last separator, 0 when
// there is none. With slashToo a '/' separates as well.
constexpr std::size_t LastComponentStart(std::u16string_view path, bool slashToo = false) {
    std::size_t at = slashToo ? path.find_last_of(u"\\/") : path.rfind(kPathSeparator);
    return at == std::u16string_view::npos ? 0 : at + 1;
}

}  // namespace qelsys
