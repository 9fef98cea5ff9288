// Writers for the .lnk and .url shortcut files.
#include "LinkFile.h"

#include "CodePage.h"
#include "ShellGuids.h"
#include "ThreadCodePage.h"
#include "Utf16.h"
#include "WinBool.h"
#include "WindowsPath.h"

namespace qelsys {

namespace {

constexpr DWORD HasLinkTargetIDList = 0x01;
constexpr DWORD HasLinkInfo = 0x02;
constexpr DWORD HasName = 0x04;
constexpr DWORD HasRelativePath = 0x08;
constexpr DWORD HasWorkingDir = 0x10;
constexpr DWORD HasArguments = 0x20;
constexpr DWORD HasIconLocation = 0x40;
constexpr DWORD IsUnicode = 0x80;

constexpr DWORD kHeaderSize = 0x4C;
constexpr DWORD VolumeIDAndLocalBasePath = 0x01;
constexpr DWORD DRIVE_FIXED = 3;

// The root item of a drive path: the computer, {20D04FE0-3AEA-1069-A2D8-08002B30309D}.
constexpr GUID CLSID_MyComputer = {0x20D04FE0, 0x3AEA, 0x1069, {0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D}};
constexpr std::uint8_t kRootItemType = 0x1F;
constexpr std::uint8_t kRootSortIndex = 0x50;  // the computer sorts here among the root items
constexpr std::uint8_t kDriveItemType = 0x2F;
constexpr std::size_t kDriveItemSize = 25;
constexpr std::uint8_t kFolderItemType = 0x31;
constexpr std::uint8_t kFileItemType = 0x32;
// The extension block of a file entry item, as version 7 of it lays out.
constexpr WORD kExtensionVersion = 7;
constexpr DWORD kExtensionSignature = 0xBEEF0004;
constexpr WORD kExtensionIdentifier = 0x26;

void putU8(std::string& out, std::uint8_t value) { out.push_back(static_cast<char>(value)); }
void putU16(std::string& out, std::uint16_t value) {
    putU8(out, static_cast<std::uint8_t>(value));
    putU8(out, static_cast<std::uint8_t>(value >> 8));
}
void putU32(std::string& out, std::uint32_t value) {
    putU16(out, static_cast<std::uint16_t>(value));
    putU16(out, static_cast<std::uint16_t>(value >> 16));
}
void putU64(std::string& out, std::uint64_t value) {
    putU32(out, static_cast<std::uint32_t>(value));
    putU32(out, static_cast<std::uint32_t>(value >> 32));
}
void putGuid(std::string& out, const GUID& guid) {
    putU32(out, guid.Data1);
    putU16(out, guid.Data2);
    putU16(out, guid.Data3);
    for (std::uint8_t b : guid.Data4) putU8(out, b);
}
void putUtf16(std::string& out, std::u16string_view text) {
    for (char16_t unit : text) putU16(out, unit);
}
// Overwrites the 16-bit size that starts a structure with its final length.
void patchSize16(std::string& structure) {
    structure[0] = static_cast<char>(structure.size() & 0xFF);
    structure[1] = static_cast<char>(structure.size() >> 8);
}

bool isDrivePath(const CString& path) { return StartsWithDriveRoot(path.View()); }

std::string asciiName(std::u16string_view name) {
    std::string out;
    for (char16_t unit : name) out.push_back(unit < 0x80 ? static_cast<char>(unit) : '_');
    return out;
}

std::string rootItem() {
    std::string item;
    putU16(item, 0);
    putU8(item, kRootItemType);
    putU8(item, kRootSortIndex);
    putGuid(item, CLSID_MyComputer);
    patchSize16(item);
    return item;
}

std::string driveItem(std::u16string_view drive) {
    std::string item;
    putU16(item, 0);
    putU8(item, kDriveItemType);
    item += asciiName(drive);
    item.resize(kDriveItemSize, '\0');
    patchSize16(item);
    return item;
}

// A folder or file of the path. Nothing is known of it on this machine, so
// its size, times and file reference are zero.
std::string fileEntryItem(std::u16string_view name, bool isFolder) {
    std::string item;
    putU16(item, 0);
    putU8(item, isFolder ? kFolderItemType : kFileItemType);
    putU8(item, 0);
    putU32(item, 0);  // size
    putU32(item, 0);  // modification date and time
    putU16(item, static_cast<std::uint16_t>(isFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE));
    std::string primary = asciiName(name);
    primary.push_back('\0');
    if (primary.size() % 2 != 0) primary.push_back('\0');  // keeps the block that follows on an even offset
    item += primary;
    auto blockOffset = static_cast<std::uint16_t>(item.size());

    std::string block;
    putU16(block, 0);
    putU16(block, kExtensionVersion);
    putU32(block, kExtensionSignature);
    putU32(block, 0);  // creation date and time
    putU32(block, 0);  // access date and time
    putU16(block, kExtensionIdentifier);
    putU16(block, 0);
    putU64(block, 0);  // file reference
    putU64(block, 0);
    putU16(block, 0);  // no localised name follows
    putUtf16(block, name);
    putU16(block, 0);
    putU16(block, blockOffset);
    patchSize16(block);

    item += block;
    patchSize16(item);
    return item;
}

std::string idList(const CString& drivePath) {
    std::u16string_view path = drivePath.View();
    std::string items = rootItem() + driveItem(path.substr(0, 3));
    std::size_t start = 3;
    while (start < path.size()) {
        std::size_t end = path.find(u'\\', start);
        bool last = end == std::u16string_view::npos;
        if (last) end = path.size();
        if (end > start) items += fileEntryItem(path.substr(start, end - start), !last);
        start = end + 1;
    }
    std::string list;
    putU16(list, static_cast<std::uint16_t>(items.size() + 2));
    list += items;
    putU16(list, 0);
    return list;
}

bool isAscii(std::u16string_view text) {
    for (char16_t unit : text) {
        if (unit >= 0x80) return false;
    }
    return true;
}

// The text in the thread's code page, '?' for what it cannot hold; nothing
// when the conversion itself fails.
std::optional<std::string> threadCodePage(const CString& text) {
    std::string narrow;
    if (text.IsEmpty()) return narrow;
    if (!ToThreadCodePage(text, text.GetLength(), narrow)) return std::nullopt;
    return narrow;
}

std::optional<std::string> linkInfo(const CString& path, DWORD volumeSerial) {
    bool unicode = !isAscii(path.View());
    DWORD headerSize = unicode ? 0x24 : 0x1C;
    std::string volume;
    putU32(volume, 0x11);
    putU32(volume, DRIVE_FIXED);
    putU32(volume, volumeSerial);
    putU32(volume, 0x10);  // the label follows this header: empty
    putU8(volume, 0);
    std::optional<std::string> narrowPath = threadCodePage(path);
    if (!narrowPath) return std::nullopt;
    std::string localBase = *narrowPath + '\0';

    std::string body = volume + localBase;
    body.push_back('\0');  // no common path suffix
    std::uint32_t localBaseOffset = headerSize + static_cast<std::uint32_t>(volume.size());
    std::uint32_t suffixOffset = headerSize + static_cast<std::uint32_t>(body.size()) - 1;
    std::uint32_t unicodeBaseOffset = headerSize + static_cast<std::uint32_t>(body.size());
    if (unicode) {
        putUtf16(body, path.View());
        putU16(body, 0);
        putU16(body, 0);  // no common path suffix
    }
    std::string info;
    putU32(info, headerSize + static_cast<std::uint32_t>(body.size()));
    putU32(info, headerSize);
    putU32(info, VolumeIDAndLocalBasePath);
    putU32(info, headerSize);  // the volume comes first
    putU32(info, localBaseOffset);
    putU32(info, 0);  // no network location
    putU32(info, suffixOffset);
    if (unicode) {
        putU32(info, unicodeBaseOffset);
        putU32(info, headerSize + static_cast<std::uint32_t>(body.size()) - 2);
    }
    return info + body;
}

void putStringData(std::string& out, const CString& text) {
    if (text.IsEmpty()) return;
    putU16(out, static_cast<std::uint16_t>(text.GetLength()));
    putUtf16(out, text.View());
}

DWORD linkFlags(const ShellLinkFields& link) {
    DWORD flags = IsUnicode;
    if (isDrivePath(link.strTarget)) flags |= HasLinkTargetIDList;
    if (!link.strTarget.IsEmpty()) flags |= HasLinkInfo;
    if (!link.strDescription.IsEmpty()) flags |= HasName;
    if (!link.strRelativePath.IsEmpty()) flags |= HasRelativePath;
    if (!link.strWorkingDirectory.IsEmpty()) flags |= HasWorkingDir;
    if (!link.strArguments.IsEmpty()) flags |= HasArguments;
    if (!link.strIconLocation.IsEmpty()) flags |= HasIconLocation;
    return flags;
}

// Control characters, the space and everything outside ASCII are escaped,
// so the URL stays on its one line whatever it holds.
std::string percentEncoded(const CString& url) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char byte : url.ToUtf8()) {
        if (byte > 0x20 && byte < 0x7F) {
            out.push_back(static_cast<char>(byte));
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

void putLine(std::string& out, const char* key, const std::string& value) {
    out += key;
    out += '=';
    out += value;
    out += "\r\n";
}

bool hasControlCharacter(const CString& text) {
    for (char16_t unit : text.View()) {
        if (unit < 0x20 || unit == 0x7F) return true;
    }
    return false;
}

// One run of text in the thread's code page; nothing when a character of it
// is not in the code page (or the conversion fails).
std::optional<std::string> exactRun(std::u16string_view run) {
    int count = static_cast<int>(run.size());
    BOOL substituted = FALSE;
    int needed = WideCharToMultiByte(CP_THREAD_ACP, 0, run.data(), count, nullptr, 0, nullptr, &substituted);
    if (needed <= 0 || substituted) return std::nullopt;
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    if (WideCharToMultiByte(CP_THREAD_ACP, 0, run.data(), count, narrow.data(), needed, nullptr, nullptr) != needed)
        return std::nullopt;
    return narrow;
}

// The text in the thread's code page exactly, for a field a reader takes as
// a path: a byte a file name kept as it was (U+DC80 + byte, from a name that
// is not UTF-8) goes out as that byte, the name's own; a character the code
// page lacks gives nothing, never a '?' that names another file.
std::optional<std::string> exactCodePage(const CString& text) {
    std::u16string_view units = text.View();
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= units.size(); ++i) {
        bool keptByte = i < units.size() && IsKeptByte(units[i]) && !(i > 0 && IsPairAt(units, i - 1));
        if (i < units.size() && !keptByte) continue;
        if (i > start) {
            std::optional<std::string> run = exactRun(units.substr(start, i - start));
            if (!run) return std::nullopt;
            out += *run;
        }
        if (keptByte) out.push_back(KeptByteOf(units[i]));
        start = i + 1;
    }
    return out;
}

// A line whose value is in the thread's code page; false when it cannot be
// written exactly, or holds a control character that would break the line.
bool putCodePageLine(std::string& out, const char* key, const CString& value) {
    if (hasControlCharacter(value)) return false;
    std::optional<std::string> narrow = exactCodePage(value);
    if (narrow) putLine(out, key, *narrow);
    return narrow.has_value();
}

}  // namespace

std::optional<std::string> ShellLinkBytes(const ShellLinkFields& link) {
    std::string out;
    putU32(out, kHeaderSize);
    putGuid(out, CLSID_ShellLink);
    putU32(out, linkFlags(link));
    putU32(out, link.facts.attributes);
    putU64(out, link.facts.creationTime);
    putU64(out, link.facts.accessTime);
    putU64(out, link.facts.writeTime);
    putU32(out, link.facts.size);
    putU32(out, static_cast<std::uint32_t>(link.iconIndex));
    putU32(out, static_cast<std::uint32_t>(link.showCommand));
    putU16(out, link.hotKey);
    putU16(out, 0);
    putU32(out, 0);
    putU32(out, 0);

    if (isDrivePath(link.strTarget)) out += idList(link.strTarget);
    if (!link.strTarget.IsEmpty()) {
        std::optional<std::string> info = linkInfo(link.strTarget, link.facts.volumeSerial);
        if (!info) return std::nullopt;
        out += *info;
    }
    putStringData(out, link.strDescription);
    putStringData(out, link.strRelativePath);
    putStringData(out, link.strWorkingDirectory);
    putStringData(out, link.strArguments);
    putStringData(out, link.strIconLocation);
    putU32(out, 0);  // no extra data
    return out;
}

std::optional<std::string> InternetShortcutBytes(const InternetShortcutFields& shortcut) {
    std::string out = "[InternetShortcut]\r\n";
    putLine(out, "URL", percentEncoded(shortcut.strUrl));
    if (!shortcut.strWorkingDirectory.IsEmpty() &&
        !putCodePageLine(out, "WorkingDirectory", shortcut.strWorkingDirectory))
        return std::nullopt;
    if (!shortcut.strIconFile.IsEmpty()) {
        if (!putCodePageLine(out, "IconFile", shortcut.strIconFile)) return std::nullopt;
        putLine(out, "IconIndex", std::to_string(shortcut.iconIndex));
    }
    if (shortcut.hotKey != 0) putLine(out, "HotKey", std::to_string(shortcut.hotKey));
    if (shortcut.showCommand) putLine(out, "ShowCommand", std::to_string(*shortcut.showCommand));
    return out;
}

}  // namespace qelsys
