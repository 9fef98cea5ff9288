// The bytes of the two shortcut files: the Shell Link Binary File Format
// (.lnk) and the Internet shortcut text (.url).
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qelsys {

// What is known of a link's target on this machine; all zero when it could
// not be examined.
struct LinkTargetFacts {
    DWORD attributes = 0;            // FILE_ATTRIBUTE_* bits
    std::uint64_t creationTime = 0;  // FILETIME: 100 ns units since 1601, UTC
    std::uint64_t accessTime = 0;
    std::uint64_t writeTime = 0;
    DWORD size = 0;  // the low 32 bits of the size, as the format keeps it
    DWORD volumeSerial = 0;
};

// An empty text is absent from the file.
struct ShellLinkFields {
    // A drive path (C:\dir\file) gets an item list and a local base path;
    // a rooted one (\dir\file) a local base path only; empty: no target.
    CString strTarget;
    LinkTargetFacts facts;
    CString strDescription;
    CString strRelativePath;
    CString strWorkingDirectory;
    CString strArguments;
    CString strIconLocation;
    int iconIndex = 0;
    int showCommand = 1;  // SW_SHOWNORMAL
    WORD hotKey = 0;
};

// Nothing when a text cannot be converted to the thread's code page.
std::optional<std::string> ShellLinkBytes(const ShellLinkFields& link);

struct InternetShortcutFields {
    CString strUrl;
    CString strWorkingDirectory;  // empty: absent
    CString strIconFile;          // empty: absent, with the icon index
    int iconIndex = 0;
    WORD hotKey = 0;  // 0: absent
    std::optional<int> showCommand;
};

// [InternetShortcut] with CR LF line ends; URL= percent-encodes, as UTF-8,
// the space, control characters and every character outside ASCII; the other
// texts are in the thread's code page. Nothing when one of them cannot be
// converted or holds a control character.
std::optional<std::string> InternetShortcutBytes(const InternetShortcutFields& shortcut);

}  // namespace qelsys
