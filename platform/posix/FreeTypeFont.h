// A real TrueType/OpenType font for a device context, measured with FreeType
// at a pixel size; fontconfig finds font files by name.
#pragma once

#include "CDC.h"
#include "QelExport.h"

#include <memory>
#include <string>

// Widths are sums of whole-pixel glyph advances, without kerning, as a line
// drawn glyph by glyph on the pixel grid. A surrogate pair is one character;
// a character the font lacks takes the width of its missing-glyph box,
// unless the font was opened with fallback.
// Advances are cached per font, so measuring a text costs a table look-up
// per character once each character has been seen.
class QEL_MSG_API CFreeTypeFont : public CTextFont {
public:
    // Null when the file is not a regular file (a FIFO, a device or a folder
    // is refused without waiting), not a font with a Unicode character map,
    // or the size is not positive.
    static std::unique_ptr<CFreeTypeFont> Open(const std::string& fontFile, int pixelSize);
    // The same, and each character the font lacks is measured in the font
    // fontconfig picks for it, as a text renderer falls back to one; only a
    // character no font has takes the missing-glyph box.
    static std::unique_ptr<CFreeTypeFont> OpenWithFallback(const std::string& fontFile, int pixelSize);
    // DejaVu Sans as fontconfig finds it.
    static std::unique_ptr<CFreeTypeFont> OpenDefault(int pixelSize);
    // The file fontconfig matches best for a pattern such as "DejaVu Sans"
    // or ":lang=ko"; empty when fontconfig finds none.
    static std::string FindFontFile(const std::string& pattern);

    ~CFreeTypeFont() override;
    bool MeasureText(const WCHAR* text, int count, SIZE& size) override;

private:
    struct Face;  // the FreeType objects and the advance cache

    explicit CFreeTypeFont(std::unique_ptr<Face> face);

    std::unique_ptr<Face> m_pFace;
};
