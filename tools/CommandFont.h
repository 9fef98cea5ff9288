// A font the command measures texts in: a font file, or DejaVu Sans when
// none is named, at a size in pixels. Linux measures with FreeType
// (posix/), Windows with GDI on a device context of the command's own
// (win32/), so that the library's abbreviation sees the font as a host's
// window would.
#pragma once

#include "CDC.h"

#include <memory>
#include <string>
#include <string_view>

namespace ilanguage {

class CommandFont {
public:
    // Null when the file is not a regular font file or the font cannot be
    // found. With fallback, a character the font lacks is measured in a
    // font that has it, as a text renderer would draw it.
    static std::unique_ptr<CommandFont> Open(const std::string& file, int pixels, bool fallback);
    ~CommandFont();
    CommandFont(const CommandFont&) = delete;
    CommandFont& operator=(const CommandFont&) = delete;

    // The width of one line of text in pixels; -1 when it cannot be measured.
    long Width(std::u16string_view line);
    // A device context with the font selected.
    CDC& DeviceContext();

private:
    struct Parts;
    explicit CommandFont(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> m_parts;
};

}  // namespace ilanguage
