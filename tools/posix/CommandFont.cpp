// The command's fonts on Linux: FreeType, found by fontconfig.
#include "CommandFont.h"

#include "FreeTypeFont.h"
#include "WideUnits.h"

namespace ilanguage {

// Pairs a FreeType font with a device context that has it selected. Open returns null when the
// font cannot be opened, so Width can use it unchecked. The context is declared last and therefore
// destroyed first, before the font it refers to.
struct CommandFont::Parts {
    std::unique_ptr<CFreeTypeFont> font;
    CDC dc;
};

std::unique_ptr<CommandFont> CommandFont::Open(const std::string& file, int pixels, bool fallback) {
    std::string found = file.empty() ? CFreeTypeFont::FindFontFile("DejaVu Sans") : file;
    auto parts = std::make_unique<Parts>();
    parts->font = fallback ? CFreeTypeFont::OpenWithFallback(found, pixels) : CFreeTypeFont::Open(found, pixels);
    if (!parts->font) return nullptr;
    parts->dc.SelectObject(parts->font.get());
    return std::unique_ptr<CommandFont>(new CommandFont(std::move(parts)));
}

CommandFont::CommandFont(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}

// Defined where Parts is complete, as unique_ptr needs to delete it.
CommandFont::~CommandFont() = default;

long CommandFont::Width(std::u16string_view line) {
    SIZE size{};
    // -1 marks a failed measurement.
    return m_parts->font->MeasureText(AsWide(line.data()), static_cast<int>(line.size()), size) ? size.cx : -1;
}

CDC& CommandFont::DeviceContext() { return m_parts->dc; }

}  // namespace ilanguage
