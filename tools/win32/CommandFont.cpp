// The command's fonts on Windows: a font file added for this process alone
// and selected by its family, measured by GDI on a memory device context, or
// by Uniscribe where characters the font lacks fall back to another font.
#include "CommandFont.h"

#include "CString.h"

#include <windows.h>
#include <usp10.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ilanguage {

namespace {

// A font as GDI selects it: the family and the style of the file's face.
// The family has a name for each language the file names it in; GDI may
// give back any of them.
struct FaceName {
    std::vector<std::wstring> families;  // US English first where there is one
    LONG weight = FW_NORMAL;
    bool italic = false;
};

std::uint32_t bigEndian(const std::string& bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool readAt(HANDLE file, std::uint64_t offset, std::size_t size, std::string& bytes) {
    bytes.assign(size, '\0');
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    return ::ReadFile(file, bytes.data(), static_cast<DWORD>(size), &got, &at) != FALSE && got == size;
}

constexpr std::uint32_t tag(const char (&name)[5]) {
    return static_cast<std::uint32_t>(name[0]) << 24 | static_cast<std::uint32_t>(name[1]) << 16 |
           static_cast<std::uint32_t>(name[2]) << 8 | static_cast<std::uint32_t>(name[3]);
}

// The family's names (name 1) for Windows' platform, in UTF-16.
bool readFamilies(const std::string& table, std::vector<std::wstring>& families) {
    if (table.size() < 6) return false;
    std::size_t count = bigEndian(table, 2, 2);
    std::size_t strings = bigEndian(table, 4, 2);
    for (std::size_t i = 0; i < count && 6 + 12 * (i + 1) <= table.size(); ++i) {
        std::size_t record = 6 + 12 * i;
        std::size_t length = bigEndian(table, record + 8, 2);
        std::size_t start = strings + bigEndian(table, record + 10, 2);
        bool family = bigEndian(table, record, 2) == 3 && bigEndian(table, record + 2, 2) == 1 &&
                      bigEndian(table, record + 6, 2) == 1;
        if (!family || start + length > table.size() || length / 2 >= LF_FACESIZE || length == 0) continue;
        std::wstring name;
        for (std::size_t at = start; at + 1 < start + length; at += 2)
            name.push_back(static_cast<wchar_t>(bigEndian(table, at, 2)));
        bool english = bigEndian(table, record + 4, 2) == 0x0409;
        families.insert(english ? families.begin() : families.end(), name);
    }
    return !families.empty();
}

// The first face of a TrueType or OpenType file (or collection).
bool readFace(HANDLE file, FaceName& face) {
    std::string header;
    if (!readAt(file, 0, 12, header)) return false;
    std::uint64_t start = 0;
    if (bigEndian(header, 0, 4) == tag("ttcf")) {
        std::string first;
        if (!readAt(file, 12, 4, first)) return false;
        start = bigEndian(first, 0, 4);
        if (!readAt(file, start, 12, header)) return false;
    }
    std::size_t tables = bigEndian(header, 4, 2);
    std::string records;
    if (tables == 0 || !readAt(file, start + 12, tables * 16, records)) return false;
    bool named = false;
    for (std::size_t i = 0; i < tables; ++i) {
        std::uint32_t name = bigEndian(records, 16 * i, 4);
        std::uint64_t offset = bigEndian(records, 16 * i + 8, 4);
        std::size_t length = bigEndian(records, 16 * i + 12, 4);
        std::string table;
        if (name == tag("name") && length <= (1u << 20) && readAt(file, offset, length, table)) {
            named = readFamilies(table, face.families);
        } else if (name == tag("OS/2") && length >= 64 && readAt(file, offset, 64, table)) {
            face.weight = static_cast<LONG>(bigEndian(table, 4, 2));
            face.italic = (bigEndian(table, 62, 2) & 1) != 0;
        }
    }
    return named;
}

// A regular file's face, added to the fonts this process alone can select.
bool addFontFile(const CString& file, FaceName& face) {
    HANDLE handle = ::CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool read = ::GetFileType(handle) == FILE_TYPE_DISK && readFace(handle, face);
    ::CloseHandle(handle);
    return read && ::AddFontResourceExW(file, FR_PRIVATE, nullptr) > 0;
}

}  // namespace

struct CommandFont::Parts {
    CString file;  // added for this process; empty for an installed font
    HDC hdc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ before = nullptr;
    bool fallback = false;
    CDC dc;

    ~Parts() {
        dc.Detach();
        if (before != nullptr) ::SelectObject(hdc, before);
        if (font != nullptr) ::DeleteObject(font);
        if (hdc != nullptr) ::DeleteDC(hdc);
        if (!file.IsEmpty()) ::RemoveFontResourceExW(file, FR_PRIVATE, nullptr);
    }

    // Selects the face; false when GDI would draw another family instead.
    bool Select(const FaceName& face, int pixels) {
        hdc = ::CreateCompatibleDC(nullptr);
        if (hdc == nullptr) return false;
        font =
            ::CreateFontW(-pixels, 0, 0, 0, face.weight, face.italic, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.families.front().c_str());
        if (font == nullptr) return false;
        before = ::SelectObject(hdc, font);
        wchar_t selected[LF_FACESIZE] = {};
        ::GetTextFaceW(hdc, LF_FACESIZE, selected);
        for (const std::wstring& family : face.families) {
            if (::lstrcmpiW(selected, family.c_str()) == 0) return dc.Attach(hdc);
        }
        return false;
    }
};

std::unique_ptr<CommandFont> CommandFont::Open(const std::string& file, int pixels, bool fallback) {
    auto parts = std::make_unique<Parts>();
    parts->fallback = fallback;
    FaceName face;
    if (file.empty()) {
        face.families = {L"DejaVu Sans"};
    } else {
        CString wide = CString::FromNativeName(file);
        if (!addFontFile(wide, face)) return nullptr;
        parts->file = wide;
    }
    if (pixels <= 0 || !parts->Select(face, pixels)) return nullptr;
    return std::unique_ptr<CommandFont>(new CommandFont(std::move(parts)));
}

CommandFont::CommandFont(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}

CommandFont::~CommandFont() = default;

long CommandFont::Width(std::u16string_view line) {
    if (line.empty()) return 0;
    const auto* text = reinterpret_cast<const wchar_t*>(line.data());
    int count = static_cast<int>(line.size());
    SIZE size{};
    if (!m_parts->fallback) return ::GetTextExtentPoint32W(m_parts->hdc, text, count, &size) != FALSE ? size.cx : -1;
    SCRIPT_STRING_ANALYSIS analysis = nullptr;
    if (FAILED(::ScriptStringAnalyse(m_parts->hdc, text, count, count * 3 / 2 + 16, -1, SSA_GLYPHS | SSA_FALLBACK, 0,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, &analysis)))
        return -1;
    const SIZE* measured = ::ScriptString_pSize(analysis);
    long width = measured != nullptr ? measured->cx : -1;
    ::ScriptStringFree(&analysis);
    return width;
}

CDC& CommandFont::DeviceContext() { return m_parts->dc; }

}  // namespace ilanguage
