// Texts drawn as outlines for a page: each line laid out in the font the
// command measures with (and the fonts it falls back to, as the measurement
// does), right-to-left parts right to left and shaped where the script
// needs it. Every glyph's outline is kept once, for a page to reuse.
// Linux draws with FreeType, HarfBuzz and FriBidi (posix/); the Windows
// command draws no pages.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ilanguage {

struct PlacedGlyph {
    std::size_t outline;  // index into TextDrawing::Outlines()
    double x;             // the glyph's origin, in pixels from the line's left end
    double y;             // below the baseline, in pixels (marks sit off it)
};

struct DrawnLine {
    std::vector<PlacedGlyph> glyphs;
    long width = 0;            // in whole pixels
    bool rightToLeft = false;  // the line's own direction: its first strong character's
};

// A length in pixels as the page's SVG writes it: at most two decimals,
// no trailing zeros.
std::string SvgNumber(double pixels);

class TextDrawing {
public:
    // The font file, or DejaVu Sans when it is empty; null when the file is
    // not a font FreeType reads or the size is not positive.
    static std::unique_ptr<TextDrawing> Open(const std::string& fontFile, int pixels);
    ~TextDrawing();
    TextDrawing(const TextDrawing&) = delete;
    TextDrawing& operator=(const TextDrawing&) = delete;

    // One line of text (no line feed), glyphs in visual order.
    DrawnLine Draw(std::u16string_view line);
    // The SVG path data of every glyph drawn so far, in pixels, y down, the
    // origin on the baseline.
    const std::vector<std::string>& Outlines() const;
    // The font's ascent and line height in whole pixels.
    long Ascent() const;
    long LineHeight() const;

private:
    struct Parts;
    explicit TextDrawing(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> m_parts;
};

}  // namespace ilanguage
